// Transfer, Program fleet on the scripted screen against emulated radios: the boxes after
// each radio and for a radio that gets no identity, and which identity each radio gets.
#include "transfer_screens/program_fleet.hpp"

#include <functional>
#include <map>

#include "files/file_format.hpp"
#include "transfer_screens/box_lines.hpp"
#include "fleet/plan.hpp"
#include "transfer_screens/transfer_texts.hpp"
#include "e2e/text_files.hpp"
#include "transfer_screens/program_fixture.hpp"

namespace program_test {
namespace {

using ui::key::enter;
using ui::key::esc;
using ui::key::tab;

// A user who also does things between keys: replaces the radio on the cable, or looks at
// the screen as it is when the program waits for a key.
class ActingUser : public PatientUser {
public:
    ui::InputEvent wait_input(int timeout_ms) override {
        // Polls come between requests: an act may use the link there.
        for (auto it = on_show_.begin(); it != on_show_.end();) {
            bool seen = false;
            for (int r = 1; r <= ui::screen_rows && !seen; ++r) seen = row_text(r).find(it->first) != std::string::npos;
            if (!seen) {
                ++it;
                continue;
            }
            auto act = std::move(it->second);
            it = on_show_.erase(it);
            act();
        }
        const bool polling = timeout_ms == 0 && !polls_see_keys;
        if (!polling)
            if (auto it = actions_.find(consumed_); it != actions_.end()) {
                auto act = std::move(it->second);
                actions_.erase(it);
                act();
            }
        ui::InputEvent e = PatientUser::wait_input(timeout_ms);
        if (e.type != ui::InputEvent::none) ++consumed_;
        return e;
    }
    // Runs act when the program waits for the key fed next.
    void before_next_key(std::function<void()> act) {
        auto& slot = actions_[consumed_ + pending()];
        slot = [first = std::move(slot), act = std::move(act)] {
            if (first) first();
            act();
        };
    }

    // Runs act once, the first time the program waits or polls with text on the screen.
    void when_shown(std::string text, std::function<void()> act) { on_show_.emplace_back(std::move(text), std::move(act)); }

private:
    std::vector<std::pair<std::string, std::function<void()>>> on_show_;
    std::size_t consumed_ = 0;
    std::map<std::size_t, std::function<void()>> actions_;
};

class ProgramFleet : public RecordsFlow {
protected:
    void SetUp() override {
        RecordsFlow::SetUp();
        auto backend = std::make_unique<ActingUser>();
        user = backend.get();
        screen = user;
        ui::start(std::move(backend));
        ASSERT_EQ(files::read_data_file(KT_SAMPLES_DIR "/FLEET7.dat", screens_state::state().data), platform::FileCondition::ok);
        screens_state::state().data_file_in_use = "FLEET7.dat";
    }

    // A radio of that serial on the cable, its memory and request log kept under its serial.
    void connect(const std::string& serial, std::vector<std::string> faults = {}) {
        transfer_screens::close_radio_link();
        radio_.reset();
        std::vector<std::string> options = {"--serial", serial, "--memory", dir.file(serial + ".mem"),
                                        "--log",    dir.file(serial + ".log"), "--unpaced", "--quiet"};
        options.insert(options.end(), faults.begin(), faults.end());
        radio_ = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        ASSERT_TRUE(radio_->started()) << radio_->error();
        platform::set_com_path(1, radio_->link_path());
        screens_state::state().com_port = 1;
    }
    // The radio is replaced when the program waits for the key fed next.
    void connect_next(const std::string& serial, std::vector<std::string> faults = {}) {
        user->before_next_key([this, serial, faults] { connect(serial, faults); });
    }
    // The screen's rows as they are when the program waits for the key fed next.
    void look_next(std::vector<std::string>& rows) {
        user->before_next_key([this, &rows] {
            rows.clear();
            for (int r = 1; r <= ui::screen_rows; ++r) rows.push_back(screen->row_text(r));
        });
    }

