/*
 * Checks how an argument list turns into options or a refusal, and what the version and usage
 * texts hold. Accepted and refused lists stand in two tables, and a fresh parser call for each row
 * keeps the rows independent. The parser's result carries an error text beside the options, and an
 * empty error is what marks success.
 */
#include "shell/command_line.hpp"
#include "cli/arguments.hpp"

#include <gtest/gtest.h>

namespace {

using shell::parse_command_line;

// One accepted argument list and what it must yield. An empty optional means that the option was
// not given.
struct GoodCase {
    std::vector<std::string> args;
    bool help, version, demo;
    std::optional<std::string> com1, com2, printer;
};

TEST(CommandLine, UnderstoodOptions) {
    const GoodCase cases[] = {
        {{}, false, false, false, {}, {}, {}},
        {{"--help"}, true, false, false, {}, {}, {}},
        {{"-h"}, true, false, false, {}, {}, {}},
        {{"--version"}, false, true, false, {}, {}, {}},
        {{"--demo"}, false, false, true, {}, {}, {}},
        {{"--com1", "/dev/ttyUSB0"}, false, false, false, "/dev/ttyUSB0", {}, {}},
        {{"--com2=/dev/ttyUSB1", "--com1", "/dev/ttyACM0"}, false, false, false, "/dev/ttyACM0", "/dev/ttyUSB1", {}},
        {{"--printer", "lp:office", "--demo"}, false, false, true, {}, {}, "lp:office"},
        {{"--printer=/tmp/out.txt"}, false, false, false, {}, {}, "/tmp/out.txt"},
        // The last of a repeated option counts.
        {{"--com1", "/dev/a", "--com1", "/dev/b"}, false, false, false, "/dev/b", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto r = parse_command_line(c.args);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.options.help, c.help);
        EXPECT_EQ(r.options.version, c.version);
        EXPECT_EQ(r.options.demo, c.demo);
        EXPECT_EQ(r.options.com1, c.com1);
        EXPECT_EQ(r.options.com2, c.com2);
        EXPECT_EQ(r.options.printer, c.printer);
    }
}

TEST(CommandLine, RefusedWithOneLine) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"--demo", "extra"}, "unknown option 'extra'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--com1"}, "--com1: 1 required PATH missing"},
        {{"--com2="}, "--com2: 1 required PATH missing"},
        {{"--printer"}, "--printer: 1 required DEST missing"},
        {{"--demo=yes"}, "option --demo takes no value"},
    };
    for (const auto& [args, error] : cases) {
        auto r = parse_command_line(args);
        EXPECT_EQ(r.error, error) << testing::PrintToString(args);
        // The message has to stay on one line, so a line break fails here even if the expected
        // text in the table were changed to contain one.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, VersionAndUsage) {
    EXPECT_EQ(shell::version_text(), "kt730r 1.8");
    std::string usage = shell::usage_text(cli::usage_text());
    for (const char* option : {"--com1 PATH", "--com2 PATH", "--printer DEST", "--demo", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Usage fits an 80-column terminal.
    std::size_t start = 0;
    // Walks the text line by line: end is the next line break, or the text's size for a last line
    // without one. Going on at end + 1 skips the break; after an unterminated last line it lies
    // past the size and ends the loop.
    while (start < usage.size()) {
        std::size_t end = usage.find('\n', start);
        if (end == std::string::npos) end = usage.size();
        // The line break itself is not counted, so a line of exactly 80 characters passes.
        EXPECT_LE(end - start, 80u);
        start = end + 1;
    }
}

}  // namespace

namespace {

TEST(CommandLine, RecordsDirectoryForTheScreens) {
    EXPECT_EQ(parse_command_line({"--records", "/srv/kt"}).options.records, "/srv/kt");
    EXPECT_EQ(parse_command_line({"--records=rec", "--demo"}).options.records, "rec");
    // Without the option the value is absent, not an empty path.
    EXPECT_FALSE(parse_command_line({}).options.records);
    EXPECT_NE(parse_command_line({"--records"}).error, "");
}

}  // namespace
