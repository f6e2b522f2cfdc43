// The text codeplug: what export writes comes back through import as the same data, and a
// document the editors would not have taken is refused, told at its line and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "files/fresh_start.hpp"
#include "check/data_diff.hpp"
#include "codeplug/codeplug.hpp"
#include "data/fcc.hpp"
#include "files/file_format.hpp"
#include "platform/whole_file.hpp"
#include "radio_link/memory_image.hpp"
#include "print/report_lines.hpp"

namespace {

using codeplug::Format;

// Both steps use EXPECT, since the function returns a value, and name the path, because the
// callers go through many files. After a failure the data returned is whatever the parse left.
data::ProgrammingData load_sample(const std::string& path) {
    std::string text;
    data::ProgrammingData pd;
    EXPECT_EQ(platform::read_whole_file(path, text), platform::FileCondition::ok) << path;
    EXPECT_EQ(files::parse_data(text, pd), platform::FileCondition::ok) << path;
    return pd;
}

std::vector<std::string> sample_files() {
    std::vector<std::string> out;
    for (const std::string& dir : {std::string(KT_SAMPLES_DIR), std::string("/work/shared/samples")}) {
        std::error_code ec;
        // The error_code overload makes a directory that cannot be opened an empty range instead
        // of an exception, so a machine without the second directory still runs on the first. The
        // order of the files is not defined.
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".dat") out.push_back(e.path().string());
    }
    return out;
}

// Data the editors could have made: every value in its editor's range, unused words at
// their fresh-start values.
data::ProgrammingData generated(unsigned seed) {
    // One seed gives the same data on each run with the same standard library. The distribution's
    // mapping is left to the library, so another one may give other data for that seed.
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Draws until the number is a valid code. The range 1 to 830 has a gap at 603, which the
    // editors refuse, so one draw is not enough.
    const auto code = [&] {
        int c = 0;
        do c = pick(1, 830);
        while (!data::is_valid_fcc_code(c));
        return static_cast<int16_t>(c);
    };
    // max is the highest digit wanted, not a count: hex(3) gives 0 to 3 and hex(15) any
    // hexadecimal digit.
    const auto hex = [&](int max) { return "0123456789ABCDEF"[pick(0, max)]; };
    // Starting from the blank import data matters for the byte comparison: a word that this
    // function does not set must hold what an import without a base gives it.
    data::ProgrammingData pd = files::fresh_start(files::FreshStart::import_blank);
    pd.common.alert_tone = static_cast<int16_t>(pick(0, 1));
    pd.common.failsoft_alert = static_cast<int16_t>(pick(0, 1));
    pd.common.first_digit_delay = static_cast<int16_t>(pick(0, 255));
    pd.common.ani_speed = static_cast<int16_t>(pick(0, 8));
    // Takes the first 0 to 7 characters, so 3 gives "12*" and 0 an empty code. No blank is among
    // them, since the import refuses a code with one inside.
    pd.common.ani_code = std::string("12*#P90").substr(0, static_cast<std::size_t>(pick(0, 7)));
    pd.common.system_count = static_cast<int16_t>(pick(1, 10));
    for (int s = 1; s <= pd.common.system_count; ++s) {
        data::SystemRecord& sys = pd.systems[s];
        data::GroupRecord& g = pd.groups[s];
        sys.system_type = static_cast<int16_t>(pick(0, 2));
        sys.border_offset = static_cast<int16_t>(pick(0, 1));
        sys.tx_timeout_enabled = static_cast<int16_t>(pick(0, 1));
        // The time is stored in half seconds, so 1 to 255 stands for 0.5 to 127.5, the range the
        // import accepts.
        sys.tx_timeout_time = static_cast<int16_t>(pick(1, 255));
        sys.tx_inhibit = static_cast<int16_t>(pick(0, 1));
        sys.end_of_tx_tone = static_cast<int16_t>(pick(0, 1));
        if (sys.system_type == data::conventional) {
            sys.busy_lockout = static_cast<int16_t>(pick(0, 1));
            sys.monitor_or_decode_time = static_cast<int16_t>(pick(0, 1));
            g.fcc_channel() = code();
            g.simplex() = static_cast<int16_t>(pick(0, 1));
            // Receive and transmit draw their type from one family, because the import refuses a
            // mixture. Family 2 covers types 2 and 3, DCS and its inverted form, and the two
            // directions may differ within it.
            const int family = pick(0, 2);
            g.rx_tone_type() = static_cast<int16_t>(family == 2 ? pick(2, 3) : family);
            g.tx_tone_type() = static_cast<int16_t>(family == 2 ? pick(2, 3) : family);
            // The upper end depends on the family: 58 tones for type 1, 104 codes for types 2 and
            // 3. With family 0 the tone words stay at their fresh values.
            const int top = family == 1 ? 58 : 104;
            if (family) {
                g.rx_tone() = static_cast<int16_t>(pick(1, top));
                g.tx_tone() = static_cast<int16_t>(pick(1, top));
            }
            g.tone_lockout() = static_cast<int16_t>(pick(0, 1));
            // Set with CTCSS alone; for the other families it stays 0, the value an import gives
            // when the field does not apply.
            g.squelch_tail_elimination() = static_cast<int16_t>(family == 1 ? pick(0, 1) : 0);
            g.ani_tx_sequence() = static_cast<int16_t>(pick(0, 3));
        } else if (sys.system_type == data::motorola) {
            // The third digit stops at 3, which keeps the last two digits within 00 to 3F as the
            // import demands. A braced list is evaluated from left to right, so the draws keep
            // their order.
            sys.system_id = std::string{hex(15), hex(15), hex(3), hex(15)};
            sys.system_id_flag = static_cast<int16_t>(pick(0, 1));
            sys.connect_tone = static_cast<int16_t>(pick(0, 7));
            sys.talk_permit = static_cast<int16_t>(pick(0, 1));
            sys.busy_lockout = static_cast<int16_t>(pick(0, 1));
            sys.five_channel_restriction = static_cast<int16_t>(pick(0, 1));
            sys.quick_access = static_cast<int16_t>(pick(0, 1));
            // Channel 1 is programmed in each Motorola system, so none comes out blank. A 0 in the
            // others marks a free channel.
            for (int k = 1; k <= 10; ++k) sys.channel_code[k] = pick(0, 1) || k == 1 ? code() : 0;
            g.size_code = 4;  // D: fleet 7 0 0, unit 1 F F, subfleet F
            g.fleet_number = std::string{hex(7), '0', '0'};
            g.unit_number = std::string{hex(1), hex(15), hex(15)};
            g.subfleet = std::string{hex(15)};
            // The failsoft channel is held as text, and an empty string stands for none, so both
            // forms go through the round trip.
            g.failsoft_channel = pick(0, 1) ? std::to_string(code()) : std::string();
        } else {
            sys.area = static_cast<int16_t>(pick(0, 1));
            sys.talk_permit = static_cast<int16_t>(pick(0, 1));
            sys.busy_call_back = static_cast<int16_t>(pick(0, 1));
            sys.monitor_or_decode_time = static_cast<int16_t>(pick(0, 60));
            // The stored rate is the shown one plus 21, so 1 to 41 covers -20 to 20. The valid
            // document below has -2, which is stored as 19.
            sys.data_rate = static_cast<int16_t>(pick(1, 41));
            for (int k = 1; k <= 20; ++k) {
                // Channel 3 is not skipped, because it is made the home channel below and a home
                // channel has to be programmed. The others are left free about half the time.
                if (pick(0, 1) && k != 3) continue;
                sys.channel_code[k] = code();
                // The programmed flag goes with each code set here; the network flag is added in
                // about half the cases and the from-radio flag in about one of six.
                sys.channel_flags[k] = static_cast<int16_t>(data::channel_programmed | (pick(0, 1) ? data::channel_network : 0) |
                                                            (pick(0, 5) == 0 ? data::channel_from_radio : 0));
            }
            g.home_channel() = 3;
            g.group_type() = 1;
            g.tx_id() = static_cast<int16_t>(pick(1, 250));
            g.rx1_id() = static_cast<int16_t>(pick(0, 250));
            // This one starts at 1 while rx1 and rx3 may be 0, so a group has at least one receive
            // ID. With none the import refuses it as blank.
            g.rx2_id() = static_cast<int16_t>(pick(1, 250));
            g.rx3_id() = static_cast<int16_t>(pick(0, 250));
            g.start_block_decode_id() = static_cast<int16_t>(pick(0, 250));
            g.end_block_decode_id() = static_cast<int16_t>(pick(0, 250));
        }
    }
    return pd;
}

