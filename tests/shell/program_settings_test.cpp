// kt730r.cfg in the run: the SetUp switches and their check marks, the file read at the
// start and written at exit beside display.cfg, a damaged file rewritten.
#include <string>

#include "files/program_settings.hpp"
#include "platform/serial_port.hpp"
#include "shell/dispatch.hpp"
#include "shell/menu_bar.hpp"
#include "shell/program_settings_state.hpp"
#include "shell/shell_fixture.hpp"
#include "ui/keys.hpp"

namespace {

using shell_test::ShellScreen;
namespace key = ui::key;

class ProgramSettingsRun : public ShellScreen {
protected:
    void TearDown() override {
        platform::set_com_path(1, platform::default_com1_path);
        platform::set_com_path(2, platform::default_com2_path);
        ShellScreen::TearDown();
    }
    // Opens the SetUp menu; the input runs out with it pulled down.
    void open_setup() {
        be().feed_key(key::alt('S'));
        ASSERT_TRUE(run_until_input_ends());
    }
    // The check mark sits in the box's first column, one before the items' leading blank.
    // The column is taken from an item that is never checked (a mark is no single byte in
    // the row text).
    bool marked(const std::string& item) {
        const int r = find_row(item);
        const int never_checked = find_row(" Save common data as default");
        EXPECT_NE(r, 0) << item << "\n" << dump();
        EXPECT_NE(never_checked, 0) << dump();
        const int col = find_col(never_checked, " Save common data as default");
        return cell(r, col - 1).ch == U'\u221A';
    }
    void exit_confirmed() {
        be().feed_key(key::ctrl_x);
        be().feed_key(key::enter);
        shell::outer_loop();
        shell::finish();
    }
};

TEST_F(ProgramSettingsRun, SetUpShowsBothSwitchesAfterTheDefaultPathUncheckedAtFirst) {
    start();
    ASSERT_NO_FATAL_FAILURE(open_setup());
    const int path_row = find_row(" Default data path");
    ASSERT_NE(path_row, 0) << dump();
    EXPECT_EQ(find_row(" Verify after Program"), path_row + 1) << dump();
    EXPECT_EQ(find_row(" Backup before Program"), path_row + 2) << dump();
    EXPECT_EQ(find_row(" Serial ports"), path_row + 3) << dump();
    EXPECT_FALSE(marked(" Verify after Program"));
    EXPECT_FALSE(marked(" Backup before Program"));
    // The marks of the old items are where they were.
    EXPECT_TRUE(marked(" Monochrome Monitor"));
    EXPECT_TRUE(marked(" COM1"));
}

TEST_F(ProgramSettingsRun, EachSwitchFlipsItsStateAndMarkAndOnlyItsOwn) {
    struct Case {
        int hot;
        const char* item;
        bool screens_state::RunState::*field;
        bool screens_state::RunState::*other;
    };
    const Case cases[] = {
        {'v', " Verify after Program", &screens_state::RunState::verify_after_program, &screens_state::RunState::backup_before_program},
        {'b', " Backup before Program", &screens_state::RunState::backup_before_program, &screens_state::RunState::verify_after_program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        fresh();
        be().feed_key(key::alt('S'));
        be().feed_key(c.hot);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_TRUE(screens_state::state().*c.field);
        EXPECT_FALSE(screens_state::state().*c.other);
        ASSERT_NO_FATAL_FAILURE(open_setup());
        EXPECT_TRUE(marked(c.item)) << dump();
        be().feed_key(key::esc);

        // Chosen again: off.
        be().feed_key(key::alt('S'));
        be().feed_key(c.hot);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_FALSE(screens_state::state().*c.field);
        ASSERT_NO_FATAL_FAILURE(open_setup());
        EXPECT_FALSE(marked(c.item)) << dump();
    }
}

TEST_F(ProgramSettingsRun, ExitWritesKt730rCfgAndLeavesDisplayCfgAsTheDosReleaseWritesIt) {
    start(0, 2);
    be().feed_key(key::alt('S'));
    be().feed_key('b');
    exit_confirmed();
    EXPECT_EQ(read_file("display.cfg"), " 0 \r\n 2 \r\n\r\n");
    EXPECT_EQ(read_file("kt730r.cfg"), "verify_after_program=0\nbackup_before_program=1\ncom1=\ncom2=\n");
    EXPECT_FALSE(file_exists("default.def"));  // only SetUp, Save common data as default writes it

    // The next start reads it back and marks it.
    restart();
    shell::load_program_settings();
    shell::start_up();
    EXPECT_TRUE(screens_state::state().backup_before_program);
    EXPECT_FALSE(screens_state::state().verify_after_program);
    ASSERT_NO_FATAL_FAILURE(open_setup());
    EXPECT_TRUE(marked(" Backup before Program")) << dump();
    EXPECT_FALSE(marked(" Verify after Program")) << dump();
}

TEST_F(ProgramSettingsRun, DamagedFileFallsBackToTheDefaultsAndIsRewrittenAtExit) {
    const std::string damaged[] = {
        "verify_after_program=yes\nbackup_before_program=2\ncom1=ttyUSB0\n",
        std::string("\x01\x02garbage\xff\nverify_after_program\n", 30),
        "",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        restart();
        write_file("kt730r.cfg", text);
        shell::load_program_settings();
        start();
        EXPECT_FALSE(screens_state::state().verify_after_program);
        EXPECT_FALSE(screens_state::state().backup_before_program);
        EXPECT_EQ(screens_state::state().com1_device, "");
        EXPECT_EQ(platform::com_path(1), platform::default_com1_path);
        exit_confirmed();
        EXPECT_EQ(read_file("kt730r.cfg"), files::serialise_program_settings({}));
    }
}

TEST_F(ProgramSettingsRun, ChosenDevicesPointTheComPortsAndComeBackUnchangedAtExit) {
    write_file("kt730r.cfg", "com2=/dev/serial/by-id/usb-FTDI_cable-if00-port0\n");
    shell::load_program_settings();
    EXPECT_EQ(platform::com_path(1), platform::default_com1_path);  // an empty choice keeps it
    EXPECT_EQ(platform::com_path(2), "/dev/serial/by-id/usb-FTDI_cable-if00-port0");
    start();
    // A device given for one run (as --com2 does after the file is read) is not stored.
    platform::set_com_path(2, "/tmp/elsewhere");
    exit_confirmed();
    EXPECT_EQ(files::load_program_settings("kt730r.cfg").com2, "/dev/serial/by-id/usb-FTDI_cable-if00-port0");
}

TEST_F(ProgramSettingsRun, UnwritableFileIsReportedOnceAndTheProgramStillEnds) {
    start();
    std::filesystem::create_directory("kt730r.cfg");  // nothing can replace a directory
    be().feed_key(key::ctrl_x);
    be().feed_key(key::enter);
    be().feed_key(key::enter);  // the message's Cancel
    shell::outer_loop();
    shell::finish();
    EXPECT_EQ(be().beep_count(), 1);
    EXPECT_EQ(read_file("display.cfg"), " 0 \r\n 1 \r\n\r\n");
    EXPECT_EQ(row(5, 15, 30), "For more information, contact:");
}

}  // namespace
