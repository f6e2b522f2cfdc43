// The shell on the scripted toolkit: menu bar, exit, Clear, help, SetUp, Program/Read refusals.
#include <functional>
#include <vector>

#include "data/operations.hpp"
#include "dialogs/help_texts.hpp"
#include "files/settings_files.hpp"
#include "print/report_data.hpp"
#include "shell/menu_bar.hpp"
#include "shell/shell_fixture.hpp"
#include "shell/title_box.hpp"
#include "ui/keys.hpp"
#include "platform/printer_port.hpp"

namespace {

using shell_test::ShellScreen;
namespace key = ui::key;

// Used both to see that the exit question is up and to see that it has gone.
constexpr const char* confirm_text = "Do you really want to go back to DOS ?";

// --- menu bar -------------------------------------------------------------------------

struct BarColours {
    // The value written to display.cfg: -1 picks the colour set, 0 the monochrome one.
    int monitor;
    shell::MenuColours colours;
    // Background of the empty screen, outside the bar and the title box.
    int screen_bg;
};

TEST_F(ShellScreen, MenuBarTitlesAndColoursForBothMonitorTypes) {
    const BarColours cases[] = {
        {-1, {0, 7, 4, 8, 15, 0, 12}, 1},
        {0, {0, 7, 15, 8, 7, 0, 15}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monitor);
        fresh(c.monitor);
        // This test reads the screen without running the outer loop, so the drawing is flushed by
        // hand.
        ui::flush();
        std::string bar = row(1);
        // Titles in order; the hot letter of each in the hot colour, the rest in the text colour.
        struct Title {
            const char* text;
            int hot;  // 0-based offset of the hot letter in text
        };
        // Where the next search starts. A title found at 0-based index 3 sets it to 4, one past
        // the title's first letter, so each text must stand to the right of the one before it and
        // the loop checks the order too.
        int at = 0;
        for (Title t : {Title{"File", 0}, Title{"Data", 0}, Title{"Transfer", 0}, Title{"SetUp", 0}}) {
            auto found = bar.find(t.text, static_cast<std::size_t>(at));
            ASSERT_NE(found, std::string::npos) << t.text << "\n" << bar;
            int col = static_cast<int>(found) + 1;
            EXPECT_EQ(cell(1, col + t.hot).fg, c.colours.hot) << t.text;
            EXPECT_EQ(cell(1, col + t.hot).bg, c.colours.background) << t.text;
            // The second letter stands for the plain part of the title, as the hot letter is the
            // first one in these four.
            EXPECT_EQ(cell(1, col + 1).fg, c.colours.text) << t.text;
            at = col;
        }
        // Searched on from the last title, so these texts must follow the menus in this order.
        for (const char* inert : {"Alt= Menu", "** KT730R", "Version 1.8  **"}) {
            auto found = bar.find(inert, static_cast<std::size_t>(at));
            ASSERT_NE(found, std::string::npos) << inert << "\n" << bar;
            at = static_cast<int>(found) + 1;
        }
        // Two cells away from the bar and the title box, one in the middle and one in the last
        // corner, stand for the whole screen.
        EXPECT_EQ(cell(12, 40).bg, c.screen_bg);
        EXPECT_EQ(cell(12, 40).fg, 15);
        EXPECT_EQ(cell(25, 80).bg, c.screen_bg);
    }
}

TEST(MenuTable, ShortcutsHotLettersAndColourSets) {
    // Every hot letter lies inside its text; the shortcut names end the item text.
    for (const auto& e : shell::menu_table()) {
        // In the menu table hot counts from 1, unlike the 0-based offset of the bar test above, so
        // the text's size is itself a valid value.
        ASSERT_GE(e.hot, 1) << e.text;
        ASSERT_LE(e.hot, static_cast<int>(e.text.size())) << e.text;
        // 0 means that the item has no shortcut and so no key name to end with.
        if (e.shortcut == 0) continue;
        // A shortcut other than Ctrl-X is taken as a function key, numbered by its distance from
        // F1: F3 is F1 + 2, which gives "F3". An item with another kind of key would need its own
        // case here.
        std::string name = e.shortcut == key::ctrl_x ? "Ctrl-X" : "F" + std::to_string(e.shortcut - key::f1 + 1);
        EXPECT_TRUE(e.text.ends_with(name)) << e.text;
    }
    // Only -1 selects the colour set; any other value the monochrome one.
    EXPECT_EQ(shell::menu_colours_for(-1).hot, 4);
    EXPECT_EQ(shell::menu_colours_for(1).hot, 15);
    EXPECT_EQ(shell::menu_colours_for(0).hot, 15);
}

// --- exit -------------------------------------------------------------------------------

TEST_F(ShellScreen, ExitAsksAndCancelReturnsToTheMenu) {
    start();
    be().feed_key(key::ctrl_x);
    // True means the program was still waiting for a key, so the question is on the screen when
    // the rows are read.
    ASSERT_TRUE(run_until_input_ends());
    int r = find_row(confirm_text);
    EXPECT_GE(r, 8);
    EXPECT_LE(r, 11);
    EXPECT_TRUE(on_screen("< OK >")) << dump();
    EXPECT_TRUE(on_screen("< Cancel >")) << dump();
    // The box's inside is rows 8 to 11, columns 18 to 62: its frame lies one cell outside.
    const std::string frame_line = "+" + std::string(45, '-') + "+";
    // Columns 18 to 62 are 45 cells; with a corner on each side the frame takes 47, starting at
    // column 17.
    EXPECT_EQ(row(7, 17, 47), frame_line) << dump();
    EXPECT_EQ(row(12, 17, 47), frame_line) << dump();
    EXPECT_NE(row(11, 18, 45).find("< OK >"), std::string::npos) << dump();

    // Esc cancels by itself. Tab just moves the focus from OK to Cancel, so that case needs an
    // Enter as well.
    for (int cancel_key : {key::esc, key::tab}) {
        SCOPED_TRACE(cancel_key);
        fresh();
        screens_state::state().message_id = "HELLO";
        // start-up read port 1 from the file. A state that differs from it makes a wrongful write
        // on Cancel visible in display.cfg below.
        screens_state::state().com_port = 2;  // a SetUp choice of this run
        be().feed_key(key::ctrl_x);
        be().feed_key(cancel_key);
        if (cancel_key == key::tab) be().feed_key(key::enter);
        // The input running out shows that the shell went back to waiting instead of leaving.
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_FALSE(on_screen(confirm_text)) << dump();
        EXPECT_FALSE(shell::quit_request);
        EXPECT_EQ(row(20, 23, 33), "  MERIDIAN FIELD RADIO LIMITED.  ");
        EXPECT_EQ(row(23, 37, 5), "HELLO");  // the title box was drawn again
        EXPECT_EQ(read_file("display.cfg"), " 0 \r\n 1 \r\n\r\n");  // only a confirmed exit writes it
    }
}

TEST_F(ShellScreen, ConfirmedExitWritesTheSettingsAndShowsTheExitScreen) {
    write_file("display.cfg", "-1 \r\n 2 \r\n\r\n");
    shell::start_up();
    // The monitor now differs from the file while the port does not. The expected text thus shows
    // that the state of the run is written, with the port read at the start carried through.
    screens_state::state().colour_monitor = 0;  // as a SetUp choice of this run would
    be().feed_key(key::ctrl_x);
    be().feed_key(key::enter);
    // The loop returns once the exit is confirmed; finish() then writes the settings and draws the
    // exit screen, so the checks have to come after both.
    shell::outer_loop();
    shell::finish();
    EXPECT_EQ(read_file("display.cfg"), " 0 \r\n 2 \r\n\r\n");
    EXPECT_EQ(row(5, 15, 30), "For more information, contact:");
    EXPECT_EQ(cell(5, 15).fg, 2);
    EXPECT_EQ(cell(5, 15).bg, 0);
    // Compared with the shell's own table, so a changed contact text needs no change here. Rows
    // from 7 on keep the lines clear of the heading on row 5.
    for (const auto& line : shell::contact_lines()) {
        EXPECT_GE(line.row, 7);
        EXPECT_EQ(row(line.row, 15, static_cast<int>(line.text.size())), line.text);
        EXPECT_EQ(cell(line.row, 15).fg, line.colour);
    }
    EXPECT_EQ(row(1), std::string(80, ' '));  // the menu bar is gone
}

// A settings file that cannot be written is reported, and the program still ends.
TEST_F(ShellScreen, FailedSettingsWriteAtExitIsReportedAndTheProgramEnds) {
    // start() is not used because it would write display.cfg as a file, and the directory below
    // could not take that name.
    shell::start_up();
    std::filesystem::create_directory("display.cfg");  // nothing can replace a directory
    be().feed_key(key::ctrl_x);
    be().feed_key(key::enter);
    shell::outer_loop();
    try {
        // The message waits for a key and none is left, so finish() has to throw. That leaves the
        // message on the screen for the checks; a normal return means it was never shown.
        shell::finish();
        FAIL() << "no message";
    } catch (const ui::ScriptExhausted&) {
    }
    EXPECT_EQ(be().beep_count(), 1);
    EXPECT_TRUE(on_screen("< Cancel >")) << dump();
    EXPECT_TRUE(on_screen("Path is not found")) << dump();

    // The directory is still in place, so the same failure comes up again, this time with a key to
    // close the message. Start-up also has to cope with a directory where its settings file should
    // be.
    restart();
    shell::start_up();
    be().feed_key(key::ctrl_x);
    be().feed_key(key::enter);
    be().feed_key(key::enter);  // the message's Cancel
    shell::outer_loop();
    shell::finish();
    EXPECT_EQ(row(5, 15, 30), "For more information, contact:");
    EXPECT_TRUE(std::filesystem::is_directory("display.cfg"));
}

TEST_F(ShellScreen, ExitFromTheFileMenu) {
    start();
    // F10 opens the File menu, and the letter then picks the item in it.
    be().feed_key(key::f10);
    be().feed_key('x');  // the hot letter of "Exit      Ctrl-X"
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_TRUE(on_screen(confirm_text)) << dump();
}

// --- Clear ------------------------------------------------------------------------------

void fill_data() {
    // The common fields get values other than those Clear leaves, so a field it misses shows up.
    // That is why alert_tone is 0 here: Clear sets it to 1, not to zero. Called after start() or
    // fresh(), which would otherwise overwrite the values.
    auto& s = screens_state::state();
    s.data.common.system_count = 3;
    s.data.common.alert_tone = 0;
    s.data.common.failsoft_alert = 1;
    s.data.common.first_digit_delay = 7;
    s.data.common.ani_speed = 5;
    s.data.common.ani_code = "1234";
    s.data.systems[2].system_type = data::ltr;
    s.current_system = 3;
    s.serial_number = "ABC123";
    s.message_id = "HELLO";
    s.reading_password = "SECRET";
}

TEST_F(ShellScreen, ClearAsksThenEmptiesTheDataAndTheTitleBox) {
    start();
    fill_data();
    // The state was changed behind the shell's back, so the box is drawn again to show the serial
    // number and the message before the question comes up.
    shell::draw_title_box();
    be().feed_key(key::f3);
    ASSERT_TRUE(run_until_input_ends());
    int r = find_row("Delete all systems ?");
    EXPECT_GE(r, 11);
    EXPECT_LE(r, 14);

    // The first run stopped at the question. This one answers it with Enter, as the focus starts
    // on OK.
    fresh();
    fill_data();
    be().feed_key(key::f3);
    be().feed_key(key::enter);
    ASSERT_TRUE(run_until_input_ends());
    const auto& s = screens_state::state();
    EXPECT_EQ(s.data.common.system_count, 0);
    // The one common field checked here whose cleared value is not zero or blank.
    EXPECT_EQ(s.data.common.alert_tone, 1);
    EXPECT_EQ(s.data.common.failsoft_alert, 0);
    EXPECT_EQ(s.data.common.first_digit_delay, 0);
    EXPECT_EQ(s.data.common.ani_speed, 0);
    EXPECT_TRUE(s.data.common.ani_code.blank());
    EXPECT_EQ(s.data.systems[2], data::SystemRecord{});
    EXPECT_EQ(s.current_system, 1);
    EXPECT_EQ(s.serial_number, "");
    EXPECT_EQ(s.message_id, "");
    EXPECT_EQ(s.reading_password, "");
    EXPECT_FALSE(on_screen("Delete all systems ?"));
    // With the serial number and the message emptied, their lines must leave the screen too, which
    // takes a redraw and not just new data.
    EXPECT_FALSE(on_screen("Serial No.:")) << dump();
    EXPECT_FALSE(on_screen("HELLO")) << dump();
    EXPECT_EQ(cell(23, 40).bg, 0);  // row 23 is back to the screen
}

TEST_F(ShellScreen, ClearCancelledChangesNothing) {
    for (int cancel_key : {key::esc, key::tab}) {
        SCOPED_TRACE(cancel_key);
        fresh();
        fill_data();
        // A copy, not a reference; a reference would follow the live data and the comparisons
        // below could never fail.
        auto before = screens_state::state().data;
        be().feed_key(key::f3);
        be().feed_key(cancel_key);
        if (cancel_key == key::tab) be().feed_key(key::enter);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_EQ(screens_state::state().data.common, before.common);
        EXPECT_EQ(screens_state::state().data.systems, before.systems);
        EXPECT_EQ(screens_state::state().serial_number, "ABC123");
        EXPECT_EQ(screens_state::state().current_system, 3);
        EXPECT_FALSE(on_screen("Delete all systems ?"));
    }
}

// --- help ---------------------------------------------------------------------------------

TEST_F(ShellScreen, HelpShowsPageOneFromF1AndFromTheFileMenu) {
    // The first and last line of page one. Finding both at their rows shows that the whole page
    // fits on the screen.
    const std::string first = " File       : Load    - Loads a programming data file from disk";
    const std::string last = " MOUSE      : Only use the left mouse button";
    for (bool from_menu : {false, true}) {
        // Four runs: each way in, once with the page left open to be read and once closed again
        // with Enter.
        for (bool close : {false, true}) {
            SCOPED_TRACE(testing::Message() << "menu " << from_menu << " close " << close);
            fresh();
            if (from_menu) {
                be().feed_key(key::f10);
                be().feed_key('h');
            } else {
                be().feed_key(key::f1);
            }
            if (close) be().feed_key(key::enter);
            ASSERT_TRUE(run_until_input_ends());
            if (close) {
                // After closing, neither the help text nor a gap in the title box may remain.
                EXPECT_FALSE(on_screen("Loads a programming data file")) << dump();
                EXPECT_EQ(row(20, 23, 33), "  MERIDIAN FIELD RADIO LIMITED.  ");
                continue;
            }
            int r = find_row(first);
            ASSERT_NE(r, 0) << dump();
            EXPECT_EQ(r, 3);
            EXPECT_EQ(find_col(r, first), 3);
            // The page has 17 lines, so with the first on row 3 the last is on row 19.
            EXPECT_EQ(find_row(last), r + 16);
            EXPECT_EQ(find_col(r + 16, last), 3);
            // Ties the text written out above to the page kept for the main menu, so that the two
            // cannot drift apart unnoticed.
            EXPECT_EQ(dialogs::help_page(dialogs::help_context::main_menu)->lines.front(), first);
            EXPECT_TRUE(on_screen("< OK >"));
        }
    }
}

// --- SetUp --------------------------------------------------------------------------------

class SetUpMenu : public ShellScreen {
protected:
    // Opens the SetUp menu and returns the rows of its first four items.
    struct Rows {
        // Screen rows, 0 for an item that was not found. col is the column where the items' words
        // begin, shared by the four of them.
        int colour, mono, com1, com2, col;
    };
    Rows open_setup() {
        // The keys run out while the menu is pulled down, which keeps its marks on the screen to
        // be read.
        be().feed_key(key::alt('S'));
        EXPECT_TRUE(run_until_input_ends());
        Rows r{find_row("Color Monitor"), find_row("Monochrome Monitor"), find_row("COM1"), find_row("COM2"), 0};
        // The words of all items line up; take the column from an item that has no mark
        // (a mark is no single byte in the row text).
        int save = find_row("Save common data as default");
        if (save) r.col = find_col(save, "Save common data as default");
        return r;
    }
    // A check mark: something that is neither blank nor frame in the two cells before the
    // item text (the text's own leading blank and the one before it).
    bool marked(int r, int text_col) {
        // For words that begin at column 30 this looks at cells 28 and 29. It reads cells and not
        // the row text, so a mark of several bytes cannot shift the position. Frame characters are
        // passed over, as the box's edge may fall into this range.
        for (int c = text_col - 2; c < text_col; ++c) {
            char32_t ch = cell(r, c).ch;
            if (ch != U' ' && ch != U'│' && ch != U'|' && ch != U'║') return true;
        }
        return false;
    }
};

TEST_F(SetUpMenu, CheckMarksFollowMonitorAndPort) {
    struct Case {
        int monitor, port;
        bool colour_checked, com1_checked;
    };
    // The last two rows hold the odd values. Port 0, no port at all, still marks COM2, since just
    // 1 marks COM1. Monitor 1 marks Color, since just 0 marks Monochrome, although the menu
    // colours use the colour set for -1 alone.
    for (Case c : {Case{-1, 1, true, true}, Case{0, 2, false, false}, Case{0, 0, false, false},
                   Case{1, 1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.monitor << "/" << c.port);
        fresh(c.monitor, c.port);
        Rows r = open_setup();
        ASSERT_NE(r.colour, 0) << dump();
        ASSERT_NE(r.com2, 0) << dump();
        EXPECT_EQ(marked(r.colour, r.col), c.colour_checked) << dump();
        EXPECT_EQ(marked(r.mono, r.col), !c.colour_checked) << dump();
        EXPECT_EQ(marked(r.com1, r.col), c.com1_checked) << dump();
        EXPECT_EQ(marked(r.com2, r.col), !c.com1_checked) << dump();
    }
}

TEST_F(SetUpMenu, ComPortChoiceMovesTheMarkWithoutRedrawing) {
    start(0, 1);
    screens_state::state().message_id = "KEEP";
    shell::draw_title_box();
    be().feed_key(key::alt('S'));
    be().feed_key('2');  // the hot letter of " COM2"
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_EQ(screens_state::state().com_port, 2);
    // The choice closed the menu, so it is opened a second time to read where the mark is now.
    Rows r = open_setup();
    EXPECT_TRUE(marked(r.com2, r.col)) << dump();
    EXPECT_FALSE(marked(r.com1, r.col)) << dump();
}

TEST_F(ShellScreen, ColourMonitorChoiceRecoloursBarScreenAndTitleBox) {
    start(0, 1);
    be().feed_key(key::alt('S'));
    be().feed_key('c');
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_EQ(screens_state::state().colour_monitor, -1);
    // The column is kept for the second half of the test, which looks at the same letter after the
    // opposite change.
    int file_col = find_col(1, "File");
    ASSERT_NE(file_col, 0);
    EXPECT_EQ(cell(1, file_col).fg, 4);  // the colour set's hot letter
    EXPECT_EQ(cell(12, 40).bg, 1);
    // A cell inside the title box. It has colours of its own, so it is checked apart from the bar
    // and the screen.
    EXPECT_EQ(cell(20, 30).bg, 4);
    EXPECT_EQ(cell(20, 30).fg, 15);
    EXPECT_EQ(row(20, 23, 33), "  MERIDIAN FIELD RADIO LIMITED.  ");

    // The way back, from a start in colour. Both directions are needed, since one alone would pass
    // if the choice always set the same colours.
    fresh(-1, 1);
    be().feed_key(key::alt('S'));
    be().feed_key('m');
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_EQ(screens_state::state().colour_monitor, 0);
    EXPECT_EQ(cell(1, file_col).fg, 15);
    EXPECT_EQ(cell(12, 40).bg, 0);
    EXPECT_EQ(cell(20, 30).bg, 7);
    EXPECT_EQ(cell(20, 30).fg, 0);
}

TEST_F(ShellScreen, SaveCommonDataAsDefaultWritesDefaultDef) {
    start();
    // A reference into the run state, so the lines below change what the command saves. It is
    // taken after start(), because start-up can itself fill the common data from default.def.
    auto& common = screens_state::state().data.common;
    common.alert_tone = 0;
    common.failsoft_alert = 1;
    common.first_digit_delay = 9;
    common.ani_speed = 6;
    common.ani_code = "12*#";
    // Differs from the port in display.cfg, so the check below shows that saving the common data
    // leaves the monitor and port file alone.
    screens_state::state().com_port = 2;
    be().feed_key(key::alt('S'));
    be().feed_key('s');
    ASSERT_TRUE(run_until_input_ends());
    // Compared with the serialiser's output for the same data, so this test checks that the right
    // data is saved and leaves the file format to the serialiser.
    EXPECT_EQ(read_file("default.def"), files::serialise_default_def(common));
    EXPECT_EQ(read_file("display.cfg"), " 0 \r\n 1 \r\n\r\n");
    EXPECT_EQ(be().beep_count(), 0);

    // The next start takes them.
    screens_state::reset_state();
    ui::start_scripted();
    // Called directly so that it reads the files as the run left them; start() would write
    // display.cfg anew.
    shell::start_up();
    EXPECT_EQ(screens_state::state().data.common.first_digit_delay, 9);
    EXPECT_EQ(screens_state::state().data.common.ani_code.trimmed(), "12*#");
}

// --- Program and Read refusals ----------------------------------------------------------

TEST_F(ShellScreen, NoComPortRefusesProgramAndReadBeforeAnythingElse) {
    for (int shortcut : {key::f6, key::f7}) {
        for (bool close : {false, true}) {
            SCOPED_TRACE(testing::Message() << shortcut << " close " << close);
            fresh(0, 0);  // no port, and no systems in use
            be().feed_key(shortcut);
            if (close) be().feed_key(key::enter);
            ASSERT_TRUE(run_until_input_ends());
            // Both refusals apply here, no port and no systems. One beep and no word of the
            // systems show that the port is checked first and that the command stops there.
            EXPECT_EQ(be().beep_count(), 1);
            EXPECT_FALSE(on_screen("No system available"));
            if (close) {
                EXPECT_FALSE(on_screen("COM port is unavailable")) << dump();
                continue;
            }
            int r = find_row("COM port is unavailable");
            EXPECT_GE(r, 6) << dump();
            EXPECT_LE(r, 9);
            EXPECT_TRUE(on_screen("< Cancel >"));
        }
    }
}

TEST_F(ShellScreen, ProgramWithoutSystemsAsksWhetherToClearTheRadio) {
    // With a port set the first check passes, and a new run has no systems in use, so F6 gets as
    // far as the question.
    start(0, 1);
    be().feed_key(key::f6);
    ASSERT_TRUE(run_until_input_ends());
    int r = find_row("No system available");
    EXPECT_GE(r, 8) << dump();
    EXPECT_LE(r, 12);
    EXPECT_EQ(find_row("Clear data in the KT730R ?"), r + 1);
    EXPECT_EQ(be().beep_count(), 1);

    // Esc answers no: the question goes away and the shell waits for the next key.
    fresh(0, 1);
    be().feed_key(key::f6);
    be().feed_key(key::esc);
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_FALSE(on_screen("No system available")) << dump();
}

// --- shortcuts and menu picks ------------------------------------------------------------

TEST_F(ShellScreen, ShortcutsChooseTheirItems) {
    struct Case {
        int key;
        const char* shows;  // text the chosen command puts up
    };
    // One text per command that nothing else on the screen shows, so finding it proves which item
    // the key chose.
    for (Case c : {Case{key::f1, "Displays this help file"}, Case{key::f3, "Delete all systems ?"},
                   Case{key::ctrl_x, confirm_text}}) {
        SCOPED_TRACE(c.shows);
        fresh(0, 1);
        be().feed_key(c.key);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_TRUE(on_screen(c.shows)) << dump();
    }
    // F8: System Data starts on system 1 with fresh backups.
    fresh(0, 1);
    auto& s = screens_state::state();
    // Any system but the first, so that the return to system 1 can be seen.
    s.current_system = 4;
    s.data.systems[1].system_type = data::conventional;
    // The conventional editor lowers a Monitor value above 1 after the backup is taken.
    s.data.systems[1].monitor_or_decode_time = 1;
    // Gives the group a value of its own, so that its backup is compared with more than an
    // untouched record.
    s.data.groups[1].fcc_channel() = 77;
    be().feed_key(key::f8);
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_EQ(s.current_system, 1);
    // Element 1 is the record that belongs to system 1; the comparison holds as long as the editor
    // has changed nothing since the backup.
    EXPECT_EQ(s.system_backup, s.data.systems[1]);
    EXPECT_EQ(s.group_backup.words, s.data.groups[1].words);
}

TEST_F(ShellScreen, InertChoicesDoNothing) {
    start(0, 1);
    shell::draw_title_box();
    // A copy of the data as it was, to compare with after the commands.
    auto before = screens_state::state().data;
    // Called directly rather than through keys: a separator and menu numbers that have no command
    // must fall through without a message, a beep or a change.
    shell::run_command(shell::menu::file, shell::file_item::separator);
    for (int m = 5; m <= 8; ++m) shell::run_command(m, 0);
    shell::run_command(0, 0);
    // No outer loop runs in this test, so the screen is brought up to date by hand before it is
    // read.
    ui::flush();
    EXPECT_EQ(screens_state::state().data.common, before.common);
    EXPECT_FALSE(shell::quit_request);
    EXPECT_EQ(be().beep_count(), 0);
    EXPECT_EQ(row(20, 23, 33), "  MERIDIAN FIELD RADIO LIMITED.  ");
}

// The two print commands reach the printer with their own printouts.
TEST_F(ShellScreen, PrintCommandsSendTheirPrintoutsToThePrinter) {
    // The same file that read_file opens below, because SetUp made the test's own directory the
    // working one. The path is absolute, so it does not depend on the working directory later on.
    const std::string out = (std::filesystem::current_path() / "printout.txt").string();
    platform::set_printer_destination(out);
    struct Case {
        const char* name;
        std::vector<int> keys;  // fed before the command runs
        std::function<void()> command;
        std::string golden;
    };
    // Print asks for a title first, and Enter leaves it blank, so that row has to run the loop on
    // its keys. The FCC list asks nothing and is called as a command without any input.
    const Case cases[] = {
        {"Print (F5), blank title", {key::f5, key::enter}, [this] { run_until_input_ends(); },
         "report_no_systems.txt"},
        {"Data, Print FCC code on printer", {},
         [] { shell::run_command(shell::menu::data, shell::data_item::print_fcc); }, "fcc_code_list.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the printout of the row before could be read again if a command printed
        // nothing.
        std::filesystem::remove(out);
        // A new run state and toolkit for each row; the printer destination is set once above and
        // has to outlast this.
        fresh(0, 1);
        for (int k : c.keys) be().feed_key(k);
        c.command();
        // The output begins with check_line, followed by the stored printout, and is compared as a
        // whole.
        EXPECT_EQ(read_file("printout.txt"), print_test::check_line + print_test::golden(c.golden));
    }
    // The fixture does not reset the destination, so it is set back here for the tests that
    // follow.
    platform::set_printer_destination("lp");
}

}  // namespace