    // The Fleet plan step: counting from a first unit number, or a plan file.
    void count_from(std::string_view unit) {
        keys({ui::key::down});
        type(unit);
        keys({enter, enter, enter});  // to the ANI code, to OK, OK
    }
    void plan(const std::string& text) {
        std::ofstream(dir.file("p.csv")) << text;
        type(dir.file("p.csv"));
        keys({enter, enter, enter, enter});
    }
    // One radio programmed: the Monitor prompt, NO to the protection question (only the
    // first radio is asked). No success box: the fleet's box after the radio says it.
    void program_keys(bool first) {
        keys({enter});
        if (first) keys({tab, enter});
    }
    void next() { keys({enter}); }
    void done() { keys({esc}); }

    // The programming log's last column (the identity) and outcome, one a radio.
    std::vector<std::string> identities_logged() const {
        std::vector<std::string> out;
        const auto lines = log();
        for (std::size_t i = 1; i < lines.size(); ++i) out.push_back(e2e::csv_fields(lines[i]).at(9));
        return out;
    }
    std::size_t requests_to(const std::string& serial) const {
        std::ifstream in(dir.file(serial + ".log"));
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
    std::string unit_held(const std::string& serial, int system) {
        std::ifstream in(dir.file(serial + ".mem"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        radio_link::image::MemoryImage image{};
        EXPECT_EQ(bytes.size(), image.size());
        for (std::size_t i = 0; i < image.size() && i < bytes.size(); ++i) image[i] = static_cast<uint8_t>(bytes[i]);
        const auto held = radio_link::image::decode_read_blocks(radio_link::image::read_blocks_from(image),
                                                                screens_state::state().data);
        EXPECT_TRUE(held.has_value());
        return held ? std::string(held->data.groups[system].unit_number.trimmed()) : std::string();
    }

    // What the program sends, once it has prepared the data, to a radio given unit number
    // unit in every Motorola system.
    static std::vector<radio_link::image::Frame> frames_for_unit(int unit) {
        auto prepared = screens_state::state().data;
        radio_link::image::prepare_program_data(prepared);
        fleet::Identity id;
        std::string error;
        EXPECT_TRUE(fleet::counted_identity(prepared, {unit, std::nullopt}, 1, id, error)) << error;
        return radio_link::image::program_frames(fleet::with_identity(prepared, id));
    }

    static bool shows(const std::vector<std::string>& rows, std::string_view text) {
        for (const auto& r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    // The text of the box from column col1 to col2 (its frame lies around them), its blanks
    // taken out: a long word cut over lines reads whole.
    static std::string squeezed(const std::vector<std::string>& rows, int col1, int col2) {
        std::string out;
        const auto from = static_cast<std::size_t>(col1 - 1), width = static_cast<std::size_t>(col2 - col1 + 1);
        for (const auto& r : rows)
            if (r.size() > from + width && r[from - 1] == '|')
                for (char c : r.substr(from, width))
                    if (c != ' ') out += c;
        return out;
    }
    static std::string without_blanks(std::string s) {
        std::erase(s, ' ');
        return s;
    }

    ActingUser* user = nullptr;
};

TEST(FleetBoxLines, LongTextsBreakAtBlanksOverTheLinesOfTheBox) {
    const struct {
        const char* text;
        std::size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", 10, {"short"}},
        {"one two three", 7, {"one two", "three"}},
        {"exactly ten", 11, {"exactly ten"}},
        {"a|b c|", 10, {"a", "b c", ""}},
        {"In Motorola Group, with fleet type C : / 1st unit number must be 0", 30,
         {"In Motorola Group, with fleet", "type C :", "1st unit number must be 0"}},
        {" 2nd fleet number must be 0           |x", 40, {" 2nd fleet number must be 0", "x"}},
        {"on /dev/serial/by-id/usb-FTDI_FT232R-if00-port0, this", 16,
         {"on", "/dev/serial/by-i", "d/usb-FTDI_FT232", "R-if00-port0,", "this"}},
    };
    for (const auto& c : cases) EXPECT_EQ(transfer_screens::fleet_box_lines(c.text, c.width), c.lines) << c.text;
}

TEST_F(ProgramFleet, WhenTheCountingRunsOutTheBoxSaysWhyWholeAndNextEndsTheRun) {
    // System 4 has size code C: unit numbers up to 07F.
    ASSERT_EQ(screens_state::state().data.groups[4].size_code, 3);
    connect("4A7C01");
    count_from("07e");
    program_keys(true);
    std::vector<std::string> first, second;
    look_next(first);
    next();
    connect_next("5B8D02");
    program_keys(false);
    look_next(second);
    next();  // ends the run: no Monitor prompt for a third radio
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    EXPECT_TRUE(shows(first, "Radio 1 programmed: U4A7C01"));
    EXPECT_TRUE(shows(first, "Connect the next radio, then press Enter"));
    EXPECT_TRUE(shows(first, "Next radio: unit 07F"));
    EXPECT_TRUE(shows(first, "< Next >"));
    EXPECT_TRUE(shows(first, "< Done >"));

    EXPECT_TRUE(shows(second, "Radio 2 programmed: U5B8D02"));
    for (const char* line : {"radio 3, system 4: unit number 080: In Motorola Group,", "with fleet type C :",
                             "1st unit number must be 0", "2nd unit number must be 0-7", "3rd unit number must be 0-F",
                             "Next or Done ends the run", "< Next >", "< Done >"})
        EXPECT_TRUE(shows(second, line)) << line;
    EXPECT_FALSE(shows(second, "Connect the next radio")) << "there is no next radio";
    EXPECT_EQ(identities_logged(), (std::vector<std::string>{"unit 07E", "unit 07F"}));
    EXPECT_EQ(unit_held("4A7C01", 4), "07E");
    EXPECT_EQ(unit_held("5B8D02", 4), "07F");
}

TEST_F(ProgramFleet, WhenEveryRowIsUsedNextEndsTheRunWithoutTouchingARadio) {
    connect("4A7C01");
    plan("ani_code\n1001\n1002\n");
    program_keys(true);
    std::vector<std::string> first, second;
    look_next(first);
    next();
    connect_next("5B8D02");
    program_keys(false);
    look_next(second);
    connect_next("6C9E03");  // a third radio on the cable, never touched
    next();
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    EXPECT_TRUE(shows(first, "Next radio: ANI 1002"));
    EXPECT_TRUE(shows(second, "Radio 2 programmed: U5B8D02"));
    EXPECT_TRUE(shows(second, "Every row of the plan is used"));
    EXPECT_TRUE(shows(second, "Next or Done ends the run"));
    EXPECT_FALSE(shows(second, "Next radio:"));
    EXPECT_EQ(identities_logged(), (std::vector<std::string>{"ANI 1001", "ANI 1002"}));
    EXPECT_EQ(requests_to("6C9E03"), 0u) << "the third radio is not touched";
    EXPECT_GT(requests_to("5B8D02"), 0u);
    EXPECT_TRUE(backups().empty());
}

// A plan that binds serials: while its bound row is left, the next radio's values depend on
// which radio comes; the box after each radio names the identity it got.
TEST_F(ProgramFleet, ABoxForecastsOnlyWhatTheNextRadioWillReallyGet) {
    connect("00F001");
    plan("ani_code,serial\n7001,U00F002\n7002,\n7003,\n");
    program_keys(true);
    std::vector<std::string> first, second, third;
    look_next(first);
    next();
    connect_next("00F002");
    program_keys(false);
    look_next(second);
    next();
    connect_next("00F003");
    program_keys(false);
    look_next(third);
    done();
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    EXPECT_TRUE(shows(first, "Radio 1 programmed: U00F001, ANI 7002"));
    EXPECT_TRUE(shows(first, "Next radio: depends on which radio comes"));
    EXPECT_TRUE(shows(second, "Radio 2 programmed: U00F002, ANI 7001"));
    EXPECT_TRUE(shows(second, "Next radio: ANI 7003")) << "no bound row is left";
    EXPECT_TRUE(shows(third, "Radio 3 programmed: U00F003, ANI 7003"));
    EXPECT_TRUE(shows(third, "Every row of the plan is used"));
    EXPECT_EQ(identities_logged(), (std::vector<std::string>{"ANI 7002", "ANI 7001", "ANI 7003"}));
}

// At the end, however it comes, the rows no radio took are told as the command line tells
// them; a run that used every row ends without that box.
TEST_F(ProgramFleet, TheEndTellsTheRowsNoRadioTook) {
    const struct {
        const char* name;
        const char* plan;
        int radios;   // programmed before the end
        int end_key;  // at the box after the last radio, or at the Monitor prompt
        bool at_prompt;
        const char* told;  // nullptr: nothing
    } cases[] = {
        {"Done after one of three", "ani_code\n1001\n1002\n1003\n", 1, esc, false, "p.csv: no radio took rows 3, 4"},
        {"Done by Tab", "ani_code\n1001\n1002\n", 1, tab, false, "p.csv: no radio took row 3"},
        {"Cancel at the Monitor prompt", "ani_code\n1001\n1002\n", 0, esc, true, "p.csv: no radio took rows 2, 3"},
        {"every row used", "ani_code\n1001\n", 1, enter, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(records());
        SetUp();
        connect("4A7C01");
        plan(c.plan);
        for (int k = 0; k < c.radios; ++k) program_keys(k == 0);
        if (c.end_key == tab)
            keys({tab, enter});
        else
            keys({c.end_key});
        std::vector<std::string> end;
        look_next(end);
        if (c.told) keys({enter});
        transfer_screens::program_fleet();
        EXPECT_EQ(screen->pending(), 0u);
        if (c.told) {
            EXPECT_TRUE(shows(end, c.told));
            EXPECT_TRUE(shows(end, "< OK >"));
        } else {
            EXPECT_TRUE(end.empty()) << "no box after the last key";
        }
        EXPECT_EQ(identities_logged().size(), static_cast<std::size_t>(c.radios));
    }
}

TEST_F(ProgramFleet, ARadioThatIsNotTheOneItsPortIsBoundToIsRefusedWithTheWholeReason) {
    connect("123456");
    plan("port,serial,ani_code\n" + radio_->link_path() + ",U999999,1111\n");
    std::vector<std::string> refusal;
    keys({enter});  // the Monitor prompt
    look_next(refusal);
    done();  // the one box after the radio says why it was refused
    std::vector<std::string> end;
    look_next(end);
    keys({enter});  // the row no radio took
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    // The row named the port by its device; the screens name it as they program on it.
    const std::string why = "plan row 2 is for U999999 on COM1, this radio is U123456";
    const std::string box = squeezed(refusal, transfer_screens::text::fleet_box_col1, transfer_screens::text::fleet_box_col2);
    EXPECT_EQ(box.rfind("Radio1refused:U123456" + without_blanks(why) + "Itwasnotprogrammed", 0), 0u) << box;
    EXPECT_NE(box.find("<Next>"), std::string::npos) << box;
    EXPECT_TRUE(shows(refusal, "plan row 2 is for U999999 on"));
    EXPECT_TRUE(shows(end, "p.csv: no radio took row 2"));
    EXPECT_TRUE(block_writes().empty());
    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(e2e::logs_data_file(lines[1], "U123456", "FLEET7.dat", ",refused,no,")) << lines[1];
}

TEST_F(ProgramFleet, APlanWithRowsForOtherPortsOnlyEndsBeforeAnyRadio) {
    connect("4A7C01");
    plan("port,ani_code\n/dev/elsewhere,1001\n");
    std::vector<std::string> why, end;
    look_next(why);
    keys({enter});
    look_next(end);
    keys({enter});
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_TRUE(shows(why, "Every row of the plan left is for another port"));
    EXPECT_FALSE(shows(why, "Press the Monitor button"));
    EXPECT_TRUE(shows(end, "p.csv: no radio took row 2"));
    EXPECT_EQ(requests_to("4A7C01"), 0u);
}

// The screens program on COM1 or COM2: a plan's port column may name the port so, in any
// letter case, or by its device.
TEST_F(ProgramFleet, APlanRowMayNameItsPortAsTheScreensDo) {
    const struct {
        const char* name;
        std::string port;
        bool taken;
    } cases[] = {
        {"COM1", "COM1", true},
        {"com1", "com1", true},
        {"the device", "", true},  // the radio's own device path
        {"COM2", "COM2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(records());
        for (const char* kept : {"4A7C01.log", "4A7C01.mem"}) std::filesystem::remove(dir.file(kept));
        SetUp();
        connect("4A7C01");
        plan("port,ani_code\n" + (c.port.empty() ? radio_->link_path() : c.port) + ",1001\n");
        std::vector<std::string> box;
        if (c.taken) {
            program_keys(true);
            look_next(box);
            next();  // every row used: ends the run
        } else {
            look_next(box);
            keys({enter, enter});  // why, then the row no radio took
        }
        transfer_screens::program_fleet();
        EXPECT_EQ(screen->pending(), 0u);
        if (c.taken) {
            EXPECT_TRUE(shows(box, "Radio 1 programmed: U4A7C01"));
            EXPECT_EQ(identities_logged(), (std::vector<std::string>{"ANI 1001"}));
        } else {
            EXPECT_TRUE(shows(box, "Every row of the plan left is for another port"));
            EXPECT_EQ(requests_to("4A7C01"), 0u);
        }
    }
}

TEST(FleetIdentityUsed, OnlyARadioThatGotNothingWrittenPassesItsIdentityOn) {
    using radio_link::PassOutcome;
    const struct {
        PassOutcome outcome;
        bool blocks_sent;
        bool used;
    } cases[] = {
        {PassOutcome::done, true, true},
        {PassOutcome::differs, true, true},
        {PassOutcome::not_acknowledged, true, true},
        {PassOutcome::no_answer, true, true},
        {PassOutcome::interrupted, true, true},
        {PassOutcome::another_model, false, false},
        {PassOutcome::refused, false, false},
        {PassOutcome::no_answer, false, false},
        {PassOutcome::interrupted, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer_screens::identity_used(c.outcome, c.blocks_sent), c.used)
            << radio_link::outcome_text(c.outcome) << (c.blocks_sent ? " after blocks" : " before any block");
}

// Next without swapping the radio: the radio just programmed is not programmed again and
// no identity is spent on it; the next radio gets the next one.
TEST_F(ProgramFleet, TheRadioLeftOnTheCableIsNotProgrammedAgain) {
    connect("4A7C01");
    count_from("070");
    program_keys(true);
    next();
    std::vector<std::string> second, third;
    keys({enter});  // the Monitor prompt, the same radio still on the cable
    look_next(second);
    next();
    connect_next("5B8D02");
    program_keys(false);
    look_next(third);
    done();
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    // Still radio 1: radios are numbered as they are programmed, not as they are tried.
    EXPECT_TRUE(shows(second, "Radio 1 was programmed in this run already: U4A7C01"));
    EXPECT_FALSE(shows(second, "Radio 2"));
    EXPECT_TRUE(shows(second, "Next radio: unit 071"));
    EXPECT_TRUE(shows(third, "Radio 2 programmed: U5B8D02"));
    EXPECT_EQ(identities_logged(), (std::vector<std::string>{"unit 070", "", "unit 071"}));
    const auto lines = log();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(e2e::csv_fields(lines[2]).at(5), "refused");
    EXPECT_EQ(e2e::csv_fields(lines[2]).at(10), "U4A7C01 was programmed in this run already");
    EXPECT_EQ(unit_held("4A7C01", 4), "070");
    EXPECT_EQ(unit_held("5B8D02", 4), "071");
}

// A radio that failed part-way and is put on the cable again keeps its number and its
// identity. A radio that got nothing written passes its identity to the radio after it, but
// not the number its box showed.
TEST_F(ProgramFleet, ARadioTriedAgainKeepsItsNumber) {
    const auto frames = frames_for_unit(0x070);
    ASSERT_GE(frames.size(), 3u);

    connect("4A7C01", {"--nak-block", radio_link::address_text(frames[2].address)});
    count_from("070");
    // The Monitor prompt, NO to the protection question, the two failure boxes, Yes: give up.
    keys({enter, tab, enter, enter, enter, enter});
    std::vector<std::string> failed, again, other, last;
    look_next(failed);
    next();
    connect_next("4A7C01");  // the same radio, now answering
    program_keys(false);
    look_next(again);
    next();
    connect_next("6C9E03", {"--id1", "7F"});
    keys({enter});  // the Monitor prompt; the box after it says it is not a KT730R
    look_next(other);
    next();
    connect_next("7DAF04");
    program_keys(false);
    look_next(last);
    done();
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    EXPECT_TRUE(shows(failed, "Radio 1 failed (not acknowledged): U4A7C01, unit 070"));
    EXPECT_TRUE(shows(again, "Radio 1 programmed: U4A7C01, unit 070"));
    EXPECT_TRUE(shows(again, "Next radio: unit 071"));
    EXPECT_TRUE(shows(other, "Radio 2 refused (another model): U6C9E03"));
    EXPECT_FALSE(shows(other, "U6C9E03, unit")) << "the other model gave its identity back";
    EXPECT_TRUE(shows(other, "This is not a KT730R radio!"));
    EXPECT_TRUE(shows(last, "Radio 3 programmed: U7DAF04, unit 071"));
    EXPECT_EQ(unit_held("4A7C01", 4), "070");
    EXPECT_EQ(unit_held("7DAF04", 4), "071");
}

// A radio that answers with noise, or a cable without the loopback, is told apart from
// silence in the box after it and in its log line: the dealer checks another thing.
TEST_F(ProgramFleet, TheBoxNamesWhatWasHeardInsteadOfAnAnswer) {
    const struct {
        const char* fault;
        const char* line;
    } cases[] = {
        {"--garble", "Radio 1 failed (garbled answer)"},
        {"--no-echo", "Radio 1 failed (no echo of the request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::filesystem::remove(records() / "programming-log.csv");
        connect("4A7C01", {c.fault});
        count_from("070");
        // The Monitor prompt; Yes to the identity's "Communication failed".
        keys({enter, enter});
        std::vector<std::string> box;
        look_next(box);
        done();
        transfer_screens::program_fleet();
        EXPECT_EQ(screen->pending(), 0u);
        EXPECT_TRUE(shows(box, c.line));
        const auto lines = log();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find(std::string(c.line).substr(std::string("Radio 1 failed (").size())), std::string::npos)
            << lines[1];
    }
}

// A port that cannot be opened is a radio of the run too: in the log as failed, with the
// reason its box gave, as the command line logs it.
TEST_F(ProgramFleet, APortThatCannotBeOpenedIsLogged) {
    count_from("070");
    const std::string gone = dir.file("ttyUSB9");
    platform::set_com_path(1, gone);
    screens_state::state().com_port = 1;
    keys({enter, enter});  // the Monitor prompt; Cancel to "Cannot open COM1"
    std::vector<std::string> box;
    look_next(box);
    done();
    transfer_screens::program_fleet();
    platform::set_com_path(1, platform::default_com1_path);
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_TRUE(shows(box, "Radio 1 failed (the port cannot be opened)"));
    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    const auto fields = e2e::csv_fields(lines[1]);
    EXPECT_EQ(fields.at(1), gone);
    EXPECT_EQ(fields.at(5), "failed");
    EXPECT_EQ(fields.at(10), "Cannot open COM1 (" + gone + ") / No such device.");
}

// The box after a radio has its help, as the Fleet plan step has; after the help the box
// stands again.
TEST_F(ProgramFleet, TheNextOrDoneBoxHasItsHelp) {
    connect("4A7C01");
    count_from("070");
    program_keys(true);
    std::vector<std::string> help, back;
    look_next(help);
    keys({ui::key::f1});
    look_next(back);
    keys({enter});  // the help's OK
    std::vector<std::string> by_button;
    keys({tab, tab, enter});  // Help, by its button
    look_next(by_button);
    keys({enter});  // the help's OK
    done();
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_TRUE(shows(help, "< Help >"));
    for (const auto* rows : {&back, &by_button}) {
        EXPECT_TRUE(shows(*rows, "--- HELP ---"));
        EXPECT_TRUE(shows(*rows, "Next : program the radio on the cable now"));
    }
    EXPECT_EQ(identities_logged(), (std::vector<std::string>{"unit 070"}));
}

// The first line of the box after a radio says what became of it, a verify that did not
// finish included.
TEST(FleetOutcomeLine, SaysWhatBecameOfTheRadio) {
    using radio_link::PassOutcome;
    struct Case {
        PassOutcome outcome;
        bool unverified;
        const char* serial;
        const char* line;
        radio_link::AnswerFault fault = radio_link::AnswerFault::silence;
        const char* identity = "";
    };
    const Case cases[] = {
        {PassOutcome::done, false, "U4A7C01", "Radio 3 programmed: U4A7C01"},
        {PassOutcome::done, true, "U4A7C01", "Radio 3 programmed, not verified: U4A7C01"},
        {PassOutcome::differs, false, "U4A7C01", "Radio 3 differs from the data: U4A7C01"},
        {PassOutcome::no_answer, false, "", "Radio 3 failed (no answer)"},
        {PassOutcome::no_answer, false, "", "Radio 3 failed (garbled answer)", radio_link::AnswerFault::garbled},
        {PassOutcome::not_acknowledged, false, "U4A7C01", "Radio 3 failed (not acknowledged): U4A7C01",
         radio_link::AnswerFault::garbled},
        // The log's own word, as the log line of the same radio has it.
        {PassOutcome::another_model, false, "", "Radio 3 refused (another model)"},
        {PassOutcome::interrupted, false, "U4A7C01", "Radio 3 interrupted: U4A7C01"},
        // The identity it kept follows its serial, or stands alone.
        {PassOutcome::done, false, "U4A7C01", "Radio 3 programmed: U4A7C01, ANI 7001", {}, "ANI 7001"},
        {PassOutcome::no_answer, false, "", "Radio 3 failed (no answer): ANI 7001", {}, "ANI 7001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transfer_screens::fleet_outcome_line(3, c.outcome, c.serial, c.unverified, c.fault, c.identity), c.line);
}

// Four radios counted from 070, verify on: one that holds other data after the verify, one
// that fails after some blocks, one of another model (nothing written), a good one.
TEST_F(ProgramFleet, ARadioThatWasWrittenKeepsItsIdentityOneThatWasNotPassesItOn) {
    screens_state::state().verify_after_program = true;
    // What the program sends, once it has prepared the data, and a frame that differs
    // with another unit number.
    const auto frames = frames_for_unit(0x070);
    const auto others = frames_for_unit(0x07F);
    ASSERT_EQ(frames.size(), others.size());
    ASSERT_GE(frames.size(), 3u);
    std::size_t differing = 0;
    while (differing < frames.size() && frames[differing].digits == others[differing].digits) ++differing;
    ASSERT_LT(differing, frames.size());
    const std::string nak_at = radio_link::address_text(frames[2].address);

    connect("4A7C01");
    // While the first radio is verified, something else is written into it.
    user->when_shown(std::string(transfer_screens::text::verify_status_title), [&] {
        radio_link::PassFront quiet;
        radio_link::Exchange e;
        e.request = radio_link::Request::block_write;
        e.address = others[differing].address;
        ASSERT_TRUE(radio_link::request(*transfer_screens::current_link(), quiet, e, others[differing].digits).ok());
    });
    count_from("070");
    keys({enter, tab, enter});  // the Monitor prompt, NO to the protection question
    std::vector<std::string> first;
    look_next(first);  // the one box after the radio, the differing fields in it
    next();
    connect_next("5B8D02", {"--nak-block", nak_at});
    keys({enter, enter, enter, enter});  // the Monitor prompt, the two failure boxes, Yes: give up
    next();
    connect_next("6C9E03", {"--id1", "7F"});
    keys({enter});  // the Monitor prompt; the box after it says it is not a KT730R
    std::vector<std::string> third;
    look_next(third);
    next();
    connect_next("7DAF04");
    program_keys(false);
    done();
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    EXPECT_TRUE(shows(first, "The radio does not hold what was sent:"));
    EXPECT_TRUE(shows(first, "Radio 1 differs from the data: U4A7C01"));
    EXPECT_TRUE(shows(first, "Next radio: unit 071")) << "the radio put aside keeps unit 070";
    EXPECT_TRUE(shows(third, "Next radio: unit 072")) << "nothing was written to the other model";
    EXPECT_EQ(identities_logged(), (std::vector<std::string>{"unit 070", "unit 071", "unit 072", "unit 072"}));
    const auto lines = log();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(e2e::logs_data_file(lines[1], "U4A7C01", "FLEET7.dat", "")) << lines[1];
    EXPECT_NE(lines[1].find(",differs,"), std::string::npos) << lines[1];
    EXPECT_TRUE(e2e::logs_data_file(lines[2], "U5B8D02", "FLEET7.dat", "")) << lines[2];
    EXPECT_TRUE(e2e::logs_data_file(lines[3], "U6C9E03", "FLEET7.dat", ",refused,")) << lines[3];
    EXPECT_NE(lines[4].find(",programmed,yes,"), std::string::npos) << lines[4];
    EXPECT_EQ(unit_held("7DAF04", 4), "072");
}

}  // namespace
}  // namespace program_test
