// The termios port: open failures and their reasons, COM paths, bounded waits, exclusivity.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "radio_link/radio_fixture.hpp"
#include "platform/serial_port.hpp"

namespace {

using radio_test::ScratchDir;
using platform::PortFailure;

// The four paths reach their kinds by different routes. A missing file and a missing parent
// directory both count as no_device, while the regular file and /dev/null both exist, so refusing
// them takes a look at what was opened, not just whether it opened.
TEST(SerialPortOpen, FailuresNameTheirKind) {
    ScratchDir dir;
    // The temporary stream is destroyed at the end of this statement, so the text is on disk and
    // the file closed before any port tries it.
    std::ofstream(dir.file("plain")) << "not a tty";
    const struct {
        std::string path;
        PortFailure kind;
    } cases[] = {
        {dir.file("missing"), PortFailure::no_device},
        {dir.file("missing/below"), PortFailure::no_device},
        {dir.file("plain"), PortFailure::not_serial},
        {"/dev/null", PortFailure::not_serial},
    };
    // A new port and error for each case keep one failure's kind from passing for the next one's.
    for (const auto& c : cases) {
        platform::SerialPort port;
        platform::PortError error;
        EXPECT_FALSE(port.open(c.path, &error)) << c.path;
        EXPECT_FALSE(port.is_open());
        EXPECT_EQ(error.kind, c.kind) << c.path;
        EXPECT_FALSE(platform::port_failure_reason(error).empty());
    }
}

// An empty group falls back to "usually dialout". A false fourth member drops the advice to join a
// group even though "root" is given. The EIO text is built from strerror, so the test follows the
// C library's wording.
TEST(SerialPortOpen, ReasonTexts) {
    const struct {
        platform::PortError error;
        std::string reason;
    } cases[] = {
        {{PortFailure::no_device, 2, ""}, "No such device."},
        {{PortFailure::permission, 13, "uucp"}, "Permission denied. Your user must be in the group|that owns the device (uucp)."},
        {{PortFailure::permission, 13, ""}, "Permission denied. Your user must be in the group|that owns the device (usually dialout)."},
        {{PortFailure::permission, 13, "root", false}, "Permission denied. The device is not open|to this user."},
        {{PortFailure::busy, 16, ""}, "The port is in use by another program."},
        {{PortFailure::not_serial, 25, ""}, "This is not a serial port."},
        {{PortFailure::other, EIO, ""}, std::string(std::strerror(EIO)) + "."},
        {{PortFailure::none, 0, ""}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::port_failure_reason(c.error), c.reason);
}

// Mode 0 shuts out even the owner of the file. The group's name depends on the machine, so the
// test asks only that there is one.
TEST(SerialPortOpen, PermissionDeniedNamesTheOwningGroup) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any file";
    ScratchDir dir;
    std::string path = dir.file("locked");
    std::ofstream(path) << "x";
    ::chmod(path.c_str(), 0);
    platform::SerialPort port;
    platform::PortError error;
    EXPECT_FALSE(port.open(path, &error));
    EXPECT_EQ(error.kind, PortFailure::permission);
    EXPECT_FALSE(error.group.empty());
}

TEST(ComPaths, DefaultsAndSettings) {
    // Other tests point COM1 at an emulated radio; start from the defaults.
    EXPECT_EQ(std::string(platform::default_com1_path), "/dev/ttyS0");
    EXPECT_EQ(std::string(platform::default_com2_path), "/dev/ttyS1");
    platform::set_com_path(1, platform::default_com1_path);
    platform::set_com_path(2, platform::default_com2_path);
    EXPECT_EQ(platform::com_path(1), "/dev/ttyS0");
    EXPECT_EQ(platform::com_path(2), "/dev/ttyS1");
    // Only ports 1 and 2 have paths: 0 reads as empty, and setting 3 below is ignored without
    // disturbing the other two.
    EXPECT_EQ(platform::com_path(0), "");
    EXPECT_EQ(platform::com_name(2), "COM2");
    platform::set_com_path(2, "/dev/ttyUSB0");
    platform::set_com_path(3, "/dev/ttyUSB9");
    EXPECT_EQ(platform::com_path(2), "/dev/ttyUSB0");
    EXPECT_EQ(platform::com_path(3), "");
    EXPECT_EQ(platform::com_path(1), "/dev/ttyS0");
    // The setting outlives the test, so COM2 goes back to its default for whatever runs next in
    // the process.
    platform::set_com_path(2, platform::default_com2_path);
}

class SerialPortOnRadio : public radio_test::RadioTest {};

TEST_F(SerialPortOnRadio, SecondOpenIsBusyAndReopenAfterCloseWorks) {
    radio_link::Link& link = start({});
    platform::SerialPort second;
    platform::PortError error;
    EXPECT_FALSE(second.open(radio_->link_path(), &error));
    EXPECT_EQ(error.kind, PortFailure::busy);

    // The programmer opens and closes the port per command; the radio stays.
    link.port().close();
    ASSERT_TRUE(second.open(radio_->link_path(), &error)) << platform::port_failure_reason(error);
    // The open port moves into the new link, so from here on it is used through "again", not
    // "second".
    radio_link::Link again(std::move(second));
    EXPECT_EQ(again.reset(false).outcome, radio_link::AnswerOutcome::ok);
}

TEST_F(SerialPortOnRadio, WaitReadableIsBoundedAndReadTakesEverything) {
    radio_link::Link& link = start({});
    platform::SerialPort& port = link.port();
    auto t0 = std::chrono::steady_clock::now();
    // Nothing has been sent, so nothing should arrive and the wait must run out. The lower bound
    // of 45 ms forgives 5 ms of timer rounding, and the upper one leaves room for a loaded
    // machine.
    EXPECT_FALSE(port.wait_readable(50));
    auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));

    const std::string frame = radio_link::read_block_frame("0030");
    ASSERT_TRUE(port.write_all(frame));
    std::string got;
    // The written frame comes back first, followed by 36 bytes of answer. They may arrive in
    // pieces, so the loop collects until both are in, giving up after 200 waits of 20 ms, about 4
    // seconds of silence.
    for (int i = 0; i < 200 && got.size() < frame.size() + 36; ++i)
        if (port.wait_readable(20)) got += port.read_available();
    EXPECT_EQ(got.substr(0, frame.size()), frame);
    EXPECT_EQ(got.size(), frame.size() + 36);
    EXPECT_EQ(port.read_available(), "");
}

}  // namespace
