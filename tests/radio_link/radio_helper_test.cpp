// Starting and stopping the emulated radio as a child process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "radio_link/emulated_radio.hpp"
#include "radio_fixture.hpp"

namespace {

using radio_link::EmulatedRadio;

TEST(EmulatedRadioHelper, StartFailuresAreReportedNotHung) {
    radio_test::ScratchDir dir;
    // 100 bytes instead of the 2048 a memory image has. The temporary stream closes here, so the
    // file is there before the radio is asked to load it.
    std::ofstream(dir.file("short.img"), std::ios::binary) << std::string(100, '\xFF');
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string binary;
    } cases[] = {
        {"missing_binary", {}, dir.file("no-such-radio")},
        {"bad_option", {"--no-such-option"}, KT_RADIO_BIN},
        {"memory_image_of_wrong_size", {"--memory", dir.file("short.img")}, KT_RADIO_BIN},
    };
    // The failures come from different places: a program that cannot be run, an option it refuses
    // and a file it refuses. All must come back from the constructor as not started, with a reason
    // and with no link left on disk.
    for (const auto& c : cases) {
        EmulatedRadio radio(c.options, c.binary);
        EXPECT_FALSE(radio.started()) << c.name;
        EXPECT_FALSE(radio.error().empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(radio.link_path()))) << c.name;
    }
}

TEST(EmulatedRadioHelper, StopsTheChildAndCleansUp) {
    // Kept outside the inner block because both are needed after the destructor has run.
    pid_t pid;
    std::string dir;
    {
        EmulatedRadio radio({}, KT_RADIO_BIN);
        ASSERT_TRUE(radio.started()) << radio.error();
        pid = radio.pid();
        dir = radio.directory();
        EXPECT_TRUE(std::filesystem::is_symlink(radio.link_path()));
    }
    // Reaped: no such child any more.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(EmulatedRadioHelper, BinaryFromEnvironmentOrNextToTheProgram) {
    const char* saved = std::getenv("KT_RADIO_BIN");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv or
    // unsetenv.
    std::string keep = saved ? saved : "";
    ::setenv("KT_RADIO_BIN", "/opt/radio/kt730r-radio", 1);
    EXPECT_EQ(radio_link::default_radio_binary(), "/opt/radio/kt730r-radio");
    ::unsetenv("KT_RADIO_BIN");
    // The link in /proc names the running test program, so its directory is where the default is
    // expected once the variable is unset.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(radio_link::default_radio_binary(), self + "/kt730r-radio");
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved) ::setenv("KT_RADIO_BIN", keep.c_str(), 1);
}

}  // namespace

namespace {

// A programmer killed without its clean exit: its radio stops and takes its directory along.
TEST(EmulatedRadioHelper, RadioEndsWithTheProcessThatStartedIt) {
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);  // the radio must not hold the pipe open
    const pid_t programmer = ::fork();
    ASSERT_GE(programmer, 0);
    if (programmer == 0) {
        ::close(report[0]);
        auto* radio = new radio_link::EmulatedRadio({}, KT_RADIO_BIN);  // never destroyed on purpose
        // An empty text reports a failed start, which the parent catches when it asserts that the
        // directory is not empty.
        std::string dir = radio->started() ? radio->directory() : std::string();
        (void)!::write(report[1], dir.data(), dir.size());
        ::close(report[1]);
        ::pause();  // until killed
        ::_exit(0);
    }
    ::close(report[1]);
    std::string dir;
    char buf[512];
    // Reads until end of file, which comes only when every write end is closed. That is why the
    // parent closes its own copy first and the child closes its copy after writing.
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) dir.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(std::filesystem::exists(dir));

    ::kill(programmer, SIGKILL);
    ::waitpid(programmer, nullptr, 0);
    bool gone = false;
    // Polls for up to 200 times 10 ms, about two seconds, because the radio notices the death of
    // its parent in its own time.
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = !std::filesystem::exists(dir);
        if (!gone) ::usleep(10000);
    }
    EXPECT_TRUE(gone) << dir;
}

}  // namespace