// The block writes Program sends, as address and digits.
std::vector<std::string> frames(const data::ProgrammingData& pd) {
    // The address goes in front of the digits, so an unequal comparison shows which block differs
    // and not just that one does.
    std::vector<std::string> out;
    for (const auto& f : radio_link::image::program_frames(pd)) out.push_back(std::to_string(f.address) + ":" + f.digits);
    return out;
}

std::string printout(const data::ProgrammingData& pd) {
    // A fixed title keeps it out of the comparison: two printouts can differ only through the
    // data.
    return print::printed_text(print::programming_data_report(pd, "", "T"));
}

// import(export(F)): no fault, the same data check, frames, printout and diff; `bytes`
// also byte for byte.
void expect_round_trip(const data::ProgrammingData& f, const std::string& what, bool bytes = true) {
    for (Format format : {Format::yaml, Format::json}) {
        SCOPED_TRACE(what + (format == Format::json ? " (JSON)" : " (YAML)"));
        const std::string doc = codeplug::export_document(f, format);
        // The JSON document is read as YAML as well, so this also shows that an exported JSON
        // document is valid YAML with the same meaning. No base is given, so each value must come
        // from the document or from the fresh start.
        const codeplug::Imported im = codeplug::import_document(doc, nullptr, Format::yaml);
        for (const auto& p : im.problems) ADD_FAILURE() << codeplug::problem_line("doc", p) << "\n" << doc;
        // The fault is compared with the original's, not with none: data that the check refuses
        // must come back refused for the same reason.
        EXPECT_EQ(im.finding.fault, check::find_data_fault(f).fault);
        EXPECT_EQ(frames(im.data), frames(f));
        EXPECT_EQ(printout(im.data), printout(f));
        EXPECT_TRUE(check::diff_data(f, im.data).empty());
        // Words that no editor shows are lost in a document. A caller whose data has such words
        // passes false and relies on the frames, printout and diff above.
        if (bytes) {
            EXPECT_EQ(files::serialise_data(im.data), files::serialise_data(f));
        }
        // And again: the document of the result is the document.
        EXPECT_EQ(codeplug::export_document(im.data, format), doc);
    }
}

TEST(CodeplugRoundTrip, SampleFilesComeBackByteForByte) {
    const auto files = sample_files();
    // Without this an empty or wrong samples directory would let the loop run zero times and the
    // test pass.
    ASSERT_GE(files.size(), 3u);
    for (const std::string& path : files) {
        data::ProgrammingData f = load_sample(path);
        const std::string code = f.common.ani_code.trimmed();
        if (code.find(' ') != std::string::npos) {
            // The samples' ANI codes hold a blank, which the radio would end the code at:
            // the import refuses that, and names the code.
            const auto im = codeplug::import_document(codeplug::export_document(f, Format::yaml), nullptr, Format::yaml);
            // Exactly one problem is expected, so the blank in the code is the sole thing in the
            // sample that the import refuses.
            ASSERT_EQ(im.problems.size(), 1u) << path;
            EXPECT_EQ(im.problems[0].path, "common.ani_code");
            EXPECT_EQ(im.problems[0].value, code);
            std::string joined;
            for (char c : code)
                if (c != ' ') joined += c;
            // Taking the blanks out, so that "12 34" becomes "1234", makes the data importable,
            // and the rest of the sample still gets its full round trip below.
            f.common.ani_code = joined;
        }
        expect_round_trip(f, path);
    }
}

TEST(CodeplugRoundTrip, GeneratedFilesComeBackByteForByte) {
    // The seed is part of the trace, so a failing case can be made again with generated(seed).
    for (unsigned seed = 1; seed <= 40; ++seed) expect_round_trip(generated(seed), "seed " + std::to_string(seed));
}

TEST(CodeplugRoundTrip, WordsNoEditorShowsAreTheOnlyBytesThatDiffer) {
    data::ProgrammingData f = generated(7);
    // Three systems follow, one of each type, so that each type has a word set which its editor
    // does not show.
    f.common.system_count = 3;
    f.systems[1].system_type = data::motorola;
    f.systems[2].system_type = data::ltr;
    f.systems[3].system_type = data::conventional;
    for (int s : {1, 2, 3}) {
        f.groups[s] = generated(7).groups[s];
        f.systems[s].reserved_a = 9;  // no operation reads these
        f.systems[s].reserved_b = 7;
    }
    // From here to the subfleet the Motorola system gets valid values, because its record may have
    // been generated as another type and could otherwise be refused before the unused words
    // matter.
    f.systems[1].channel_code[1] = 186;
    f.groups[1].size_code = 4;
    f.groups[1].fleet_number = "700";
    f.groups[1].unit_number = "1FF";
    f.groups[1].subfleet = "F";
    f.systems[1].channel_code[15] = 300;  // Motorola has ten control channels
    f.groups[1].words[5] = 77;            // a group word Motorola does not use
    // Channel 2 is programmed so that it can be the home channel, and a receive ID is given below
    // so that the group is not blank.
    f.systems[2].channel_code[2] = 186;
    f.systems[2].channel_flags[2] = 1;
    f.groups[2].home_channel() = 2;
    f.groups[2].rx1_id() = 5;
    f.groups[2].group_type() = 1;
    f.groups[2].words[9] = 33;            // a tone word LTR does not use
    f.groups[3].fcc_channel() = 612;
    f.groups[3].rx_tone_type() = 0;
    f.groups[3].tx_tone_type() = 0;
    f.groups[3].squelch_tail_elimination() = 0;
    f.systems[3].system_id = "12";        // conventional systems carry no ID
    f.systems[7].channel_code[1] = 186;   // a slot not in use
    expect_round_trip(f, "unused words", false);
    const auto im = codeplug::import_document(codeplug::export_document(f, Format::yaml), nullptr, Format::yaml);
    // Shows that the exception is needed: the bytes do differ here, while the comparisons inside
    // expect_round_trip found the two equal.
    EXPECT_NE(files::serialise_data(im.data), files::serialise_data(f));
}

