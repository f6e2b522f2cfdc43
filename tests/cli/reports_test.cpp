// check, show and diff on data files: their output, their messages and exit statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "files/fresh_start.hpp"
#include "check/data_check.hpp"
#include "cli/cli_run.hpp"
#include "cli/commands.hpp"
#include "files/file_format.hpp"
#include "files/temp_dir.hpp"
#include "jobs/job.hpp"
#include "print/report_lines.hpp"

namespace {

const std::string samples = KT_SAMPLES_DIR;

std::string sample_text(const std::string& name) { return testing_files::slurp(samples + "/" + name); }

// EXPECT is used because GoogleTest's ASSERT macros cannot stand in a function that returns a
// value. A sample that fails to parse therefore marks the test as failed, and the test still runs
// on with whatever is in pd.
data::ProgrammingData sample(const std::string& name) {
    data::ProgrammingData pd;
    EXPECT_EQ(files::parse_data(sample_text(name), pd), platform::FileCondition::ok);
    return pd;
}

class Reports : public ::testing::Test {
protected:
    // A data file in the temporary directory, made from a sample and a change.
    std::string file(const std::string& name, data::ProgrammingData pd) {
        testing_files::spit(dir.file(name), files::serialise_data(pd));
        return dir.file(name);
    }
    testing_files::TempDir dir;
};

TEST_F(Reports, CheckRefusesWithTheSystemAndTheCheckOwnMessageOnOneLine) {
    data::ProgrammingData blank_ltr = sample("FLEET42.dat");
    int ltr = 0;
    for (int s = 1; s <= 10 && !ltr; ++s)
        if (blank_ltr.systems[s].system_type == data::ltr) ltr = s;
    // Systems count from 1, so 0 means that no LTR system was found. Stopping here keeps the next
    // line from blanking slot 0, which would leave the check nothing to refuse.
    ASSERT_GT(ltr, 0);
    blank_ltr.systems[ltr].channel_code.fill(0);
    data::ProgrammingData blank_group = sample("FLEET42.dat");
    blank_group.groups[10] = data::GroupRecord{};
    // The type is fixed as well as the group, so the message expected below does not depend on
    // what the sample happens to hold in slot 10.
    blank_group.systems[10].system_type = data::conventional;

    struct Case {
        std::string path;
        int status;
        std::string err;
    } cases[] = {
        {samples + "/FLEET42.dat", 0, ""},
        {samples + "/STARTUP.dat", 0, ""},
        {file("ltr.dat", blank_ltr), 3,
         "ltr.dat: system " + std::to_string(ltr) + ": Blank system is not allowed / Please enter Repeater channel\n"},
        {file("group.dat", blank_group), 3, "group.dat: system 10: System 10 cannot contain blank group\n"},
    };
    // Status 3 means the file was read but its data is refused, while a file that cannot be used
    // gives 2 (next test). Standard output stays empty in both, and an accepted file prints
    // nothing on stderr either.
    for (const Case& c : cases) {
        const cli_test::Run r = cli_test::run({"check", c.path});
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.out, "") << c.path;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            // Only the two ends are compared, because the temporary directory's path stands
            // between them and is not known beforehand. The newline in c.err makes the message the
            // last thing written.
            EXPECT_TRUE(r.err.starts_with("kt730r: ") && r.err.ends_with(c.err)) << r.err;
        }
    }
}

TEST_F(Reports, AnInputFileThatIsNoDataFileIsAUsageErrorNamingTheFile) {
    const std::string whole = sample_text("FLEET7.dat");
    // Half of a real file still begins like a data file, so it has to be told as damaged. The next
    // file fails on its first words and is told as no data file.
    testing_files::spit(dir.file("truncated.dat"), whole.substr(0, whole.size() / 2));
    testing_files::spit(dir.file("other.dat"), "SOMETHING ELSE\r\n");
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.file("missing.dat"), "no such file"},
        {dir.file("truncated.dat"), "damaged data file"},
        {dir.file("other.dat"), "not a data file"},
        {dir.path().string(), "is a directory"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"check", "show"}) {
            const cli_test::Run r = cli_test::run({command, c.path});
            EXPECT_EQ(r.status, 2) << command << " " << c.path;
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(c.path + ": " + c.reason), std::string::npos) << r.err;
        }
        // The good file comes first, so the status 2 must come from the second argument. It also
        // keeps this case apart from status 1, which diff gives for two readable files that
        // differ.
        const cli_test::Run r = cli_test::run({"diff", samples + "/FLEET7.dat", c.path});
        EXPECT_EQ(r.status, 2) << c.path;
    }
}

