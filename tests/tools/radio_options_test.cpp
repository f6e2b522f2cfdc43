// The emulated radio's command line: what it takes, what it refuses and in which words,
// and that its help, the README's table and its man page name the options it declares.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/documented_options.hpp"
#include "radio_link/radio_fixture.hpp"
#include "radio/options.hpp"

// POSIX leaves this declaration to the program. run_radio passes it on so that the tool inherits
// the test's environment.
extern char** environ;

namespace {

using radio_tool::Options;
using radio_tool::parse_options;

// Starts from default Options and applies the changes, so a case names just the fields that its
// command line should alter.
Options given(const std::function<void(Options&)>& set) {
    Options o;
    set(o);
    return o;
}

// The whole Options value is compared, so an option that also disturbs an unrelated field fails
// its case, as does a default that is no longer kept. Values may follow as the next argument or
// after an equals sign, and the cases mix both forms.
TEST(RadioOptions, GoodCommandLinesGiveTheirOptions) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        Options want;
    } cases[] = {
        {"link_only", {"--link", "L"}, given([](Options& o) { o.link = "L"; })},
        {"files_with_equals",
         {"--link=L", "--memory=m.img", "--save", "s.img", "--log=r.log"},
         given([](Options& o) {
             o.link = "L";
             o.memory_file = "m.img";
             o.save_file = "s.img";
             o.log_file = "r.log";
         })},
        {"identity_in_either_case_and_0x",
         {"--link", "L", "--id1", "7f", "--id2=0xF1", "--serial", "ABC123"},
         given([](Options& o) {
             // The id bytes take either case and an optional 0x. The serial number's six digits
             // pair up into three bytes in reading order: ABC123 becomes AB, C1, 23.
             o.link = "L";
             o.id1 = 0x7F;
             o.id2 = 0xF1;
             o.serial = std::array<uint8_t, 3>{0xAB, 0xC1, 0x23};
         })},
        {"one_digit_byte", {"--link", "L", "--id1", "5"}, given([](Options& o) { o.link = "L"; o.id1 = 0x05; })},
        {"protection_at_its_lengths",
         {"--link", "L", "--password", "ABCDEFGH", "--message", std::string(23, 'M')},
         given([](Options& o) { o.link = "L"; o.password = "ABCDEFGH"; o.message = std::string(23, 'M'); })},
        {"blank_password", {"--link", "L", "--password", ""}, given([](Options& o) { o.link = "L"; o.password = ""; })},
        {"nak_blocks_add_up",
         {"--link", "L", "--nak-block", "0010", "--nak-block=0x7f0", "--nak-block", "a"},
         given([](Options& o) { o.link = "L"; o.nak_blocks = {0x10, 0x7F0, 0xA}; })},
        {"nak_bytes_add_up",
         {"--link", "L", "--nak-byte", "07C8", "--nak-byte=0x7c0", "--nak-block", "90", "--nak-byte", "7DF"},
         given([](Options& o) { o.link = "L"; o.nak_bytes = {0x7C8, 0x7C0, 0x7DF}; o.nak_blocks = {0x90}; })},
        {"counts_at_their_ends",
         {"--link", "L", "--silent-after", "0", "--late", "600000"},
         given([](Options& o) { o.link = "L"; o.silent_after = 0; o.late_ms = 600000; })},
        {"every_flag",
         {"--unpaced", "--no-echo", "--garble", "--quiet", "--with-parent", "--link", "L"},
         given([](Options& o) {
             o.link = "L";
             o.unpaced = o.no_echo = o.garble = o.quiet = o.with_parent = true;
         })},
        {"script_with_the_cables_options",
         {"--link", "L", "--script", "s.txt", "--memory-dir=d", "--script-loop", "--unpaced", "--late", "5", "--log",
          "r.log", "--no-echo"},
         given([](Options& o) {
             // These options describe the cable or the log and not a single radio, so they stay
             // allowed beside a script. The ones refused with a script are in the next test's
             // cases.
             o.link = "L";
             o.script_file = "s.txt";
             o.memory_dir = "d";
             o.script_loop = o.unpaced = o.no_echo = true;
             o.late_ms = 5;
             o.log_file = "r.log";
         })},
        {"last_of_a_repeated_option_counts",
         {"--link", "A", "--id1", "01", "--link", "B", "--id1", "02", "--quiet", "--quiet"},
         given([](Options& o) { o.link = "B"; o.id1 = 0x02; o.quiet = true; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const radio_tool::Parsed parsed = parse_options(c.args);
        // Error and help are checked before the options, so a refused line shows its message in
        // the failure.
        EXPECT_EQ(parsed.error, "");
        EXPECT_FALSE(parsed.help);
        EXPECT_TRUE(parsed.options == c.want);
    }
}

// The limits are tried just past the values the previous test accepts: 600001 against 600000 for
// --late, 24 characters against 23 for --message, 9 against 8 for --password. The count of twenty
// nines does not fit in 64 bits and must be refused, not wrapped or cut down. The serial number in
// lower case is refused although the id bytes accept it.
TEST(RadioOptions, BadCommandLinesGiveOneLineNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        // Matched as a part of the message, so a case can pin the full wording or just the
        // option's name, as the ones for a missing --link value do.
        std::string want;  // in the message
    } cases[] = {
        {{}, "--link is required"},
        {{"--quiet"}, "--link is required"},
        {{"--link"}, "--link"},
        {{"--link="}, "--link"},
        {{"--link", "L", "--memory", ""}, "--memory: needs a value"},
        {{"--link", "L", "--log"}, "--log"},
        {{"--link", "L", "--id1", "ZZ"}, "--id1: takes up to two hex digits: ZZ"},
        {{"--link", "L", "--id1", "123"}, "--id1: takes up to two hex digits: 123"},
        {{"--link", "L", "--id2=0x"}, "--id2: takes up to two hex digits: 0x"},
        {{"--link", "L", "--serial", "abc123"}, "--serial: takes six upper-case hex digits: abc123"},
        {{"--link", "L", "--serial", "1234567"}, "--serial: takes six upper-case hex digits: 1234567"},
        {{"--link", "L", "--serial", "12345"}, "--serial: takes six upper-case hex digits: 12345"},
        {{"--link", "L", "--password", "ABCDEFGHI"}, "--password: takes up to 8 characters"},
        {{"--link", "L", "--message", std::string(24, 'M')}, "--message: takes up to 23 characters"},
        {{"--link", "L", "--nak-block", "12345"}, "--nak-block: takes up to four hex digits: 12345"},
        {{"--link", "L", "--nak-block", "0010", "--nak-block", "G0"}, "--nak-block: takes up to four hex digits: G0"},
        {{"--link", "L", "--nak-byte", "107C8"}, "--nak-byte: takes up to four hex digits: 107C8"},
        {{"--link", "L", "--silent-after", "-1"}, "--silent-after: takes a count: -1"},
        {{"--link", "L", "--silent-after", "3x"}, "--silent-after: takes a count: 3x"},
        {{"--link", "L", "--silent-after", "99999999999999999999"}, "--silent-after: takes a count"},
        {{"--link", "L", "--late", "600001"}, "--late: takes milliseconds (0 to 600000): 600001"},
        {{"--link", "L", "--late", "1.5"}, "--late: takes milliseconds"},
        {{"--link", "L", "--unpaced=1"}, "option --unpaced takes no value"},
        {{"--link", "L", "--with-parent=yes"}, "option --with-parent takes no value"},
        {{"--link", "L", "--bogus"}, "unknown option '--bogus'"},
        {{"--link", "L", "--bogus=3"}, "unknown option '--bogus'"},
        {{"--link", "L", "-x"}, "unknown option '-x'"},
        {{"--link", "L", "radio.img"}, "unexpected argument 'radio.img'"},
        {{"--link", "L", "--script", ""}, "--script: needs a value"},
        {{"--link", "L", "--memory-dir", "d"}, "--memory-dir needs --script"},
        {{"--link", "L", "--script-loop"}, "--script-loop needs --script"},
        {{"--link", "L", "--script", "s", "--memory", "m.img"}, "--memory does not go with --script"},
        {{"--link", "L", "--script", "s", "--save", "m.img"}, "--save does not go with --script"},
        {{"--link", "L", "--script", "s", "--serial", "123456"}, "--serial does not go with --script"},
        {{"--link", "L", "--script", "s", "--id1", "7F"}, "--id1 does not go with --script"},
        {{"--link", "L", "--script", "s", "--password", "PW"}, "--password does not go with --script"},
        {{"--link", "L", "--script", "s", "--nak-block", "0090"}, "--nak-block does not go with --script"},
        {{"--link", "L", "--script", "s", "--nak-byte", "07C8"}, "--nak-byte does not go with --script"},
        {{"--link", "L", "--script", "s", "--silent-after", "3"}, "--silent-after does not go with --script"},
        {{"--link", "L", "--script", "s", "--garble"}, "--garble does not go with --script: each radio's line says its own"},
    };
    for (const auto& c : cases) {
        std::string line;
        // The brackets make an empty argument visible in a failure: --memory with an empty value
        // shows as [--memory] [].
        for (const std::string& a : c.args) line += " [" + a + "]";
        SCOPED_TRACE(line);
        const radio_tool::Parsed parsed = parse_options(c.args);
        EXPECT_NE(parsed.error.find(c.want), std::string::npos) << parsed.error;
        // The tool puts this text on stderr as one line, so the message must not bring a line
        // break of its own.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

// Help overrides the demand for --link: the first two lines lack it and still give no error.
TEST(RadioOptions, HelpIsAskedForWithEitherName) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"--link", "L", "--help"}}) {
        const radio_tool::Parsed parsed = parse_options(args);
        EXPECT_TRUE(parsed.help) << args.back();
        EXPECT_EQ(parsed.error, "") << args.back();
    }
}

