// The reader's cases of a POSIX system: links, named pipes, devices, file modes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/input_cases.hpp"

namespace input_test {

// Supplies inputs that only POSIX calls can make, and tests two situations a table row cannot
// hold. The rows are joined to the common ones by all_cases in input_test.cpp; each lambda builds
// its input only when a test hands it a directory. A pipe or device appears under both fronts,
// since the command line reads it and a screen refuses it. The separate tests need a writer
// running beside the reader, or a process that is not root.
std::vector<InputCase> system_cases() {
    namespace fs = std::filesystem;
    using platform::FileCondition;
    using platform::Front;
    using testing_files::TempDir;
    return {
        InputCase{"a link to a file", [](const TempDir& d) {
                      regular(d);
                      // The target is relative, so it is resolved from the directory the link lies
                      // in, not from the process's current one.
                      fs::create_symlink("a.dat", d.path() / "link.dat");
                      return d.file("link.dat");
                  },
                  Front::command_line, FileCondition::ok, "", "KT730RV16\r\nbytes"},
        InputCase{"a pipe with nobody writing reads as empty at once", [](const TempDir& d) {
                      ::mkfifo(d.file("fifo").c_str(), 0600);
                      // No writer ever opens this pipe, so a reader that waited for one would hang
                      // the test rather than fail it.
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
    };
}

}  // namespace input_test

namespace {

using platform::FileCondition;
using testing_files::spit;
using testing_files::TempDir;

TEST(ReadInputPipes, APipeIsReadToItsWritersEnd) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer is there first, as a shell's <(...) has it, and writes more than one read takes.
    const int writer_end = ::open(fifo.c_str(), O_RDWR);
    // On Linux, opening a pipe for both directions does not wait for a reader, as opening it for
    // writing alone would.
    ASSERT_GE(writer_end, 0);
    const std::string text(20000, 'p');
    std::thread writer([&] {
        // The pause gives the reader time to meet a pipe that is open but still empty, which it
        // must not take for the end.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (std::size_t at = 0; at < text.size();) {
            // A write may take only part of the rest, so at moves on by what was really written.
            const ssize_t n = ::write(writer_end, text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::close(writer_end);
    });
    std::string content, why;
    const FileCondition c = platform::read_input(fifo, content, why);
    // A thread still joinable when destroyed ends the whole process, so the join comes before
    // anything else.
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

}  // namespace
