/*
 * Draws the title box into a test screen and reads the cells back to check its text, colours and
 * message column. The column arithmetic is checked alone first, then again through the screen. The
 * screen tests set the global screens_state, then call build_screen, draw_title_box and ui::flush
 * in that order before they look at the result through row and cell.
 */
#include "shell/title_box.hpp"

#include "shell/menu_bar.hpp"
#include "shell/shell_fixture.hpp"

namespace {

using shell_test::ShellScreen;

TEST(MessageColumn, CentresInTheBoxWithHalvesToEven) {
    // 28 + round((23 - n) / 2): whole numbers as they are, a half to the even neighbour.
    const std::pair<int, int> cases[] = {
        {22, 28}, {21, 29}, {5, 37},   // 0.5 -> 0, 1, 9
        {20, 30}, {18, 30},            // 1.5 -> 2, 2.5 -> 2
        {4, 38}, {2, 38}, {1, 39},     // 9.5 -> 10, 10.5 -> 10, 11
        {23, 28}, {24, 28}, {25, 27},  // 0, -0.5 -> 0, -1
    };
    for (auto [n, col] : cases) EXPECT_EQ(shell::message_column(n), col) << n;
}

struct BoxColours {
    int monitor;
    int fg, bg, screen_bg;
};

TEST_F(ShellScreen, TitleBoxLinesAndColoursForEachMonitor) {
    // Monitors -1 and 1 must give the same colours, while 0 swaps to 0 on 7 over a screen
    // background of 0.
    for (BoxColours c : {BoxColours{-1, 15, 4, 1}, BoxColours{0, 0, 7, 0}, BoxColours{1, 15, 4, 1}}) {
        SCOPED_TRACE(c.monitor);
        screens_state::state().colour_monitor = static_cast<int16_t>(c.monitor);
        shell::build_screen();
        shell::draw_title_box();
        ui::flush();
        EXPECT_EQ(row(19, 23, 33), std::string(33, ' '));
        EXPECT_EQ(row(20, 23, 33), "  MERIDIAN FIELD RADIO LIMITED.  ");
        EXPECT_EQ(row(21, 23, 33), "       KT730R Version 1.8        ");
        EXPECT_EQ(row(22, 23, 33), std::string(33, ' '));
        for (int r = 19; r <= 22; ++r) {
            // The box is 33 cells wide from column 23, so 55 is its last column (23 + 33 - 1).
            // Columns 22 and 56 below lie just outside and must keep the screen's background.
            for (int col : {23, 40, 55}) {
                EXPECT_EQ(cell(r, col).fg, c.fg) << r << "," << col;
                EXPECT_EQ(cell(r, col).bg, c.bg) << r << "," << col;
            }
            EXPECT_EQ(cell(r, 22).bg, c.screen_bg);
            EXPECT_EQ(cell(r, 56).bg, c.screen_bg);
        }
        EXPECT_EQ(cell(23, 30).bg, c.screen_bg);  // no serial number: row 23 is no part of it
    }
}

TEST_F(ShellScreen, SerialNumberAndMessagePlaces) {
    struct Case {
        std::string serial, message;
        int message_col;  // 0: nothing on row 23 but the box line
        std::string shown;
    };
    const Case cases[] = {
        {"123456", "", 0, ""},
        {"123456", "ABCDEFGHIJKLMNOPQRSTUV", 28, "ABCDEFGHIJKLMNOPQRSTUV"},
        {"123456", "ABCDEFGHIJKLMNOPQRSTU", 29, "ABCDEFGHIJKLMNOPQRSTU"},
        {"123456", "HELLO", 37, "HELLO"},
        {"", "HELLO    ", 37, "HELLO"},  // trailing blanks do not count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial + "/" + c.message);
        screens_state::state().colour_monitor = -1;
        // Serial number and message are both assigned in each turn, even when empty, because the
        // state outlives the turn and would otherwise carry over.
        screens_state::state().serial_number = c.serial;
        screens_state::state().message_id = c.message;
        shell::build_screen();
        shell::draw_title_box();
        ui::flush();
        if (!c.serial.empty()) {
            EXPECT_EQ(row(22, 29, 12), " Serial No.:");
            EXPECT_EQ(row(22, 42, 6), c.serial);
            // With a serial number the box reaches down to row 23 across its full width, even when
            // the message is empty, as in the first case.
            EXPECT_EQ(cell(23, 23).bg, 4);
            EXPECT_EQ(cell(23, 55).bg, 4);
        } else {
            EXPECT_EQ(row(22, 23, 33), std::string(33, ' '));
        }
        if (c.message_col) {
            EXPECT_EQ(row(23, c.message_col, static_cast<int>(c.shown.size())), c.shown);
            // The blank to the left shows that the message does not start a column early.
            EXPECT_EQ(row(23, c.message_col - 1, 1), " ");
            EXPECT_EQ(cell(23, c.message_col).bg, 4);
            EXPECT_EQ(cell(23, c.message_col).fg, 15);
        }
    }
}

TEST_F(ShellScreen, BlankMessageIsWrittenAsItIsAtTheBoxStart) {
    screens_state::state().message_id = " ";  // what a cancelled message option leaves
    shell::build_screen();
    shell::draw_title_box();
    // Unlike the blanks after HELLO, this lone blank is not trimmed or centred: an empty text
    // would be centred at 28 + 12 = 40.
    ui::flush();
    EXPECT_EQ(cell(23, 23).bg, 7);  // one cell in the box colours
    EXPECT_EQ(cell(23, 24).bg, 0);
}

}  // namespace
