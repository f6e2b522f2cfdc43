// The one reader of what the user names: a file, "-", a pipe; and the reasons it gives,
// which every command and both fronts tell as they are. The cases of every system; each
// system's own are in input_posix_test.cpp and input_windows_test.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/input_cases.hpp"

namespace {

namespace fs = std::filesystem;
using input_test::InputCase;
using input_test::piped;
using input_test::regular;
using platform::Front;
using platform::FileCondition;
using testing_files::spit;
using testing_files::TempDir;

// Runs one table of inputs through read_input and checks condition, reason and content together,
// then tests apart what needs another current directory, another limit or read_whole_file. The
// table is the common cases followed by those of the system the program is built for. A row holds
// only a recipe for its input; the parameterized test makes it in a fresh directory, reads it and
// compares.
std::vector<InputCase> all_cases() {
    std::vector<InputCase> cases{
        InputCase{"a regular file", regular, Front::command_line, FileCondition::ok, "", "KT730RV16\r\nbytes"},
        InputCase{"an empty file", [](const TempDir& d) {
                      spit(d.file("e"), "");
                      return d.file("e");
                  },
                  Front::command_line, FileCondition::ok, "", ""},
        InputCase{"dash on the command line", [](const TempDir&) { return std::string("-"); }, Front::command_line,
                  FileCondition::ok, "", piped},
        InputCase{"a directory", [](const TempDir& d) { return d.path().string(); }, Front::command_line,
                  FileCondition::access_error, "is a directory", ""},
        InputCase{"a directory on a screen", [](const TempDir& d) { return d.path().string(); }, Front::screen,
                  FileCondition::access_error, "is a directory", ""},
        InputCase{"a missing file", [](const TempDir& d) { return d.file("missing.dat"); }, Front::command_line,
                  FileCondition::file_not_found, "no such file", ""},
        InputCase{"a file in a missing directory", [](const TempDir& d) { return d.file("gone/a.dat"); },
                  Front::command_line, FileCondition::path_not_found, "no such directory", ""},
        InputCase{"a file taken for a directory", [](const TempDir& d) { return regular(d) + "/b.dat"; },
                  Front::command_line, FileCondition::path_not_found, "no such directory", ""},
        InputCase{"a file past the limit is refused, never cut", [](const TempDir& d) {
                      // One byte over the limit is the smallest size that must be refused, and the
                      // row expects empty content, not the first input_limit bytes.
                      spit(d.file("big"), std::string(platform::input_limit + 1, 'x'));
                      return d.file("big");
                  },
                  Front::command_line, FileCondition::other, "is larger than 1 MiB", ""},
    };
    // The returned vector lives until the loop ends, so its elements can be moved out instead of
    // copied.
    for (InputCase& c : input_test::system_cases()) cases.push_back(std::move(c));
    return cases;
}

class ReadInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(ReadInput, GivesTheContentOrTheReason) {
    const InputCase& c = GetParam();
    TempDir dir;
    const std::string name = c.make(dir);
    // Every case gets this stream, not only the dash, so a reader that turned to standard input by
    // mistake would show its text in content.
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs(piped, in);
    // After writing, the position is at the end; without going back, the dash case would read
    // nothing.
    std::rewind(in);
    // Both strings start filled, so the test also shows that a successful read empties why and a
    // refused one empties content.
    std::string content = "left over", why = "left over";
    EXPECT_EQ(platform::read_input(name, content, why, c.front, platform::input_limit, in), c.condition);
    std::fclose(in);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(content, c.content);
}

// The table is built before any test runs, which is why rows carry a function to make the input
// and not a finished file.
INSTANTIATE_TEST_SUITE_P(Table, ReadInput, ::testing::ValuesIn(all_cases()));

TEST(ReadInputFront, OnAScreenDashIsAFilesName) {
    TempDir dir;
    spit(dir.file("-"), "a file named dash");
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before dir goes away.
    const fs::path was = fs::current_path();
    fs::current_path(dir.path());
    std::string content, why;
    const FileCondition c = platform::read_input("-", content, why, Front::screen);
    fs::current_path(was);
    EXPECT_EQ(c, FileCondition::ok) << why;
    EXPECT_EQ(content, "a file named dash");
}

TEST(ReadInputLimits, AFileOfExactlyTheLimitIsRead) {
    TempDir dir;
    spit(dir.file("f"), std::string(100, 'x'));
    std::string content, why;
    // The limit itself is allowed: 100 bytes pass with a limit of 100 and are refused with 99.
    EXPECT_EQ(platform::read_input(dir.file("f"), content, why, Front::screen, 100), FileCondition::ok) << why;
    EXPECT_EQ(content.size(), 100u);
    EXPECT_EQ(platform::read_input(dir.file("f"), content, why, Front::screen, 99), FileCondition::other);
    // This limit is told in bytes, while the table's rows for input_limit expect 1 MiB.
    EXPECT_EQ(why, "is larger than 99 bytes");
}

TEST(ReadWholeFile, ReadsAsAScreenDoes) {
    TempDir dir;
    std::string content = "kept";
    EXPECT_EQ(platform::read_whole_file(dir.path().string(), content), FileCondition::access_error);
    // A failed read leaves nothing of the caller's old content behind.
    EXPECT_EQ(content, "");
    EXPECT_EQ(platform::read_whole_file(regular(dir), content), FileCondition::ok);
    EXPECT_EQ(content, "KT730RV16\r\nbytes");
}

}  // namespace