TEST(CodeplugImport, ABasePartialDocumentChangesOnlyWhatItGives) {
    data::ProgrammingData base = generated(3);
    base.common.system_count = 3;
    // The third system comes from another seed and may be of any type, so the lines below turn it
    // into a Motorola system with valid channel, fleet and unit values. The base then has nothing
    // the import would refuse.
    base.systems[3] = generated(11).systems[1];
    base.groups[3] = generated(11).groups[1];
    base.systems[3].system_type = data::motorola;
    base.systems[3].channel_code[1] = 186;
    base.systems[3].system_id_flag = 0;
    base.groups[3].size_code = 4;
    base.groups[3].fleet_number = "700";
    base.groups[3].unit_number = "101";
    base.groups[3].subfleet = "1";
    struct Case {
        const char* doc;
        std::vector<std::string> differences;
    };
    // The old code in the expected line depends on the seed, so it is read from the base through
    // the field table. Index 5 must stay the ANI code's place there: a field put in front of it
    // would break these cases. An empty document over a base is accepted and changes nothing.
    const Case cases[] = {
        {"common: {ani_code: \"24680\"}",
         {"Common data: ANI code " + check::shown_value(check::common_fields()[5], {&base.common}) + " -> 24680"}},
        {"{\"common\": {\"ani_code\": \"24680\"}}",
         {"Common data: ANI code " + check::shown_value(check::common_fields()[5], {&base.common}) + " -> 24680"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        const auto im = codeplug::import_document(c.doc, &base, Format::yaml);
        for (const auto& p : im.problems) ADD_FAILURE() << codeplug::problem_line("doc", p);
        std::vector<std::string> lines;
        for (const auto& d : check::diff_data(base, im.data)) lines.push_back(check::difference_line(d));
        EXPECT_EQ(lines, c.differences);
    }
}

// A systems list is the document's whole, with a base or without: what an entry leaves out
// takes its fresh-start value, never the base's entry at the same place.
TEST(CodeplugImport, ASystemsListIsTheWholeOfTheSystems) {
    data::ProgrammingData base = generated(5);
    base.common.system_count = 4;
    // Looks for the first seed whose first system is LTR, since the type is random. That record
    // brings a programmed channel 3, which is also its home channel, and the edits below build on
    // this.
    unsigned seed = 1;
    while (generated(seed).systems[1].system_type != data::ltr) ++seed;
    base.systems[2] = generated(seed).systems[1];  // an LTR system: channel 3 and others
    base.groups[2] = generated(seed).groups[1];
    // generated may have filled more than four systems, and lowering the count leaves their
    // records in place. They are cleared because an import starts those slots fresh and the frames
    // are compared.
    for (int s = 5; s <= data::max_systems; ++s) base.systems[s] = {}, base.groups[s] = {};
    ASSERT_EQ(base.common.system_count, 4);
    // Copies system and group together, and the source keeps its own. The two arrays go by the
    // same index, so changing one alone would give a system another's group.
    const auto moved = [](data::ProgrammingData& pd, int to, int from) {
        pd.systems[to] = pd.systems[from];
        pd.groups[to] = pd.groups[from];
    };
    // Closes the gap and keeps the rule that used slots run from 1 to the count. With four
    // systems, dropping 1 moves 2, 3 and 4 down by one, clears slot 4 and leaves a count of 3.
    const auto drop = [](data::ProgrammingData& pd, int s) {
        for (int t = s; t < pd.common.system_count; ++t) {
            pd.systems[t] = pd.systems[t + 1];
            pd.groups[t] = pd.groups[t + 1];
        }
        pd.systems[pd.common.system_count] = {};
        pd.groups[pd.common.system_count] = {};
        --pd.common.system_count;
    };
    struct Case {
        const char* what;
        std::function<void(data::ProgrammingData&)> edit;
    };
    const Case cases[] = {
        {"a channel deleted", [&](auto& pd) {
             // Removes the first programmed channel other than 3, the home channel, whose loss
             // would make the document one the import refuses. Code and flags go to 0 together.
             for (int k = 1; k <= 20; ++k)
                 if (pd.systems[2].channel_code[k] && k != 3) return void(pd.systems[2].channel_code[k] = pd.systems[2].channel_flags[k] = 0);
         }},
        {"a channel added", [&](auto& pd) {
             // Searches down from 20 for a free channel, so the new one comes after most of those
             // in use, and sets its flag along with the code.
             for (int k = 20; k >= 1; --k)
                 if (!pd.systems[2].channel_code[k]) {
                     pd.systems[2].channel_code[k] = 604;
                     pd.systems[2].channel_flags[k] = data::channel_programmed;
                     return;
                 }
         }},
        {"two channels swapped", [&](auto& pd) {
             std::swap(pd.systems[2].channel_code[3], pd.systems[2].channel_code[20]);
             std::swap(pd.systems[2].channel_flags[3], pd.systems[2].channel_flags[20]);
             // The home channel follows the swap. Channel 3 is programmed, so 20 is programmed
             // afterwards even if it was free before, while 3 may now be empty.
             pd.groups[2].home_channel() = 20;
         }},
        {"the first system deleted", [&](auto& pd) { drop(pd, 1); }},
        {"the last system deleted", [&](auto& pd) { drop(pd, 4); }},
        {"a system added", [&](auto& pd) {
             // The copy of system 2 goes into slot 5, which was cleared above, so the document has
             // two equal entries and the list is longer than the base's.
             pd.common.system_count = 5;
             moved(pd, 5, 2);
         }},
        {"two systems swapped", [&](auto& pd) {
             std::swap(pd.systems[1], pd.systems[2]);
             std::swap(pd.groups[1], pd.groups[2]);
         }},
        {"every system deleted", [&](auto& pd) {
             while (pd.common.system_count) drop(pd, 1);
         }},
    };
    for (const Case& c : cases) {
        data::ProgrammingData want = base;
        c.edit(want);
        // An edit that changed nothing would make the import over the base pass without showing
        // anything, so each edit must first produce a difference.
        ASSERT_TRUE(check::diff_data(base, want).size() > 0) << c.what;
        for (Format format : {Format::yaml, Format::json}) {
            const std::string doc = codeplug::export_document(want, format);
            // The same document must give the same data over the base and alone. Anything left
            // over from the base, such as the deleted channel, would show as a difference in the
            // first run.
            for (const data::ProgrammingData* b : {static_cast<const data::ProgrammingData*>(&base), static_cast<const data::ProgrammingData*>(nullptr)}) {
                SCOPED_TRACE(std::string(c.what) + (b ? " over the base" : " alone") + (format == Format::json ? " (JSON)" : ""));
                const auto im = codeplug::import_document(doc, b, format);
                for (const auto& p : im.problems) ADD_FAILURE() << codeplug::problem_line("doc", p);
                // Comparing with want and printing the lines names the field that came out wrong,
                // and the frames below add what would be sent to the radio.
                for (const auto& d : check::diff_data(want, im.data)) ADD_FAILURE() << check::difference_line(d);
                EXPECT_EQ(frames(im.data), frames(want));
            }
        }
    }
    // A list of two systems over a base of four is two systems, each only what it gives.
    const auto two = codeplug::import_document("systems: [{system_type: CONVENTIONAL, group: {fcc_channel_number: 7}}, {}]",
                                               &base, Format::yaml);
    ASSERT_TRUE(two.problems.empty());
    EXPECT_EQ(two.data.common.system_count, 2);
    // Outside the systems the base's common data stays, while the count follows the list: 4
    // becomes 2.
    data::CommonData common = base.common;
    common.system_count = 2;
    EXPECT_EQ(two.data.common, common);
    data::ProgrammingData alone = codeplug::import_document(
        "systems: [{system_type: CONVENTIONAL, group: {fcc_channel_number: 7}}, {}]", nullptr, Format::yaml).data;
    // The two imports are meant to differ in the common data, since one has no base. Making that
    // equal leaves the systems and groups as what the next line compares.
    alone.common = common;
    EXPECT_EQ(two.data, alone);
    EXPECT_EQ(two.finding.fault, check::Fault::blank_motorola);  // the empty entry is a fresh slot
    // An empty list, a key without a value and a key followed by a comment all mean no systems.
    // They are not the same as leaving the key out, which keeps those of the base.
    for (const char* none : {"systems: []", "systems:", "systems: # all deleted\n"}) {
        SCOPED_TRACE(none);
        const auto im = codeplug::import_document(none, &base, Format::yaml);
        ASSERT_TRUE(im.problems.empty());
        EXPECT_EQ(im.data.common.system_count, 0);
        EXPECT_EQ(im.data.systems[1], data::SystemRecord{});
    }
}

TEST(CodeplugImport, WithoutABaseFieldsLeftOutTakeTheirFreshStartValues) {
    const auto im = codeplug::import_document("common: {ani_code: \"5\"}", nullptr, Format::yaml);
    ASSERT_TRUE(im.problems.empty());
    // The whole data is compared with the fresh start, so a field that took some other default
    // would show here even if no check above names it.
    data::ProgrammingData want = files::fresh_start(files::FreshStart::import_blank);
    want.common.ani_code = "5";
    EXPECT_EQ(im.data, want);
    // A system given alone is what its editor makes of a fresh slot.
    const auto conv = codeplug::import_document("systems: [{system_type: CONVENTIONAL, group: {fcc_channel_number: 7}}]",
                                                nullptr, Format::yaml);
    ASSERT_TRUE(conv.problems.empty());
    EXPECT_EQ(conv.data.common.system_count, 1);
    EXPECT_EQ(conv.data.systems[1].monitor_or_decode_time, 1);  // Monitor on, as the editor opens it
    EXPECT_EQ(conv.finding.fault, check::Fault::none);
    // The document itself is accepted, since each value in it is allowed. That the system is empty
    // is the data check's matter, so it comes in finding and not in problems.
    const auto blank = codeplug::import_document("systems: [{system_type: MOTOROLA TRUNK.}]", nullptr, Format::yaml);
    ASSERT_TRUE(blank.problems.empty());
    EXPECT_EQ(blank.finding.fault, check::Fault::blank_motorola);
}

// A valid document of one system of each kind; the error cases change one piece of it.
const std::string valid_document = R"(format: kt730r-codeplug/1
common:
  alert_tone: ENABLE
  failsoft_alert: DISABLE
  first_digit_delay: 0.5
  ani_speed: 80/80
  ani_code: "1234"
systems:
  - system_type: CONVENTIONAL
    border_offset: DISABLE
    tx_timeout_timer: ENABLE
    tx_timeout_time: 1.5
    monitor: ENABLE
    group:
      fcc_channel_number: 612
      rx_tone_type: CTCSS
      rx_tone: "67.0"
      tx_tone_type: CTCSS
      tx_tone: 71.9
      squelch_tail_elimination: DISABLE
      ani_transmit_sequence: PTT ON
  - system_type: MOTOROLA TRUNK.
    system_id: "003F"
    connect_tone: "105.88"
    control_channels:
      1: 186
      2: 604
    group:
      fleet_number: "600"
      size_code: M
      unit_number: "0D5"
      subfleet: "A"
      failsoft: "80"
  - system_type: LTR TRUNK.
    block_decode_time: 30
    data_rate: -2
    repeater_channels:
      1: {fcc_code: 592, network: ENABLE}
      4: {fcc_code: 639, network: DISABLE}
    group:
      home_channel: 4
      tx_id: 250
      rx1_id: 1
      group_type: NETWORK
)";

TEST(CodeplugImport, TheValidDocumentIsTaken) {
    const auto im = codeplug::import_document(valid_document, nullptr, Format::yaml);
    for (const auto& p : im.problems) ADD_FAILURE() << codeplug::problem_line("doc", p);
    EXPECT_EQ(im.finding.fault, check::Fault::none);
    // The tone is stored as its place in the CTCSS list, where 71.9 is the third; 67.0 comes
    // before it.
    EXPECT_EQ(im.data.groups[1].tx_tone(), 3);  // 71.9, though written as a number
    // Stored as the shown rate plus 21: -2 becomes 19.
    EXPECT_EQ(im.data.systems[3].data_rate, 19);
    // The document has no key for this flag: giving a system_id is what sets it.
    EXPECT_EQ(im.data.systems[2].system_id_flag, 1);
}

struct BadValue {
    const char* was;   // a piece of the valid document
    const char* is;    // what it becomes; the fault is told where `is` starts its value
    const char* path;
    const char* message;  // a piece of the line
    const char* where = nullptr;  // where line and column point; else the key or value of `is`
};

// One case per kind of field and rule. Each names the place of the fault and the
// editor's message; none leaves a document that imports.
const BadValue bad_values[] = {
    {"alert_tone: ENABLE", "alert_tone: ON", "common.alert_tone", "takes ENABLE or DISABLE"},
    {"first_digit_delay: 0.5", "first_digit_delay: 0.7", "common.first_digit_delay", "steps of 0.5"},
    {"first_digit_delay: 0.5", "first_digit_delay: 128", "common.first_digit_delay", "0.5 to 127.5"},
    {"first_digit_delay: 0.5", "first_digit_delay: \"0.5\"", "common.first_digit_delay", "expected DISABLE or a number, not a quoted text"},
    {"tx_timeout_time: 1.5", "tx_timeout_time: \"1.5\"", "systems[1].tx_timeout_time", "expected a number, not a quoted text"},
    {"tx_id: 250", "tx_id: \"250\"", "systems[3].group.tx_id", "expected a number, not a quoted text"},
    {"ani_speed: 80/80", "ani_speed: 90/90", "common.ani_speed", "takes 50/50, 80/40"},
    {"ani_code: \"1234\"", "ani_code: \"12A4\"", "common.ani_code", "Invalid ANI Code / ANI code should only contain 0-9, *, #, P"},
    {"ani_code: \"1234\"", "ani_code: \"12 34\"", "common.ani_code", "the radio would end the code at the blank (12 34 would read back as 12)"},
    {"ani_code: \"1234\"", "ani_code: \"12345678901234567\"", "common.ani_code", "at most 16 characters"},
    {"tx_timeout_time: 1.5", "tx_timeout_time: 0", "systems[1].tx_timeout_time", "0.5 to 127.5"},
    {"monitor: ENABLE", "monitor: [ENABLE]", "systems[1].monitor", "expected a single value, not a list"},
    {"fcc_channel_number: 612", "fcc_channel_number: 603", "systems[1].group.fcc_channel_number",
     "Invalid FCC Code / FCC Code must be within the / range  [1-602,604-830]"},
    {"fcc_channel_number: 612", "fcc_channel_number: \"612\"", "systems[1].group.fcc_channel_number", "expected a number"},
    {"rx_tone_type: CTCSS", "rx_tone_type: PL", "systems[1].group.rx_tone_type", "NO TONE, CTCSS, DCS or DCS INVERT"},
    {"rx_tone: \"67.0\"", "rx_tone: \"67.5\"", "systems[1].group.rx_tone", "is not one of the CTCSS tones"},
    {"tx_tone_type: CTCSS\n      tx_tone: 71.9", "tx_tone_type: DCS\n      tx_tone: 23", "systems[1].group.tx_tone_type",
     "both NO TONE, both CTCSS or both DCS", "DCS"},
    {"squelch_tail_elimination: DISABLE\n      ani_transmit_sequence: PTT ON", "squelch_tail_elimination: ENABLE\n      ani_transmit_sequence: PTT ON\n      rx_tone_type: DCS",
     "systems[1].group.rx_tone_type", "duplicate key, first given at line 16"},
    {"ani_transmit_sequence: PTT ON", "ani_transmit_sequence: PTT", "systems[1].group.ani_transmit_sequence", "ANI OFF, PTT ON, PTT OFF or PTT ON/OFF"},
    {"system_id: \"003F\"", "system_id: \"0040\"", "systems[2].system_id", "Invalid System ID / 2-last-digit must be in the range [00..3F]"},
    {"system_id: \"003F\"", "system_id: \"3G\"", "systems[2].system_id", "hexadecimal digits"},
    {"connect_tone: \"105.88\"", "connect_tone: \"100.0\"", "systems[2].connect_tone", "takes 76.6, 83.72"},
    {"1: 186", "1: 603", "systems[2].control_channels.1", "Control ID range: 1-602,604-830"},
    {"2: 604", "11: 604", "systems[2].control_channels.11", "takes channels 1 to 10"},
    {"fleet_number: \"600\"", "fleet_number: \"300\"", "systems[2].group.fleet_number",
     "In Motorola Group, with fleet type M: /  1st fleet number must be 0, 2, 4 or 6"},
    {"size_code: M", "size_code: L", "systems[2].group.size_code", "takes A, B, C"},
    {"unit_number: \"0D5\"", "unit_number: \"XYZ\"", "systems[2].group.unit_number", "up to 3 hexadecimal digits"},
    {"subfleet: \"A\"", "subfleet: \"AB\"", "systems[2].group.subfleet", "one hexadecimal digit"},
    {"failsoft: \"80\"", "failsoft: \"641\"", "systems[2].group.failsoft", "Invalid Failsoft Code / Range of failsoft is : 1-602 / or extended 604-830"},
    {"failsoft: \"80\"", "failsof: \"80\"", "systems[2].group.failsof", "unknown key, did you mean \"failsoft\"?"},
    {"    block_decode_time: 30", "    block_decode_time: 61", "systems[3].block_decode_time", "takes 0 to 60"},
    {"data_rate: -2", "data_rate: +21", "systems[3].data_rate", "takes -20 to 20"},
    {"    block_decode_time: 30", "    monitor: ENABLE", "systems[3].monitor", "is not a field of a LTR TRUNK. system"},
    {"1: {fcc_code: 592, network: ENABLE}", "1: {fcc_code: 831, network: ENABLE}", "systems[3].repeater_channels.1.fcc_code",
     "Invalid Repeater ID, / Repeater ID range: 1-602,604-830", "831"},
    {"home_channel: 4", "home_channel: 21", "systems[3].group.home_channel", "takes NONE or 1 to 20"},
    {"home_channel: 4", "home_channel: \"1\"", "systems[3].group.home_channel", "expected a number, not a quoted text"},
    {"home_channel: 4", "home_channel: NONE", "systems[3].group.home_channel", "a programmed Repeater Channel"},
    {"first_digit_delay: 0.5", "first_digit_delay: 0", "common.first_digit_delay", "takes DISABLE or 0.5 to 127.5"},
    {"first_digit_delay: 0.5", "first_digit_delay: 1e", "common.first_digit_delay", "steps of 0.5"},
    {"    block_decode_time: 30", "    block_decode_time: 30.5", "systems[3].block_decode_time", "expected a number"},
    {"1: 186", "1: \"186\"", "systems[2].control_channels.1", "expected a number, not a quoted text"},
    {"connect_tone: \"105.88\"", "connect_tone: \"105.8\"", "systems[2].connect_tone", "takes 76.6, 83.72"},
    {"home_channel: 4", "home_channel: 2", "systems[3].group.home_channel",
     "Home Channel of LTR group must be / a programmed Repeater Channel"},
    {"tx_id: 250", "tx_id: 251", "systems[3].group.tx_id", "Invalid ID Code / ID Code must be within the / range  [1-250]"},
    {"tx_id: 250", "tx_id: 0", "systems[3].group.tx_id", "range  [1-250]"},
    {"group_type: NETWORK", "group_type: DISPATCH", "systems[3].group.group_type", "Group type must be Network"},
    {"rx1_id: 1", "rx1_id: ~", "systems[3].group.rx1_id", "Blank group is not allowed / Please enter RX ID"},
    {"format: kt730r-codeplug/1", "format: kt730r-codeplug/2", "format", "another version of the format"},
    {"- system_type: LTR TRUNK.", "- system_type: LTR", "systems[3].system_type", "CONVENTIONAL, MOTOROLA TRUNK. or LTR TRUNK."},
    {"  alert_tone: ENABLE", "  alert_tone: {a: 1}", "common.alert_tone", "expected a single value, not a map", "{a"},
    {"    group:\n      home_channel: 4\n      tx_id: 250\n      rx1_id: 1\n      group_type: NETWORK\n", "    group: 5\n",
     "systems[3].group", "expected a map of keys", "5"},
    {"  alert_tone: ENABLE", "  alert_tone: !!str ENABLE", "common.alert_tone", "a tag"},
    {"  ani_code: \"1234\"", "  ani_code: \"1234", "", "not valid YAML"},
};

TEST(CodeplugImport, EveryBadValueIsToldAtItsPlaceWithTheEditorsMessage) {
    for (const BadValue& c : bad_values) {
        SCOPED_TRACE(c.is);
        std::string doc = valid_document;
        // The position of the edit is kept, because the searches below start from it and so cannot
        // find the same text in an earlier system.
        const std::size_t at = doc.find(c.was);
        ASSERT_NE(at, std::string::npos);
        doc.replace(at, std::string(c.was).size(), c.is);
        const auto im = codeplug::import_document(doc, nullptr, Format::yaml);
        ASSERT_FALSE(im.problems.empty()) << doc;
        // Only the first problem is compared. One edit can cause more than one, but the first must
        // be the fault itself.
        const codeplug::Problem& p = im.problems.front();
        const std::string line = codeplug::problem_line("doc", p);
        EXPECT_EQ(p.path, c.path) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        // The line and column are those of the value (or the key) where `is` stands.
        if (std::string(c.message) == "not valid YAML") continue;
        if (c.where) {
            const std::size_t w = doc.find(c.where, at);
            // The search for the line break gives npos on the first line, and npos plus 1 wraps to
            // 0, the start of the text, so that line needs no case of its own.
            const std::size_t start = doc.rfind('\n', w) + 1;
            // Lines and columns count from 1: the line is the number of line breaks before the
            // place plus 1, the column the distance from the line's start plus 1.
            EXPECT_EQ(p.line, 1 + std::count(doc.begin(), doc.begin() + static_cast<long>(w), '\n')) << line;
            EXPECT_EQ(p.column, static_cast<int>(w - start) + 1) << line;
            continue;
        }
        const std::string is(c.is);
        const std::size_t last = is.rfind('\n');
        // For a replacement of several lines the fault is expected on its last one, as with the
        // duplicate rx_tone_type. A replacement that ends in a line break would leave this empty
        // and its column unchecked, so such a case has to give where.
        const std::string last_piece = last == std::string::npos ? is : is.substr(last + 1);
        const std::size_t piece_at = doc.find(last_piece, at);
        const int want_line = 1 + static_cast<int>(std::count(doc.begin(), doc.begin() + static_cast<long>(piece_at), '\n'));
        EXPECT_EQ(p.line, want_line) << line;
        const std::size_t line_start = doc.rfind('\n', piece_at) + 1;
        const std::size_t colon = last_piece.find(": ");
        // Example with "alert_tone: ON", which stands after two blanks: piece_at is 2 past the
        // line's start, so the key is at column 3, and with the colon at 10 the value is at 2 + 1
        // + 12 = 15.
        const int key_col = static_cast<int>(piece_at - line_start) + 1 + static_cast<int>(last_piece.find_first_not_of(' '));
        const int value_col = static_cast<int>(piece_at - line_start) + 1 + static_cast<int>(colon + 2);
        // Either column is accepted, because some faults belong to the key, such as an unknown or
        // duplicate one, and others to the value.
        EXPECT_TRUE(p.column == key_col || p.column == value_col || colon == std::string::npos) << line;
    }
}

// A number is a number however JSON or YAML writes it; a fraction in a field of whole
// numbers is still refused (bad_values).
TEST(CodeplugImport, NumbersAreTakenInEveryNotationOfJsonAndYaml) {
    struct Case {
        const char* was;
        const char* is;
        // A plain function pointer is enough, since the lambdas capture nothing. Each returns the
        // stored word, so the case checks the number after conversion and not its text.
        int16_t (*stored)(const data::ProgrammingData&);
        int want;
    };
    // Times are stored in half seconds: 1e1 is 10 and gives 20, 5E-1 gives 1, .5e+2 is 50 and
    // gives 100, and 15e-1 is 1.5 and gives 3. The area case checks two fields in one number: area
    // 1 times 100 plus a decode time of 30 is 130.
    const Case cases[] = {
        {"first_digit_delay: 0.5", "first_digit_delay: 1e1", [](const data::ProgrammingData& d) { return d.common.first_digit_delay; }, 20},
        {"first_digit_delay: 0.5", "first_digit_delay: 5E-1", [](const data::ProgrammingData& d) { return d.common.first_digit_delay; }, 1},
        {"first_digit_delay: 0.5", "first_digit_delay: .5e+2", [](const data::ProgrammingData& d) { return d.common.first_digit_delay; }, 100},
        {"tx_timeout_time: 1.5", "tx_timeout_time: 15e-1", [](const data::ProgrammingData& d) { return d.systems[1].tx_timeout_time; }, 3},
        {"    block_decode_time: 30", "    area: 1.0\n    block_decode_time: 3e1",
         [](const data::ProgrammingData& d) { return static_cast<int16_t>(d.systems[3].area * 100 + d.systems[3].monitor_or_decode_time); }, 130},
        {"fcc_channel_number: 612", "fcc_channel_number: 6.12e2", [](const data::ProgrammingData& d) { return d.groups[1].fcc_channel(); }, 612},
        {"home_channel: 4", "home_channel: 4.0", [](const data::ProgrammingData& d) { return d.groups[3].home_channel(); }, 4},
        {"1: 186", "1: 1.86E2", [](const data::ProgrammingData& d) { return d.systems[2].channel_code[1]; }, 186},
        {"tx_tone: 71.9", "tx_tone: 7.19e1", [](const data::ProgrammingData& d) { return d.groups[1].tx_tone(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.is);
        std::string doc = valid_document;
        const std::size_t at = doc.find(c.was);
        ASSERT_NE(at, std::string::npos);
        doc.replace(at, std::string(c.was).size(), c.is);
        const auto im = codeplug::import_document(doc, nullptr, Format::yaml);
        for (const auto& p : im.problems) ADD_FAILURE() << codeplug::problem_line("doc", p);
        EXPECT_EQ(c.stored(im.data), c.want);
    }
}

// What the radio does not keep as written is told once for each such value, and a value
// told is one a program and a read of the radio's memory image do change.
TEST(CodeplugReadBack, EveryValueTheRadioChangesIsToldAndNoOther) {
    struct Case {
        const char* id;
        bool timer;
        int16_t time;
        std::vector<std::string> told;  // the paths, with what reads back
    };
    // A stored time of 1 is 0.5, which is also what reads back with the timer off, so the third
    // case tells of the ID alone. "2E" is told though its two digits are kept, because it comes
    // back as four. The last case has both changes, with the ID first.
    const Case cases[] = {
        {"003F", true, 3, {}},
        {"8B2E", true, 3, {"systems[1].system_id: \"8B2E\" the radio keeps the last two digits of a System ID: it reads back as 002E"}},
        {"2E", false, 1, {"systems[1].system_id: \"2E\" the radio keeps the last two digits of a System ID: it reads back as 002E"}},
        {"", true, 3, {"systems[1].system_id: \"\" the radio keeps the last two digits of a System ID: it reads back as 0000"}},
        {"002E", false, 4,
         {"systems[1].tx_timeout_time: \"2.0\" the radio keeps no TX time-out time while the timer is off: it reads back as 0.5"}},
        {"FF2E", false, 5, {"systems[1].system_id: \"FF2E\" the radio keeps the last two digits of a System ID: it reads back as 002E",
                            "systems[1].tx_timeout_time: \"2.5\" the radio keeps no TX time-out time while the timer is off: it reads back as 0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        data::ProgrammingData pd = files::fresh_start(files::FreshStart::import_blank);
        pd.common.system_count = 1;
        data::SystemRecord& s = pd.systems[1];
        s.system_type = data::motorola;
        s.system_id = c.id;
        // Marks the ID as present, so that even the empty one is looked at as a value the radio
        // would change.
        s.system_id_flag = 1;
        s.tx_timeout_enabled = c.timer ? 1 : 0;
        s.tx_timeout_time = c.time;
        std::vector<std::string> told;
        // The data has no document behind it, so the line starts with just "doc: ". Those five
        // characters are cut off to leave the path and the text.
        for (const codeplug::Problem& p : codeplug::read_back_changes(pd)) told.push_back(codeplug::problem_line("doc", p).substr(5));
        EXPECT_EQ(told, c.told);
        // The radio's own round trip: what it is sent, read back.
        data::ProgrammingData back = pd;
        back.common.system_count = 0;  // the directory's decode counts the system
        // back starts as a copy of pd, so a word that neither decode sets stays equal and counts
        // as unchanged. The directory entry comes first, because it counts the system that the
        // second decode fills.
        ASSERT_TRUE(radio_link::image::decode_directory_entry(radio_link::image::encode_directory_entry(pd, 1), back, 1));
        ASSERT_TRUE(radio_link::image::decode_motorola_system(radio_link::image::encode_motorola_system(pd, 1), back, 1));
        const bool id_changes = back.systems[1].system_id.trimmed() != s.system_id.trimmed();
        const bool time_changes = back.systems[1].tx_timeout_time != s.tx_timeout_time;
        // Adds the two comparisons as 0 or 1 each: the number of warnings must equal the number of
        // values that really changed, so one too many fails as well as one too few.
        EXPECT_EQ(id_changes + time_changes, static_cast<int>(told.size()));
        codeplug::Imported again = codeplug::import_document(codeplug::export_document(back, Format::yaml), nullptr, Format::yaml);
        // After one pass through the radio the values are in the form it keeps, so a second export
        // and import has nothing more to tell.
        EXPECT_TRUE(again.read_back.empty()) << "what a read gives reads back as it is";
    }
}

// A warning of a document is told where the document gave the value.
TEST(CodeplugReadBack, AnImportTellsTheChangeAtTheValue) {
    std::string doc = valid_document;
    // The quotes are part of the six characters replaced, so the text keeps its length and the
    // search cannot hit the digits somewhere else.
    doc.replace(doc.find("\"003F\""), 6, "\"8B2E\"");
    const auto im = codeplug::import_document(doc, nullptr, Format::yaml);
    ASSERT_TRUE(im.problems.empty());
    ASSERT_EQ(im.read_back.size(), 3u);  // the ID; the time of the systems whose timer is off
    const codeplug::Problem& id = im.read_back[0];
    EXPECT_EQ(id.path, "systems[2].system_id");
    const std::size_t at = doc.find("\"8B2E\"");
    EXPECT_EQ(id.line, 1 + std::count(doc.begin(), doc.begin() + static_cast<long>(at), '\n'));
    // No 1 is added here, unlike above: the distance is measured from the line break itself, which
    // stands one character before column 1.
    EXPECT_EQ(id.column, static_cast<int>(at - doc.rfind('\n', at)));
}

TEST(CodeplugImport, JsonIsHeldToJsonAndToTheSameRules) {
    // The JSON text is made from the valid document by an export, so the pieces to replace have to
    // match the exporter's spacing and key order. The assertion on their place fails if that
    // layout changes.
    const data::ProgrammingData pd = codeplug::import_document(valid_document, nullptr, Format::yaml).data;
    const std::string json = codeplug::export_document(pd, Format::json);
    struct Case {
        const char* was;
        const char* is;
        const char* expect;
    };
    // The single-quoted key is valid YAML and must still fail as JSON, which shows that the format
    // given is enforced. The other cases hold JSON's own types to the rules of the fields: a
    // quoted number, a bare true and a number where a string belongs.
    const Case cases[] = {
        {"\"tx_id\": 250", "\"tx_id\": \"250\"", "systems[3].group.tx_id: \"250\" expected a number"},
        {"\"alert_tone\": \"ENABLE\"", "\"alert_tone\": true", "common.alert_tone: \"true\" takes ENABLE or DISABLE"},
        {"\"ani_code\": \"1234\"", "\"ani_code\": 1234", "common.ani_code: \"1234\" expected a string"},
        {"\"alert_tone\": \"ENABLE\"", "'alert_tone': 'ENABLE'", "not valid JSON"},
        {"\"alert_tone\": \"ENABLE\",", "\"alert_tone\": \"ENABLE\", \"alert_tone\": \"ENABLE\",", "duplicate key"},
        {"\"size_code\": \"M\"", "\"size_cod\": \"M\"", "unknown key, did you mean \"size_code\"?"},
        {"\"tx_id\": 250", "\"tx_id\": -88E666666", "not valid JSON: a number out of range: -88E666666"},
    };
    // The unedited document has to pass first, so that each refusal below can only come from its
    // edit.
    EXPECT_TRUE(codeplug::import_document(json, nullptr, Format::json).problems.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.is);
        std::string doc = json;
        const std::size_t at = doc.find(c.was);
        ASSERT_NE(at, std::string::npos) << c.was;
        doc.replace(at, std::string(c.was).size(), c.is);
        const auto im = codeplug::import_document(doc, nullptr, Format::json);
        ASSERT_FALSE(im.problems.empty());
        const std::string line = codeplug::problem_line("f.json", im.problems.front());
        EXPECT_NE(line.find(c.expect), std::string::npos) << line;
        EXPECT_GT(im.problems.front().line, 1) << line;
    }
}

// A value that is only a comment is taken as the empty value it is, with a warning; a
// comment after a key whose value follows on the next lines is no value at all.
TEST(CodeplugImport, AValueThatIsOnlyACommentWarns) {
    struct Case {
        const char* doc;
        const char* warning;  // empty: none
    };
    // The column is that of the # sign: after two blanks, ani_code, a colon and a blank it is 13,
    // and with quotes and three blanks it is 17. An empty value without a comment, quoted or not,
    // gives no warning.
    const Case cases[] = {
        {"common:\n  ani_code: #5001\n", "d:2:13: common.ani_code: # starts a comment, so the value is empty; write \"#5001\" in quotes if that is the value"},
        {"common:\n  \"ani_code\":   #5001  \n", "d:2:17: common.ani_code: # starts a comment"},
        {"systems:\n  - system_type: MOTOROLA TRUNK.\n    control_channels:\n      1: #186\n",
         "d:4:10: systems[1].control_channels.1: # starts a comment, so the value is empty; write \"#186\""},
        {"common: # the common data\n  ani_code: \"#5001\" # quoted\n", ""},
        {"common:\n  ani_code: \"\"\n", ""},
        {"common:\n  ani_code:\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        const auto im = codeplug::import_document(c.doc, nullptr, Format::yaml);
        // A warning does not refuse the document: the value is taken as empty and problems stays
        // empty.
        EXPECT_TRUE(im.problems.empty());
        if (!*c.warning) {
            EXPECT_TRUE(im.warnings.empty());
            continue;
        }
        ASSERT_EQ(im.warnings.size(), 1u);
        const std::string line = codeplug::problem_line("d", im.warnings[0]);
        // rfind with position 0 can match only at the start, so this tests for a prefix, and a
        // case may give just the beginning of its line.
        EXPECT_EQ(line.rfind(c.warning, 0), 0u) << line;
    }
    std::string doc = valid_document;
    // This comment follows a key whose map starts on the next line, so the value is not empty and
    // there is nothing to warn of. The 11 characters are four blanks, "group:" and the line break.
    doc.replace(doc.find("    group:\n"), 11, "    group: # the group\n");
    EXPECT_TRUE(codeplug::import_document(doc, nullptr, Format::yaml).warnings.empty());
}

TEST(CodeplugImport, MoreThanTenSystemsAreRefused) {
    std::string doc = "systems:\n";
    for (int i = 0; i < 11; ++i) doc += "  - {system_type: CONVENTIONAL, group: {fcc_channel_number: 7}}\n";
    const auto im = codeplug::import_document(doc, nullptr, Format::yaml);
    ASSERT_EQ(im.problems.size(), 1u);
    EXPECT_EQ(codeplug::problem_line("d", im.problems[0]), "d:12:5: systems[11]: a KT730R holds at most 10 systems");
}

}  // namespace

// A file that is not one codeplug is refused whole: nothing of it is dropped or guessed.
TEST(CodeplugImport, AnythingButOneDocumentIsRefused) {
    struct Case {
        const char* doc;
        const char* line;
    };
    // A line gives just the start of what is expected, which leaves the rest of the wording free.
    // Something still open where the input ends is told where it opens, not at the end: for
    // ani_code with an open quote that is column 13, and 19 when a tag stands before the quote.
    const Case cases[] = {
        {"", "d:1:1: the document is empty"},
        {"# only a comment\n", "d:1:1: the document is empty"},
        {"---\n", "d:1:1: the document is empty"},
        {"~\n", "d:1:1: the document is empty"},
        // Told at the --- that opens the second one.
        {"common: {alert_tone: DISABLE}\n---\ncommon: {alert_tone: ENABLE}\n", "d:2:1: a second document"},
        {"common: {alert_tone: DISABLE}\n...\n---\n{}\n", "d:3:1: a second document"},
        // A stray flow comma, which yaml-cpp's LoadAll reads as empty documents without end.
        {",", "d:1:1: not valid YAML: ','"},
        {"common: {alert_tone: DISABLE}\n,\n", "d:2:1: not valid YAML"},
        // Cut off: a quote or a flow still open where the input ends, told where it opens.
        {"format: kt730r-codeplug/1\ncommon:\n  ani_code: \"5001\n", "d:3:13: not valid YAML: the input ends before the quote opened here is closed"},
        {"format: kt730r-codeplug/1\ncommon:\n  ani_code: \"5001", "d:3:13: not valid YAML: the input ends before the quote"},
        {"common:\n  ani_code: '50''01\n", "d:2:13: not valid YAML: the input ends before the quote"},
        {"common:\n  ani_code: !!str \"5001\n", "d:2:19: not valid YAML: the input ends before the quote"},
        {"common:\n  ani_code: \"50\\\"\n", "d:2:13: not valid YAML: the input ends before the quote"},
        {"common: {ani_code: '5001\n", "d:1:20: not valid YAML: the input ends before the quote"},
        {"systems: [{system_type: CONVENTIONAL}\n", "d:1:10: not valid YAML: the input ends before the '[' opened here is closed"},
        {"systems:\n  - {system_type: CONVENTIONAL,\n", "d:2:5: not valid YAML: the input ends before the '{'"},
        // Tabs, nesting and merge keys, each in words a person can act on.
        {"common:\n\tani_code: \"1\"\n", "d:2:1: not valid YAML: tabs cannot indent YAML; use spaces"},
        {"common:\n  alert_tone: ENABLE\n  \tani_code: \"1\"\n", "d:3:3: not valid YAML: tabs cannot indent YAML; use spaces"},
        {"systems:\n  - system_type: CONVENTIONAL\n\t- system_type: CONVENTIONAL\n", "d:3:1: not valid YAML: tabs cannot indent"},
        {"common: [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         "d:2:1: nested too deeply for a codeplug"},
        {"common:\n  <<: {alert_tone: ENABLE}\n  ani_code: \"1\"\n", "d:2:3: common.<<: merge keys are not supported"},
        {"systems:\n  - &s {system_type: CONVENTIONAL, group: {fcc_channel_number: 7}}\n  - <<: *s\n    monitor: ENABLE\n",
         "d:3:5: systems[2].<<: merge keys are not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        const auto im = codeplug::import_document(c.doc, nullptr, Format::yaml);
        // Exactly one problem is wanted, so a broken document must not bring further complaints
        // about the fields that were read before the fault.
        ASSERT_EQ(im.problems.size(), 1u);
        EXPECT_EQ(codeplug::problem_line("d", im.problems[0]).rfind(c.line, 0), 0u) << codeplug::problem_line("d", im.problems[0]);
    }
    // The brackets are also left open, but the depth is what must be told. This holds the limit
    // against far deeper input than the case in the table.
    const auto deep = codeplug::import_document(std::string("common: ") + std::string(3000, '['), nullptr, Format::yaml);
    ASSERT_EQ(deep.problems.size(), 1u);
    EXPECT_EQ(deep.problems[0].message, "nested too deeply for a codeplug");
    // What stays valid: a block scalar that ends with the input, a closed quote with an
    // escaped one inside, a tab after the indentation.
    for (const char* doc : {"common:\n  ani_code: |-\n    5001", "common:\n  ani_code: \"50\\\"01\"\n  alert_tone: ENABLE\n",
                            "common:\n  ani_code: '50''01'", "common:\n  alert_tone:\tENABLE\n", "common: {ani_code: \"5001\"}"}) {
        SCOPED_TRACE(doc);
        const auto im = codeplug::import_document(doc, nullptr, Format::yaml);
        // Fails when a document is taken but its ANI code has been lost. Documents with ENABLE are
        // left out because one of them gives no code at all. A refusal passes here, since the code
        // 50"01 holds a quote that no ANI code may contain.
        ASSERT_FALSE(im.problems.empty() && im.data.common.ani_code.trimmed().empty() && std::string(doc).find("ENABLE") == std::string::npos);
        // Other problems are allowed, as these documents are chosen for their syntax and not for
        // their values. Only a complaint about the YAML itself counts as a failure.
        for (const auto& p : im.problems)
            EXPECT_EQ(p.message.find("not valid YAML"), std::string::npos) << codeplug::problem_line("d", p);
    }
    // With a base, an empty document changes nothing (above); a second one is still refused.
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::import_blank);
    // Index 4 is the first case with a second document. A case added in front of it would make
    // this line test something else.
    EXPECT_FALSE(codeplug::import_document(cases[4].doc, &base, Format::yaml).problems.empty());
}

namespace {

// The whole of an import in one call: the format by the document's name, the output's kind
// by its name, nothing to write when the document or the data check refuses.
TEST(CodeplugImportForOutput, WritesWhatTheOutputNamesOnlyWhenTaken) {
    const std::string conventional = "systems: [{system_type: CONVENTIONAL, group: {fcc_channel_number: 7}}]";
    // Imported once here to build the expected output. The document passes the data check as well,
    // so the cases that use it differ just in the names they give.
    const data::ProgrammingData taken = codeplug::import_document(conventional, nullptr, Format::yaml).data;
    struct Case {
        const char* what;
        std::string text, name;
        // No value means that no output was named, and the data file format is then expected.
        // Otherwise the ending of the name decides between data file, JSON and YAML.
        std::optional<std::string> output;
        // An empty list stands for a refusal, where there must be nothing to write.
        std::vector<std::string> pieces;
    };
    // The last two cases are refused at different stages. The ANI speed 99 is a problem of the
    // document, while the Motorola system without channels is a valid document that the data check
    // turns down.
    const Case cases[] = {
        {"no output: the data file", conventional, "doc.yaml", std::nullopt, files::serialise_data_pieces(taken)},
        {"a .dat output", conventional, "doc.yaml", "out.dat", files::serialise_data_pieces(taken)},
        {"a .json output", conventional, "doc.yaml", "out.json", {codeplug::export_document(taken, Format::json)}},
        {"a .yml output", conventional, "-", "out.yml", {codeplug::export_document(taken, Format::yaml)}},
        {"a JSON document by its name", "{\"systems\": [{\"system_type\": \"CONVENTIONAL\", \"group\": "
                                        "{\"fcc_channel_number\": 7}}]}",
         "doc.json", std::nullopt, files::serialise_data_pieces(taken)},
        {"a value no editor takes", "common: {ani_speed: 99}", "doc.yaml", "out.dat", {}},
        {"the data check refuses", "systems: [{system_type: MOTOROLA TRUNK.}]", "doc.yaml", "out.dat", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const codeplug::ImportRun run = codeplug::import_for_output(c.text, c.name, nullptr, c.output);
        EXPECT_EQ(run.pieces, c.pieces);
        // Ties the two results together in both directions: no pieces without a reason given, and
        // no pieces written when there is one. A caller can therefore take an empty list as the
        // sign of a refusal.
        EXPECT_EQ(run.pieces.empty(), !run.problems.empty() || run.finding.fault != check::Fault::none);
    }
}

}  // namespace