struct Exit {
    // Stays -1 when the tool could not be started or was ended by a signal, so it matches none of
    // the exit codes the tests expect.
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, with no error of its own.
std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the real tool, waits for it to end and returns its exit code with what it wrote. The output
// goes through files in dir and not through pipes, so a long help text cannot fill a pipe and
// block the tool while this side waits.
Exit run_radio(const radio_test::ScratchDir& dir, std::vector<std::string> args) {
    // By convention the first argument is the program itself. It is inserted before the pointers
    // are taken, because an insertion may move the strings.
    args.insert(args.begin(), KT_RADIO_BIN);
    std::vector<char*> argv;
    // By reference, since the pointers must refer to the strings in args, which live until the end
    // of the function. Pointers into loop copies would dangle. posix_spawn finds the end of the
    // list by the null added after the loop.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = dir.file("out"), err = dir.file("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Empty input, so the tool cannot wait on the terminal of whoever runs the tests.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // A test may run the tool several times in the same directory, so both files are truncated on
    // opening. Otherwise the tail of a longer earlier output would remain.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    Exit e;
    // posix_spawn returns zero on success and an error number otherwise. The wait comes before the
    // files are read, so that they are complete by then.
    if (::posix_spawn(&pid, KT_RADIO_BIN, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The exit code is meaningful just for a normal exit, hence the test before it is taken.
        if (WIFEXITED(status)) e.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    e.out = contents(out);
    e.err = contents(err);
    return e;
}

// What the tool itself does with a bad use and with --help: exit 2 with the one line on
// stderr and no link made; exit 0 with the help on stdout.
TEST(RadioOptions, TheToolExitsTwoOnABadUseAndZeroOnHelp) {
    radio_test::ScratchDir dir;
    const std::string link = dir.file("radio");
    const Exit bad = run_radio(dir, {"--link", link, "--serial", "12"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "kt730r-radio: --serial: takes six upper-case hex digits: 12 (try 'kt730r-radio --help')\n");
    EXPECT_EQ(bad.out, "");
    // symlink_status looks at the link itself, so a link left behind with its target gone would
    // still count as existing. A plain exists on the path would follow it and miss that.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

    const Exit help = run_radio(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The tool must print the very text that usage_text gives, which lets the later tests check
    // the help without starting the tool.
    EXPECT_EQ(help.out, radio_tool::usage_text());
    EXPECT_EQ(help.err, "");
}

// A script is read before anything is made: a bad one, or one that cannot be read, is told
// at its line with exit 2 and no link; a memory directory that is not there stops it too.
TEST(RadioOptions, TheToolRefusesABadScriptAtItsLine) {
    radio_test::ScratchDir dir;
    const std::string link = dir.file("radio"), script = dir.file("radios.txt");
    // The comment and the blank line count towards the line number: "gap 3" is the fourth line,
    // and its 3 has no unit. The temporary stream closes at the end of the statement, so the tool
    // finds the whole text.
    std::ofstream(script) << "# two radios\nradio U00F001 stays=2req\n\ngap 3\nradio U00F002\n";
    const Exit bad = run_radio(dir, {"--link", link, "--script", script});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "kt730r-radio: " + script + ":4: gap takes one duration: Ns, Nms or Nreq: 3\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

    const std::string missing = dir.file("none.txt");
    const Exit unread = run_radio(dir, {"--link", link, "--script", missing});
    EXPECT_EQ(unread.status, 2);
    // The reason is the system's own text for a file that does not exist, and there is no line
    // number because nothing was read.
    EXPECT_EQ(unread.err, "kt730r-radio: " + missing + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));

    // The script is now good, which leaves the memory directory as the one thing to fail. That
    // gives exit 1, where a bad command line or script gives 2.
    std::ofstream(script, std::ios::trunc) << "radio U00F001\n";
    const Exit no_dir = run_radio(dir, {"--link", link, "--script", script, "--memory-dir", dir.file("none")});
    EXPECT_EQ(no_dir.status, 1);
    EXPECT_EQ(no_dir.err, "kt730r-radio: " + dir.file("none") + ": no such directory\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

// The rows of the README's table of the tool's options: the cells of its first column.
std::string readme_option_cells() {
    const std::string readme = contents(std::string(KT_SOURCE_DIR) + "/README.md");
    const std::size_t start = readme.find("## The emulated radio (kt730r-radio)");
    // The section ends at the next heading of the same level. If there is none, end is npos and
    // the length below is larger than the rest, so substr takes the text to the end of the file.
    const std::size_t end = readme.find("\n## ", start + 1);
    std::istringstream in(readme.substr(start, end - start));
    std::string cells;
    // Rows count when their first cell opens with a backquote, which leaves out the table's header
    // and rule. For "| `--id1` | x" the second bar is at 10, so nine characters from 1 are kept:
    // the cell without its bars.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("| `")) cells += line.substr(1, line.find('|', 1) - 1) + "\n";
    return cells;
}

// Checked in both directions: a new option must be documented, and a removed one must leave the
// documents. Each declared option is a list of names. The README and the help need to show just
// the last of them, but may name the others too.
TEST(RadioOptions, EveryDeclaredOptionIsInTheHelpAndTheReadmeAndTheReverse) {
    const docs_test::Names declared = radio_tool::declared_options();
    const std::set<std::string> all_declared = docs_test::flat(declared);
    const std::string cells = readme_option_cells();
    // Stops here when the table is not found, instead of reporting the declared options one by one
    // as undocumented.
    ASSERT_FALSE(cells.empty()) << "no option table in the README's emulated radio section";
    const std::set<std::string> in_readme = docs_test::options_named_in(cells);
    const std::set<std::string> in_help = docs_test::options_named_in(radio_tool::usage_text());
    for (const auto& option : declared) {
        EXPECT_TRUE(in_readme.count(option.back())) << option.back() << " is not in the README's table";
        EXPECT_TRUE(in_help.count(option.back())) << option.back() << " is not in --help";
    }
    for (const std::string& named : in_readme) EXPECT_TRUE(all_declared.count(named)) << "the README's table has " << named;
    for (const std::string& named : in_help) EXPECT_TRUE(all_declared.count(named)) << "--help names " << named;
}

// The heads of the man page's .TP entries (the line after each .TP), and its SYNOPSIS.
struct ManPage {
    std::string heads, synopsis;
};

// Reads the page line by line with two pieces of memory: the section it is in and whether the line
// before was .TP. Only a line that is exactly .TP announces a head, so one with an indent after it
// would not count.
ManPage man_page() {
    std::istringstream in(contents(std::string(KT_SOURCE_DIR) + "/doc/kt730r-radio.1"));
    ManPage page;
    std::string section;
    bool next_is_head = false;
    for (std::string line; std::getline(in, line);) {
        // The section is changed before the line is filed, so the SYNOPSIS heading itself lands in
        // the synopsis text too. It names no option, so the comparison is unaffected.
        if (line.starts_with(".SH ")) section = line.substr(4);
        // Uses the flag as the previous line left it, so this must stay ahead of the next
        // statement, which sets it for the following line.
        if (next_is_head) page.heads += line + "\n";
        next_is_head = line == ".TP";
        if (section == "SYNOPSIS") page.synopsis += line + "\n";
    }
    return page;
}

TEST(RadioOptions, TheManPageHasAnEntryForEveryDeclaredOptionAndNoOther) {
    const docs_test::Names declared = radio_tool::declared_options();
    const std::set<std::string> all_declared = docs_test::flat(declared);
    const ManPage page = man_page();
    ASSERT_FALSE(page.heads.empty()) << "no .TP entries in doc/kt730r-radio.1";
    const std::set<std::string> in_entries = docs_test::options_named_in(page.heads);
    // Stricter than the README check: all names of an option need an entry here, not just the
    // last.
    for (const auto& option : declared)
        for (const std::string& name : option) EXPECT_TRUE(in_entries.count(name)) << name << " has no entry in doc/kt730r-radio.1";
    for (const std::string& named : in_entries) EXPECT_TRUE(all_declared.count(named)) << "doc/kt730r-radio.1 has an entry for " << named;
    // The synopsis is checked one way. It may leave options out, but may not name one that is not
    // declared.
    for (const std::string& named : docs_test::options_named_in(page.synopsis))
        EXPECT_TRUE(all_declared.count(named)) << "doc/kt730r-radio.1's synopsis names " << named;
}

TEST(RadioOptions, HelpFitsEightyColumns) {
    std::istringstream in(radio_tool::usage_text());
    // getline drops the line break, so a line of exactly 80 characters passes. The size is in
    // bytes, which equals columns as long as the help is plain ASCII.
    for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
