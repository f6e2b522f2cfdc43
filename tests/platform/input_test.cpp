// The one reader of what the user names: a file, "-", a pipe; and the reasons it gives,
// which every command and both fronts tell as they are.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>

#include "files/temp_dir.hpp"
#include "platform/whole_file.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Front;
using platform::FileCondition;
using testing_files::spit;
using testing_files::TempDir;

struct InputCase {
    const char* what;
    // Makes the input in dir and gives its name.
    std::function<std::string(const TempDir& dir)> make;
    Front front;
    FileCondition condition;
    std::string why;      // empty: read
    std::string content;  // what a read gives
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

class ReadInput : public ::testing::TestWithParam<InputCase> {};

// Standard input for every case: what "-" reads where it names it.
constexpr const char* piped = "from standard input\n";

TEST_P(ReadInput, GivesTheContentOrTheReason) {
    const InputCase& c = GetParam();
    TempDir dir;
    const std::string name = c.make(dir);
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs(piped, in);
    std::rewind(in);
    std::string content = "left over", why = "left over";
    EXPECT_EQ(platform::read_input(name, content, why, c.front, platform::input_limit, in), c.condition);
    std::fclose(in);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(content, c.content);
}

std::string regular(const TempDir& dir) {
    spit(dir.file("a.dat"), "KT730RV16\r\nbytes");
    return dir.file("a.dat");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadInput,
    ::testing::Values(
        InputCase{"a regular file", regular, Front::command_line, FileCondition::ok, "", "KT730RV16\r\nbytes"},
        InputCase{"a link to a file", [](const TempDir& d) {
                      regular(d);
                      fs::create_symlink("a.dat", d.path() / "link.dat");
                      return d.file("link.dat");
                  },
                  Front::command_line, FileCondition::ok, "", "KT730RV16\r\nbytes"},
        InputCase{"an empty file", [](const TempDir& d) {
                      spit(d.file("e"), "");
                      return d.file("e");
                  },
                  Front::command_line, FileCondition::ok, "", ""},
        InputCase{"dash on the command line", [](const TempDir&) { return std::string("-"); }, Front::command_line,
                  FileCondition::ok, "", piped},
        InputCase{"a directory", [](const TempDir& d) { return d.path().string(); }, Front::command_line,
                  FileCondition::access_error, "is a directory", ""},
        InputCase{"a missing file", [](const TempDir& d) { return d.file("missing.dat"); }, Front::command_line,
                  FileCondition::file_not_found, "no such file", ""},
        InputCase{"a file in a missing directory", [](const TempDir& d) { return d.file("gone/a.dat"); },
                  Front::command_line, FileCondition::path_not_found, "no such directory", ""},
        InputCase{"a file taken for a directory", [](const TempDir& d) { return regular(d) + "/b.dat"; },
                  Front::command_line, FileCondition::path_not_found, "no such directory", ""},
        InputCase{"a pipe with nobody writing reads as empty at once", [](const TempDir& d) {
                      ::mkfifo(d.file("fifo").c_str(), 0600);
                      return d.file("fifo");
                  },
                  Front::command_line, FileCondition::ok, "", ""},
        InputCase{"a character device", [](const TempDir&) { return std::string("/dev/null"); },
                  Front::command_line, FileCondition::ok, "", ""},
        InputCase{"a pipe on a screen is refused at once", [](const TempDir& d) {
                      ::mkfifo(d.file("fifo").c_str(), 0600);
                      return d.file("fifo");
                  },
                  Front::screen, FileCondition::other, "is not a regular file", ""},
        InputCase{"a device on a screen is refused", [](const TempDir&) { return std::string("/dev/zero"); },
                  Front::screen, FileCondition::other, "is not a regular file", ""},
        InputCase{"an endless device is refused at the limit", [](const TempDir&) { return std::string("/dev/zero"); },
                  Front::command_line, FileCondition::other, "is larger than 1 MiB", ""},
        InputCase{"a file past the limit is refused, never cut", [](const TempDir& d) {
                      spit(d.file("big"), std::string(platform::input_limit + 1, 'x'));
                      return d.file("big");
                  },
                  Front::command_line, FileCondition::other, "is larger than 1 MiB", ""}));

TEST(ReadInputFront, OnAScreenDashIsAFilesName) {
    TempDir dir;
    spit(dir.file("-"), "a file named dash");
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
    EXPECT_EQ(platform::read_input(dir.file("f"), content, why, Front::screen, 100), FileCondition::ok) << why;
    EXPECT_EQ(content.size(), 100u);
    EXPECT_EQ(platform::read_input(dir.file("f"), content, why, Front::screen, 99), FileCondition::other);
    EXPECT_EQ(why, "is larger than 99 bytes");
}

TEST(ReadInputPipes, APipeIsReadToItsWritersEnd) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer is there first, as a shell's <(...) has it, and writes more than one read takes.
    const int writer_end = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer_end, 0);
    const std::string text(20000, 'p');
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(writer_end, text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::close(writer_end);
    });
    std::string content, why;
    const FileCondition c = platform::read_input(fifo, content, why);
    writer.join();
    EXPECT_EQ(c, FileCondition::ok) << why;
    EXPECT_EQ(content, text);
}

TEST(ReadInputPermissions, AFileThatMayNotBeReadIsPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    spit(dir.file("secret"), "x");
    ::chmod(dir.file("secret").c_str(), 0);
    std::string content, why;
    EXPECT_EQ(platform::read_input(dir.file("secret"), content, why), FileCondition::access_error);
    EXPECT_EQ(why, "permission denied");
}

TEST(ReadWholeFile, ReadsAsAScreenDoes) {
    TempDir dir;
    std::string content = "kept";
    EXPECT_EQ(platform::read_whole_file(dir.path().string(), content), FileCondition::access_error);
    EXPECT_EQ(content, "");
    EXPECT_EQ(platform::read_whole_file(regular(dir), content), FileCondition::ok);
    EXPECT_EQ(content, "KT730RV16\r\nbytes");
}

}  // namespace
