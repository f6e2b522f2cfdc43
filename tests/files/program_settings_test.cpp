/*
 * Checks the key=value settings file, first as text and then on disk. The text tests pass strings
 * through the parser and the serialiser, and rest on the rule that a line which cannot be read
 * costs only its own setting. The file tests load and save in a temporary directory and also count
 * its entries, so a leftover temporary file shows. A save that fails must leave what was there
 * before.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "files/program_settings.hpp"
#include "files/temp_dir.hpp"

namespace {

using files::ProgramSettings;
using testing_files::slurp;
using testing_files::spit;
using testing_files::TempDir;
using platform::FileCondition;
using namespace std::string_literals;

// The exact bytes of a default save: all four keys in fixed order, an empty device standing for
// the default, and plain line feeds.
const std::string default_text = "verify_after_program=0\nbackup_before_program=0\ncom1=\ncom2=\n";
const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// Filled by position: verify, backup, com1, com2. No field has its default value, so one lost on
// the way through the text breaks the comparison.
ProgramSettings all_set() { return {true, true, by_id, "/dev/ttyUSB1"}; }

TEST(ProgramSettingsText, DefaultsAndEverySettingWritten) {
    EXPECT_EQ(files::serialise_program_settings({}), default_text);
    const std::string text = files::serialise_program_settings(all_set());
    EXPECT_EQ(text, "verify_after_program=1\nbackup_before_program=1\ncom1=" + by_id + "\ncom2=/dev/ttyUSB1\n");
    EXPECT_EQ(files::parse_program_settings(text), all_set());
    EXPECT_EQ(files::parse_program_settings(default_text), ProgramSettings{});
    EXPECT_EQ(files::parse_program_settings(""), ProgramSettings{});
}

// What cannot be read keeps its default; the other lines still count.
TEST(ProgramSettingsText, DamagedLinesFallBackOneByOne) {
    struct Case {
        const char* what;
        std::string text;
        ProgramSettings expected;
    };
    // Expected values start from the defaults, so {} means that no line counted. In the repeated
    // key case com1 goes from ttyUSB0 to ttyUSB1, and "junk" is refused and leaves ttyUSB1
    // standing. An empty device is different: it is a valid value and does replace the earlier
    // one. Texts holding NUL bytes need the s suffix, since a plain literal would be cut at its
    // first NUL.
    const Case cases[] = {
        {"CR LF, blanks around key and value, comments and empty lines",
         "# settings\r\n\r\n verify_after_program = 1 \r\ncom2 =  /dev/ttyUSB0\r\n", {true, false, "", "/dev/ttyUSB0"}},
        {"unknown keys are passed over", "colour=1\nverify=1\nbackup_before_program=1\n", {false, true, "", ""}},
        {"switches take 0 or 1 only",
         "verify_after_program=2\nbackup_before_program=yes\n", {}},
        {"an empty switch is no switch", "verify_after_program=\nbackup_before_program=-1\n", {}},
        {"a relative device path", "com1=ttyUSB0\ncom2=../dev/ttyS1\n", {}},
        {"a line without '='", "verify_after_program 1\ncom1\n", {}},
        {"NUL bytes in a line", "verify_after_program=1\0\ncom1=/dev/tty\0USB0\nbackup_before_program=1\n"s,
         {false, true, "", ""}},
        {"a tab or an escape in a line", "com1=/dev/ttyUSB0\t\ncom2=/dev/\x1b[2JttyS1\nverify_after_program=1\n",
         {true, false, "", ""}},
        {"the last readable line of a key counts",
         "com1=/dev/ttyUSB0\ncom1=/dev/ttyUSB1\ncom1=junk\nverify_after_program=1\nverify_after_program=0\n",
         {false, false, "/dev/ttyUSB1", ""}},
        {"an empty device is the built-in one", "com1=/dev/ttyUSB0\ncom1=\n", {}},
        {"a device path far too long", "com1=/" + std::string(5000, 'x') + "\ncom2=/dev/ttyS3\n", {false, false, "", "/dev/ttyS3"}},
        {"no line end at the end", "backup_before_program=1", {false, true, "", ""}},
        {"binary junk", "\xff\xfe\x00\x01=\n=\n==1\n"s, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(files::parse_program_settings(c.text), c.expected) << c.what;
}

// The writer never writes what its reader would refuse, so the file always reads back.
TEST(ProgramSettingsText, UnreadableValuesAreWrittenAsDefaults) {
    // Each device breaks a different rule of the reader: com1 holds a NUL, com2 does not start
    // with a slash. Both come out empty while the switches keep their values.
    const ProgramSettings damaged{true, false, "/dev/tty\0S0"s, "ttyUSB0"};
    const std::string text = files::serialise_program_settings(damaged);
    EXPECT_EQ(text, "verify_after_program=1\nbackup_before_program=0\ncom1=\ncom2=\n");
    EXPECT_EQ(files::parse_program_settings(text), (ProgramSettings{true, false, "", ""}));
    // A line feed inside a path would break its line in two, and a leading blank would be trimmed
    // on reading, so neither value could come back as it was.
    EXPECT_EQ(files::serialise_program_settings({false, false, "/dev/ttyS0\n", " /dev/ttyS1"}), default_text);
}

// gtest builds a new fixture object for each test, so every test starts with its own directory and
// the entry counts are exact.
class ProgramSettingsFile : public ::testing::Test {
protected:
    std::string cfg() const { return dir.file("kt730r.cfg"); }
    TempDir dir;
};

TEST_F(ProgramSettingsFile, MissingFileGivesDefaultsAndIsWrittenAtExit) {
    EXPECT_EQ(files::load_program_settings(cfg()), ProgramSettings{});
    // The defaults are written out too, so the file exists after a save even when nothing was
    // changed.
    ASSERT_EQ(files::save_program_settings(cfg(), {}), FileCondition::ok);
    EXPECT_EQ(slurp(cfg()), default_text);
    ASSERT_EQ(files::save_program_settings(cfg(), all_set()), FileCondition::ok);
    EXPECT_EQ(files::load_program_settings(cfg()), all_set());
    EXPECT_EQ(dir.entry_count(), 1u);  // no temporary left behind
}

TEST_F(ProgramSettingsFile, DamagedFileIsRewrittenWhole) {
    // Only the first line is usable. Saving writes the whole file anew from the four fields, so
    // old_key and the damaged lines disappear and are not carried over.
    spit(cfg(), "verify_after_program=1\nold_key=7\ncom1=/dev/tty\0\0\0\nbackup_before_program=x\n"s);
    const ProgramSettings read = files::load_program_settings(cfg());
    EXPECT_EQ(read, (ProgramSettings{true, false, "", ""}));
    ASSERT_EQ(files::save_program_settings(cfg(), read), FileCondition::ok);
    EXPECT_EQ(slurp(cfg()), "verify_after_program=1\nbackup_before_program=0\ncom1=\ncom2=\n");
}

TEST_F(ProgramSettingsFile, DirectoryInItsPlace) {
    // A directory under the file's name can be neither read nor replaced. Loading falls back to
    // the defaults, saving reports the error, and the single entry counted below is the directory
    // itself.
    std::filesystem::create_directory(cfg());
    EXPECT_EQ(files::load_program_settings(cfg()), ProgramSettings{});
    EXPECT_EQ(files::save_program_settings(cfg(), all_set()), FileCondition::access_error);
    EXPECT_TRUE(std::filesystem::is_directory(cfg()));
    EXPECT_EQ(dir.entry_count(), 1u);
}

TEST_F(ProgramSettingsFile, FailedWriteKeepsTheOldFileAndTouchesNoOther) {
    const std::string display = " 0 \r\n 2 \r\nC:\\DATA\r\n";
    const std::string defaults = " 1 \r\n 0 \r\n 1 \r\n 2 \r\n                \r\n";
    spit(dir.file("display.cfg"), display);
    spit(dir.file("default.def"), defaults);
    spit(cfg(), default_text);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and the save can report it.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The first line alone takes 23 bytes, so the write cannot be completed within 16. Only the
    // soft limit is lowered, which lets the process raise it again afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the signal handler are back in
    // place before any expectation runs.
    const FileCondition result = files::save_program_settings(cfg(), all_set());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, FileCondition::disk_full);
    EXPECT_EQ(slurp(cfg()), default_text);

    // The same save succeeds once the limit is lifted. The three entries are the two neighbouring
    // files and the settings file, with no temporary from the failed try.
    ASSERT_EQ(files::save_program_settings(cfg(), all_set()), FileCondition::ok);
    EXPECT_EQ(slurp(dir.file("display.cfg")), display);
    EXPECT_EQ(slurp(dir.file("default.def")), defaults);
    EXPECT_EQ(dir.entry_count(), 3u);
}

}  // namespace