TEST_F(Reports, ShowIsThePrintoutAsPlainTextWithTheTitle) {
    const cli_test::Run r = cli_test::run({"show", samples + "/FLEET7.dat", "--title", "  fleet seven  "});
    ASSERT_EQ(r.status, 0) << r.err;
    // The printer's report, line for line, with LF instead of CR LF.
    std::string expected;
    // The expected text is built from the same report steps with the title already trimmed and in
    // capitals, so this compares how the command renders and cleans the title, not the layout. The
    // form-feed check below can hold only if a page break comes as a line step of its own.
    for (const auto& step : print::programming_data_report(sample("FLEET7.dat"), "", "FLEET SEVEN"))
        if (step.kind == print::ReportStep::line) expected += step.text + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    EXPECT_NE(r.out.find("\n                  FLEET SEVEN\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n\f\n"), std::string::npos);  // page breaks as form-feed lines
}

TEST_F(Reports, ShowTakesTheFileNameAsTitleAndKeepsControlCharactersFromThePrinter) {
    data::ProgrammingData pd = sample("FLEET7.dat");
    pd.common.ani_code = std::string("12\x1b" "E34\a\x9b" "2J");
    const cli_test::Run r = cli_test::run({"show", file("odd.dat", pd)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n                  ODD.DAT\n"), std::string::npos);
    EXPECT_NE(r.out.find("12?E34??2J"), std::string::npos);
    for (char c : r.out) {
        const auto u = static_cast<unsigned char>(c);
        // Let through are printable ASCII, bytes from A0 up, LF and FF. The cast matters: where
        // char is signed, 9B would be negative and would miss the range 80 to 9F that has to fail
        // here.
        EXPECT_TRUE((u >= 32 && u != 127 && (u < 0x80 || u >= 0xA0)) || c == '\n' || c == '\f') << int(u);
    }
}

// Blanks at the ends go, letters become capitals, control characters are dropped and 40 characters
// are kept. A title with nothing left becomes one blank, not an empty string. The last input is
// "tab", a tab character and "here".
TEST(PrintoutTitle, IsWhatTheTitleDialogWouldGive) {
    EXPECT_EQ(cli::printout_title("  fleet 7 "), "FLEET 7");
    EXPECT_EQ(cli::printout_title(""), " ");
    EXPECT_EQ(cli::printout_title("   "), " ");
    EXPECT_EQ(cli::printout_title(std::string(50, 'a')), std::string(40, 'A'));
    EXPECT_EQ(cli::printout_title("tab\there"), "TABHERE");
}

TEST_F(Reports, DiffPrintsOneLinePerFieldAndExitsOneWhenTheyDiffer) {
    data::ProgrammingData changed = sample("FLEET7.dat");
    // Flipping the value, instead of setting it, makes the files differ whatever the sample holds.
    // The expected line then has to follow the direction: a changed value of 1 reads DISABLE ->
    // ENABLE.
    changed.common.alert_tone = changed.common.alert_tone ? 0 : 1;
    const std::string b = file("b.dat", changed);
    const cli_test::Run same = cli_test::run({"diff", samples + "/FLEET7.dat", samples + "/FLEET7.dat"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    const cli_test::Run r = cli_test::run({"diff", samples + "/FLEET7.dat", b});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, changed.common.alert_tone ? "Common data: Alert Tone DISABLE -> ENABLE\n"
                                               : "Common data: Alert Tone ENABLE -> DISABLE\n");
    const cli_test::Run j = cli_test::run({"diff", samples + "/FLEET7.dat", b, "--json"});
    EXPECT_EQ(j.status, 1);
    EXPECT_TRUE(j.out.starts_with("{\"operation\":\"diff\"")) << j.out;
    EXPECT_NE(j.out.find("\"differences\":[\"Common data: Alert Tone "), std::string::npos) << j.out;
    // One newline in the whole output means the object is a single line with its line end, so a
    // script can read it line by line.
    EXPECT_EQ(std::count(j.out.begin(), j.out.end(), '\n'), 1);
}

TEST(Usage, ErrorsExitTwoWithNothingOnStdout) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"check"}, {"diff", "a"}, {"read"}, {"show", "--x"}}) {
        const cli_test::Run r = cli_test::run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

TEST(FreshData, IsTheStartUpDataWithTheCommonDataOfDefaultDef) {
    testing_files::TempDir dir;
    data::ProgrammingData startup;
    ASSERT_EQ(files::parse_data(testing_files::slurp(samples + "/STARTUP.dat"), startup), platform::FileCondition::ok);
    // No default.def is in the directory yet, so the result must equal STARTUP.dat whole. The same
    // call after the file is written shows what that file alone changes.
    EXPECT_EQ(files::fresh_start(files::FreshStart::run_start, dir.path().string()), startup);
    // The values are told apart by their line: 0 is the alert tone, 1 the failsoft alert, 4 the
    // first digit delay, 7 the ANI speed, and the padded last line the ANI code.
    testing_files::spit(dir.file("default.def"), " 0 \r\n 1 \r\n 4 \r\n 7 \r\n123             \r\n");
    const data::ProgrammingData d = files::fresh_start(files::FreshStart::run_start, dir.path().string());
    EXPECT_EQ(d.common.alert_tone, 0);
    EXPECT_EQ(d.common.failsoft_alert, 1);
    EXPECT_EQ(d.common.first_digit_delay, 4);
    EXPECT_EQ(d.common.ani_speed, 7);
    EXPECT_EQ(d.common.ani_code.trimmed(), "123");
    EXPECT_EQ(d.systems, startup.systems);
}

// The JSON output's strings are valid UTF-8 with no raw control character, whatever the
// bytes: well-formed UTF-8 passes, other bytes are taken as Latin-1 (written as UTF-8, which
// the JSON reads as the same \u00XX), and C0, DEL and C1 are escaped.
TEST(JsonString, EscapesControlsAndNeverGivesInvalidUtf8) {
    struct Case {
        std::string in, out;
    };
    // Inputs with a control byte or NUL give their length, since a plain literal would end at the
    // NUL. The last character of the "caf" case is U+1F4FB, beyond 16 bits, so JSON needs a
    // surrogate pair: less 10000 it is F4FB, whose upper ten bits 3D give d83d and lower ten 0FB
    // give dcfb.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("\x01\x1b[31mX\x7f", 8), "\"\\u0001\\u001b[31mX\\u007f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xbb", "\"caf\\u00e9 \\u20ac \\ud83d\\udcfb\""},  // é € 📻
        {"\xe9\xff", "\"\\u00e9\\u00ff\""},  // Latin-1: é ÿ
        {"\xc3", "\"\\u00c3\""},                                // cut short at the end
        {"\xc3(", "\"\\u00c3(\""},                              // a lead byte without its follower
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                    // overlong '/'
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},          // a surrogate
        {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // above U+10FFFF; C1 escaped
        {"\x80", "\"\\u0080\""},                                // a follower alone
        {"\xc2\x9b[31m", "\"\\u009b[31m\""},                      // C1 CSI, even as UTF-8
    };
    for (const Case& c : cases) {
        const std::string out = cli::json_string(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        // What a reader gets back: every byte that is not UTF-8 as its Latin-1 character.
        EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), cli::utf8_text(c.in)) << c.in;
    }
    // Both kinds in one string: the lone E9 before t becomes C3 A9, while the C3 A9 already there
    // passes unchanged and is not encoded twice.
    EXPECT_EQ(cli::utf8_text("\xe9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
}

// Objects keep their keys in the order given, and every string in them, nested or a key,
// is made UTF-8 before the library sees it (it would throw on the raw byte).
TEST(JsonLine, KeepsTheOrderAndMendsEveryString) {
    // nlohmann reads a braced list as an object when each element is a pair starting with a
    // string, and otherwise as an array, so "differences" is an array. The keys are not in
    // alphabetical order on purpose: the library's default object type would sort them.
    const cli::Json o = {{"port", "/dev/ttyUSB0"},
                         {"serial", cli::text_or_null("")},
                         {"identity", {{"ani_code", "5001"}, {"unit_numbers", {{"3", "10\xe9"}}}}},
                         {"seconds", 1.5},
                         {"differences", {"a", "b\xff"}}};
    EXPECT_EQ(cli::json_line(o), "{\"port\":\"/dev/ttyUSB0\",\"serial\":null,\"identity\":{\"ani_code\":\"5001\","
                                 "\"unit_numbers\":{\"3\":\"10\\u00e9\"}},\"seconds\":1.5,\"differences\":[\"a\",\"b\\u00ff\"]}");
}

}  // namespace
