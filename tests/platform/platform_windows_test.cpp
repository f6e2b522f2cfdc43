// The Windows platform layer, run under wine by the Windows build's tests.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/directory.hpp"
#include "platform/file_errors.hpp"
#include "platform/serial_port.hpp"
#include "platform/terminal.hpp"
#include "platform/utf8_path.hpp"
#include "platform/whole_file.hpp"
#include "platform/windows_error_table.hpp"
#include "platform/windows_text.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/radio_link.hpp"

namespace {

using platform::FileCondition;
using platform::PathPart;

TEST(WindowsErrors, ErrorCodeTable) {
    struct Case {
        unsigned long code;
        PathPart where;
        FileCondition condition;
    };
    const Case cases[] = {
        {ERROR_SUCCESS, PathPart::file, FileCondition::ok},
        {ERROR_DISK_FULL, PathPart::file, FileCondition::disk_full},
        {ERROR_HANDLE_DISK_FULL, PathPart::file, FileCondition::disk_full},
        {ERROR_WRITE_PROTECT, PathPart::file, FileCondition::write_protected},
        {ERROR_NOT_READY, PathPart::file, FileCondition::not_ready},
        {ERROR_INVALID_DRIVE, PathPart::file, FileCondition::drive_not_found},
        {ERROR_BAD_NETPATH, PathPart::directory, FileCondition::drive_not_found},
        {ERROR_FILE_NOT_FOUND, PathPart::file, FileCondition::file_not_found},
        {ERROR_FILE_NOT_FOUND, PathPart::directory, FileCondition::path_not_found},
        {ERROR_PATH_NOT_FOUND, PathPart::file, FileCondition::path_not_found},
        {ERROR_ACCESS_DENIED, PathPart::file, FileCondition::access_error},
        {ERROR_SHARING_VIOLATION, PathPart::file, FileCondition::access_error},
        {ERROR_FILE_EXISTS, PathPart::file, FileCondition::already_exists},
        {ERROR_INVALID_PARAMETER, PathPart::file, FileCondition::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::file_condition_from_windows_error(c.code, c.where), c.condition) << c.code;
    EXPECT_TRUE(platform::in_use_elsewhere(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(platform::in_use_elsewhere(ERROR_LOCK_VIOLATION));
    EXPECT_FALSE(platform::in_use_elsewhere(ERROR_ACCESS_DENIED));
}

// A folder of its own under the temporary folder, named with a non-ASCII letter.
class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = platform::utf8_text(std::filesystem::temp_directory_path()) + "\\kt-Händler-" +
               std::to_string(::GetCurrentProcessId()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        platform::make_directory(dir_);
        ASSERT_NE(::GetFileAttributesW(platform::widen(dir_).c_str()), INVALID_FILE_ATTRIBUTES);
    }
    void TearDown() override { std::filesystem::remove_all(platform::utf8_path(dir_)); }
    std::string dir_;
};

TEST_F(WindowsFiles, HaendlerFolderTakesFilesAndGivesThemBack) {
    const std::string file = dir_ + "\\Kunde Müller.dat";
    std::string why;
    ASSERT_EQ(platform::write_output(file, {"one\n", "two\n"}, why), FileCondition::ok) << why;
    std::string back;
    ASSERT_EQ(platform::read_whole_file(file, back), FileCondition::ok);
    EXPECT_EQ(back, "one\ntwo\n");  // LF stays LF
    // The same name through std::filesystem, as the records use it.
    EXPECT_TRUE(std::filesystem::exists(platform::utf8_path(file)));
    EXPECT_EQ(platform::utf8_text(platform::utf8_path(file)), file);
    EXPECT_EQ(platform::probe_file(file), FileCondition::ok);
    EXPECT_EQ(platform::probe_file(dir_ + "\\none.dat"), FileCondition::file_not_found);
    EXPECT_EQ(platform::probe_file(dir_ + "\\gone\\none.dat"), FileCondition::path_not_found);
}

TEST_F(WindowsFiles, ReplaceKeepsTheOldFileWholeWhenItIsOpenElsewhere) {
    const std::string file = dir_ + "\\held.dat";
    std::string why;
    ASSERT_EQ(platform::write_output(file, {"old contents\n"}, why), FileCondition::ok);
    // Another program holding it open without sharing deletion, as an editor does.
    HANDLE held = ::CreateFileW(platform::widen(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_NE(platform::write_output(file, {"new contents\n"}, why), FileCondition::ok);
    EXPECT_EQ(why, "in use by another program");
    ::CloseHandle(held);
    std::string back;
    ASSERT_EQ(platform::read_whole_file(file, back), FileCondition::ok);
    EXPECT_EQ(back, "old contents\n");
    // No temporary file left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(platform::utf8_path(dir_))) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // Let go, it is replaced whole.
    ASSERT_EQ(platform::write_output(file, {"new contents\n"}, why), FileCondition::ok) << why;
    ASSERT_EQ(platform::read_whole_file(file, back), FileCondition::ok);
    EXPECT_EQ(back, "new contents\n");
}

TEST_F(WindowsFiles, AWriteThatFailsLeavesTheOldFile) {
    const std::string file = dir_ + "\\kept.dat";
    std::string why;
    ASSERT_EQ(platform::write_output(file, {"kept\n"}, why), FileCondition::ok);
    // An abort half way is a failed write: nothing replaced, nothing left over.
    int asked = 0;
    EXPECT_EQ(platform::write_file_atomically(file, {"a", "b", "c"}, [&] { return ++asked == 2; }), FileCondition::aborted);
    std::string back;
    ASSERT_EQ(platform::read_whole_file(file, back), FileCondition::ok);
    EXPECT_EQ(back, "kept\n");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(platform::utf8_path(dir_))) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // A folder in the way is never replaced.
    platform::make_directory(dir_ + "\\folder");
    EXPECT_EQ(platform::write_file_atomically(dir_ + "\\folder", {"x"}), FileCondition::access_error);
}

// The demo radio in the program, through the port and the link as a COM port would be.
TEST(WindowsDemoRadio, AnswersThroughTheSerialPortAsTheRadioDoes) {
    radio_link::EmulatedRadio radio({"--quiet", "--serial", "ABCDEF", "--unpaced"});
    ASSERT_TRUE(radio.started()) << radio.error();
    platform::SerialPort port;
    platform::PortError error;
    ASSERT_TRUE(port.open(radio.link_path(), &error));
    // One opener at a time, as a COM port.
    platform::SerialPort second;
    EXPECT_FALSE(second.open(radio.link_path(), &error));
    EXPECT_EQ(error.kind, platform::PortFailure::busy);
    radio_link::Link link(std::move(port));
    radio_link::Answer a = link.read_byte("0031", 3);
    ASSERT_EQ(a.outcome, radio_link::AnswerOutcome::ok);
    EXPECT_EQ(a.data, "AB");
    const std::string block = "00112233445566778899AABBCCDDEEFF";
    EXPECT_EQ(link.write_block("0100", block, false).outcome, radio_link::AnswerOutcome::ok);
    a = link.read_block("0100", false);
    ASSERT_EQ(a.outcome, radio_link::AnswerOutcome::ok);
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(link.write_block("0101", block, false).outcome, radio_link::AnswerOutcome::nak);  // not on a block
}

// Hands-free programming asks the port whether its radio is still on the cable.
TEST(WindowsDemoRadio, APortIsAtItsRadioUntilTheRadioIsTakenOff) {
    radio_link::EmulatedRadio radio({"--quiet", "--serial", "ABCDEF", "--unpaced"});
    ASSERT_TRUE(radio.started()) << radio.error();
    platform::SerialPort port;
    platform::PortError error;
    ASSERT_TRUE(port.open(radio.link_path(), &error));
    EXPECT_TRUE(port.is_at(radio.link_path()));
    EXPECT_FALSE(port.is_at(radio.link_path() + "0"));
    radio.stop();
    EXPECT_FALSE(port.is_at(radio.link_path()));
    // Another radio is not the one the port has open.
    radio_link::EmulatedRadio again({"--quiet", "--serial", "ABCDEF", "--unpaced"});
    EXPECT_FALSE(port.is_at(again.link_path()));
    EXPECT_FALSE(platform::SerialPort().is_at("COM1"));
}

}  // namespace

namespace {

// Where standard output is no console, the exit screen is its text at its rows and
// columns, with no escape sequence for a console to show as text.
TEST(WindowsPlacedLines, AFileGetsTheLinesAtTheirPlacesWithoutControlSequences) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    platform::write_placed_lines(out, {{5, 15, 2, "For more information, contact:"}, {3, 1, 15, "H\xC3\xA4ndler"}}, 7);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(text, "\n\nH\xC3\xA4ndler\n\n              For more information, contact:\n\n");
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

}  // namespace
