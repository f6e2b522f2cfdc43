// The emulated radio's script: the lines it takes and the ones it refuses at their line,
// and the steps followed by requests and by time.
#include <gtest/gtest.h>

#include <functional>

#include "radio_link/radio_script.hpp"

namespace {

using radio_script::Kind;
using radio_script::Step;

// Builds an expected step for a radio. Whatever the setter does not touch keeps the default of
// Radio, so a key that the parser applies by mistake shows up as a difference.
Step radio_step(int line, std::array<uint8_t, 3> serial, const std::function<void(radio_script::Radio&)>& set = {}) {
    Step s;
    s.kind = Kind::radio;
    s.line = line;
    s.radio.serial = serial;
    // The default argument is an empty function, and calling that would throw.
    if (set) set(s.radio);
    return s;
}

// Builds a gap or a vanish, which ends by seconds or by requests. The one that is not given stays
// without a value, so "gap 4req" has no seconds at all.
Step timed(Kind kind, int line, std::optional<double> seconds, std::optional<long> requests = std::nullopt) {
    Step s;
    s.kind = kind;
    s.line = line;
    s.seconds = seconds;
    s.requests = requests;
    return s;
}

TEST(RadioScript, GoodScriptsGiveTheirSteps) {
    const std::array<uint8_t, 3> f1{0x00, 0xF0, 0x01}, f2{0x00, 0xF0, 0x02};
    const struct {
        const char* name;
        std::string text;
        std::vector<Step> want;
    } cases[] = {
        {"one_radio_for_good", "radio U00F001\n", {radio_step(1, f1)}},
        {"serial_without_U_and_no_last_newline", "radio 00F001", {radio_step(1, f1)}},
        {"comments_blanks_and_tabs",
         "# the gang\n\n  radio\tU00F001   stays=3req  # first\r\ngap 2s\n",
         {radio_step(3, f1, [](auto& r) { r.stays_requests = 3; }), timed(Kind::gap, 4, 2.0)}},
        {"every_duration",
         "radio U00F001 stays=0.5s\ngap 250ms\ngap 4req\nvanish 1s\nradio U00F002 stays=7req-after-write\n"
         "radio U00F001 pull-after=40req stays=2s\n",
         {radio_step(1, f1, [](auto& r) { r.stays_seconds = 0.5; }), timed(Kind::gap, 2, 0.25),
          timed(Kind::gap, 3, std::nullopt, 4), timed(Kind::vanish, 4, 1.0),
          radio_step(5, f2, [](auto& r) { r.stays_requests = 7; r.only_after_write = true; }),
          radio_step(6, f1, [](auto& r) { r.pull_after = 40; r.stays_seconds = 2.0; })}},
        {"memory_and_faults",
         "radio UABC123 id1=7f id2=0xF1 password=SECRET message=\"HELLO DEALER\" nak-block=0090 nak-block=7F0 "
         "silent-after=0 garble stays=1req\n",
         {radio_step(1, {0xAB, 0xC1, 0x23}, [](auto& r) {
             // Hex digits of an identity byte may be lower case and may have a 0x prefix; this
             // comes from 7f and the next from 0xF1.
             r.id1 = 0x7F;
             r.id2 = 0xF1;
             r.password = "SECRET";
             r.message = "HELLO DEALER";
             // The key may be repeated and each one adds an address. Leading zeros are optional,
             // so 0090 gives 0x90 and 7F0 gives 0x7F0.
             r.nak_blocks = {0x90, 0x7F0};
             // Zero is a real value here, silence from the very first request, and differs from
             // the key being left out.
             r.silent_after = 0;
             r.garble = true;
             r.stays_requests = 1;
         })}},
        {"models_and_blank_password", "radio U00F001 model=other password=\"\" stays=1s\nradio U00F002 model=kt730r",
         {radio_step(1, f1, [](auto& r) { r.id1 = 0x7F; r.password = ""; r.stays_seconds = 1.0; }), radio_step(2, f2)}},
        {"a_radio_back_with_faults_only",
         "radio U00F001 password=PW stays=1req\nradio U00F001 garble nak-block=10 stays=1req\n",
         {radio_step(1, f1, [](auto& r) { r.password = "PW"; r.stays_requests = 1; }),
          radio_step(2, f1, [](auto& r) { r.garble = true; r.nak_blocks = {0x10}; r.stays_requests = 1; })}},
        {"refused_bytes_add_up", "radio U00F001 nak-byte=07C8 nak-byte=7c0 nak-block=90\n",
         {radio_step(1, f1, [](auto& r) { r.nak_bytes = {0x7C8, 0x7C0}; r.nak_blocks = {0x90}; })}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const radio_script::Parsed parsed = radio_script::parse(c.text);
        // Line numbers start at 1, so 0 can mean that nothing was refused.
        EXPECT_EQ(parsed.error_line, 0) << parsed.error;
        EXPECT_EQ(parsed.error, "");
        // The count in the message tells a missing or extra step from one whose contents differ.
        EXPECT_TRUE(parsed.steps == c.want) << parsed.steps.size() << " steps";
    }
}

TEST(RadioScript, BadLinesAreRefusedAtTheirLine) {
    const struct {
        std::string text;
        int line;
        // Only part of the message, so a case can leave out wording that another one already
        // covers. Limits are tried just past their edge: 9 characters for a password of 8, and 24
        // for a message of 23.
        std::string want;  // in the message
    } cases[] = {
        {"", 1, "the script has no steps"},
        {"# nothing\n\n", 1, "the script has no steps"},
        {"radio U00F001 stays=1s\nwait 2s\n", 2, "unknown step 'wait' (radio, gap or vanish)"},
        {"radio\n", 1, "radio needs a serial number"},
        {"radio u00f001\n", 1, "a serial number is U and six upper-case hex digits: u00f001"},
        {"radio U00F0011\n", 1, "six upper-case hex digits: U00F0011"},
        {"radio X00F001\n", 1, "six upper-case hex digits: X00F001"},
        {"radio U00F001 stays=3\n", 1, "stays takes Ns, Nms, Nreq or Nreq-after-write: 3"},
        {"radio U00F001 stays=0req\n", 1, "stays takes Ns, Nms, Nreq or Nreq-after-write: 0req"},
        {"radio U00F001 stays=0s\n", 1, "stays takes"},
        {"radio U00F001 stays=-1s\n", 1, "stays takes"},
        {"radio U00F001 stays=1e3s\n", 1, "stays takes"},
        {"radio U00F001 stays=90000s\n", 1, "stays takes"},
        {"radio U00F001 stays=2s-after-write\n", 1, "stays takes Nreq-after-write"},
        {"radio U00F001 stays=1s stays=2s\n", 1, "stays is given twice"},
        {"radio U00F001 pull-after=3s\n", 1, "pull-after takes Nreq, a count of one or more: 3s"},
        {"radio U00F001 pull-after=0req\n", 1, "pull-after takes Nreq"},
        {"radio U00F001 id1=GG\n", 1, "id1 takes up to two hex digits: GG"},
        {"radio U00F001 id2=123\n", 1, "id2 takes up to two hex digits: 123"},
        {"radio U00F001 model=other id1=80\n", 1, "model and id1 both set the first identity byte"},
        {"radio U00F001 model=kt720\n", 1, "model is kt730r or other: kt720"},
        {"radio U00F001 password=ABCDEFGHI\n", 1, "password takes up to 8 characters"},
        {"radio U00F001 message=\"" + std::string(24, 'M') + "\"\n", 1, "message takes up to 23 characters"},
        {"radio U00F001 message=\"OPEN\n", 1, "a quote is not closed"},
        {"radio U00F001 password=\xC3\xA9\n", 1, "password takes printable ASCII characters"},
        {"radio U00F001 nak-block=12345\n", 1, "nak-block takes up to four hex digits: 12345"},
        {"radio U00F001 nak-byte=G0\n", 1, "nak-byte takes up to four hex digits: G0"},
        {"radio U00F001 silent-after=-1\n", 1, "silent-after takes a count: -1"},
        {"radio U00F001 colour=red\n", 1, "unknown key 'colour'"},
        {"radio U00F001 quickly\n", 1, "unknown word 'quickly' (key=value or garble)"},
        {"radio U00F001 =3\n", 1, "unknown word '=3'"},
        {"radio U00F001 stays=1s\ngap\n", 2, "gap takes one duration: Ns, Nms or Nreq"},
        {"radio U00F001 stays=1s\ngap 2s 3s\n", 2, "gap takes one duration"},
        {"gap soon\n", 1, "gap takes one duration: Ns, Nms or Nreq: soon"},
        {"gap 0req\n", 1, "gap takes one duration: Ns, Nms or Nreq: 0req"},
        {"vanish 3req\n", 1, "vanish takes one duration: Ns or Nms: 3req"},
        {"radio U00F001\n\ngap 1s\n", 3, "the radio on line 1 stays for good, so no step may follow it"},
        {"radio U00F001 id1=7F stays=1req\ngap 1s\nradio U00F001 password=X\n", 3,
         "U00F001 came on at line 1 and keeps its memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const radio_script::Parsed parsed = radio_script::parse(c.text);
        // Compared exactly, so a fault on a later line may not be blamed on the first one.
        EXPECT_EQ(parsed.error_line, c.line) << parsed.error;
        EXPECT_NE(parsed.error.find(c.want), std::string::npos) << parsed.error;
        // Nothing of a refused script may be run, so the good lines before the bad one are not
        // handed out either.
        EXPECT_TRUE(parsed.steps.empty());
    }
}

TEST(RadioScript, SerialTextIsTheProgrammersOwn) {
    // Each byte gives two digits and leading zeros stay, so the result has six digits after the U
    // and can be used in a script again.
    EXPECT_EQ(radio_script::serial_text({0x00, 0xF0, 0x01}), "U00F001");
    EXPECT_EQ(radio_script::serial_text({0xAB, 0xCD, 0xEF}), "UABCDEF");
}

std::vector<Step> steps_of(const std::string& text) {
    radio_script::Parsed parsed = radio_script::parse(text);
    // An ASSERT is not possible in a function that returns a value. After a failure here the
    // script has no steps, and the caller's own checks fail as well.
    EXPECT_EQ(parsed.error, "");
    return parsed.steps;
}

// Requests given as the cable carries them: 'r' a read (or anything not written), 'w' a
// write. The line of the step on after each, 0 once the cable is empty.
std::vector<int> lines_after(radio_script::Schedule& schedule, std::string_view requests) {
    std::vector<int> lines;
    for (char c : requests) {
        // The time is always 0, so this helper suits steps that end by requests; a timed step does
        // not move on here.
        schedule.request(c == 'w', 0);
        // Looked up after the request has been counted: the request that ends a step already shows
        // the line of the next one. With stays=3req the third read gives the gap's line.
        lines.push_back(schedule.step() ? schedule.step()->line : 0);
    }
    return lines;
}

TEST(RadioScriptSchedule, RequestsEndTheStepsThatCountThem) {
    // In the second case, with stays=2req, the requests r w r w r r r give 1 1 1 1 1 2 0: each
    // write sets the count back to zero, the two reads after the last write end the stay, and the
    // final read ends the gap. With after-write, the four reads before the write count for
    // nothing.
    const struct {
        const char* name;
        std::string script;
        std::string requests;
        std::vector<int> want;
        // Left out in most cases, which then end with an empty cable; with true the first step
        // follows the last one again.
        bool loop = false;
    } cases[] = {
        {"stays_counts_from_coming_on_without_writes", "radio U00F001 stays=3req\ngap 2req\n", "rrrrr", {1, 1, 2, 2, 0}},
        {"a_write_starts_the_count_again", "radio U00F001 stays=2req\ngap 1req\n", "rwrwrrr", {1, 1, 1, 1, 1, 2, 0}},
        {"after_write_waits_for_a_write", "radio U00F001 stays=2req-after-write\ngap 1req\n", "rrrrwrrr",
         {1, 1, 1, 1, 1, 1, 2, 0}},
        {"pull_counts_writes_too", "radio U00F001 pull-after=3req\ngap 1req\n", "wwwr", {1, 1, 2, 0}},
        {"pull_or_stay_whichever_first", "radio U00F001 pull-after=4req stays=2req\ngap 1req\n", "rr", {1, 2}},
        {"a_radio_for_good_takes_them_all", "radio U00F001\n", "wrwrrrrr", {1, 1, 1, 1, 1, 1, 1, 1}},
        {"timed_steps_ignore_requests", "gap 1s\nradio U00F001 stays=1s\n", "rrrr", {1, 1, 1, 1}},
        {"loop_begins_again", "radio U00F001 stays=1req\ngap 1req\n", "rrrr", {2, 1, 2, 1}, true},
        {"no_loop_stays_empty", "radio U00F001 stays=1req\ngap 1req\n", "rrrr", {2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new schedule for every case, so no counts are carried over.
        radio_script::Schedule schedule(steps_of(c.script), c.loop);
        // The schedule has to be started before its first request, since this puts the first step
        // on.
        schedule.start(0);
        EXPECT_EQ(lines_after(schedule, c.requests), c.want);
    }
}

TEST(RadioScriptSchedule, TimeEndsTimedStepsEachFromTheEndOfTheOneBefore) {
    radio_script::Schedule schedule(steps_of("radio U00F001 stays=2s\ngap 0.5s\nvanish 1s\nradio U00F002 stays=3req\n"),
                                    false);
    // The clock is passed in by the caller, so no real waiting is needed. Starting at 10.0 makes
    // the stay of two seconds end at 12.0, and at 10.5 there are 1.5 seconds left.
    schedule.start(10.0);
    EXPECT_EQ(schedule.step()->line, 1);
    EXPECT_EQ(schedule.due_in(10.5), 1.5);
    EXPECT_FALSE(schedule.tick(11.9));
    // Woken late: the gap ended at 12.5 too, and the vanish runs from there.
    EXPECT_TRUE(schedule.tick(12.6));
    EXPECT_EQ(schedule.step()->line, 3);
    // The vanish runs from 12.5 to 13.5, which leaves 0.9 at 12.6. A tolerance is needed because
    // 12.6 has no exact binary form.
    EXPECT_NEAR(*schedule.due_in(12.6), 0.9, 1e-9);
    EXPECT_FALSE(schedule.request(false, 12.7)) << "nothing is carried while the device is gone";
    // A step ends at the very moment it is due, not only after it.
    EXPECT_TRUE(schedule.tick(13.5));
    EXPECT_EQ(schedule.step()->line, 4);
    EXPECT_FALSE(schedule.due_in(13.5)) << "only requests end this radio's stay";
    // The helper passes time 0, earlier than the clock used so far. That does no harm here because
    // this step counts requests only: two leave it on and the third empties the cable.
    EXPECT_EQ(lines_after(schedule, "rrr"), (std::vector<int>{4, 4, 0}));
    // Without a loop nothing is left to begin, however much time passes, so there is no change to
    // report.
    EXPECT_FALSE(schedule.tick(1000));
    EXPECT_EQ(schedule.step(), nullptr);
    EXPECT_EQ(schedule.steps_begun(), 4);
    EXPECT_EQ(schedule.changes(), 4);
}

}  // namespace
