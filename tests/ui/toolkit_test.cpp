// Windows, buttons, edit fields, dialog events, message box and status window, driven
// through the scripted backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace {

namespace k = ui::key;

// Each test runs against a newly started scripted backend, and the two parameterised suites
// further down inherit the same setup. row and cell flush before they read, so they show what has
// been drawn so far. A direct call to be->row_text or be->cell skips that flush, and tests use it
// where the toolkit itself must have brought the screen up to date.
class Toolkit : public ::testing::Test {
protected:
    void SetUp() override { be = &ui::start_scripted(); }
    void TearDown() override { ui::stop(); }
    // The screen as the user sees it after the next flush.
    std::string row(int r, int c = 1, int len = ui::screen_cols) {
        ui::flush();
        return be->row_text(r, c, len);
    }
    const ui::Cell& cell(int r, int c) {
        ui::flush();
        return be->cell(r, c);
    }
    // Kept as a pointer because the backend can be replaced in mid-test: whoever calls ui::stop
    // and starts again must assign this anew before reading or feeding anything.
    ui::ScriptedBackend* be = nullptr;
};

// --- windows -------------------------------------------------------------------------------

TEST_F(Toolkit, WindowSavesAndRestoresTheCoveredArea) {
    ui::screen_colour(ui::yellow, ui::blue);
    ui::screen_clear();
    for (int r = 1; r <= ui::screen_rows; ++r) {
        ui::screen_locate(r, 1);
        // Each row gets a letter of its own, 'B' on row 1 up to 'Z' on row 25, so a row put back
        // in the wrong place fails the comparison as surely as one not put back at all.
        ui::screen_print(std::string(80, static_cast<char>('A' + r % 26)));
    }
    std::vector<std::string> before;
    for (int r = 1; r <= ui::screen_rows; ++r) before.push_back(row(r));

    ui::open_dialog_window(1, 5, 10, 8, 30);
    ui::window_locate(1, 1);
    ui::window_print(ui::print_newline, "inside");
    EXPECT_EQ(row(5, 10, 6), "inside");
    EXPECT_EQ(ui::current_window(), 1);
    // The two windows overlap: window 1 covers rows 5 to 8 and columns 10 to 30, window 2 starts
    // at row 7, column 20. They are closed in the reverse order of opening, so each one puts back
    // what it covered at the time it was opened.
    ui::open_dialog_window(2, 7, 20, 12, 50);
    EXPECT_EQ(ui::current_window(), 2);
    ui::close_window(2);
    EXPECT_EQ(ui::current_window(), 1);
    EXPECT_EQ(row(5, 10, 6), "inside");
    ui::close_window(1);
    EXPECT_EQ(ui::current_window(), 0);
    for (int r = 1; r <= ui::screen_rows; ++r) EXPECT_EQ(row(r), before[static_cast<std::size_t>(r - 1)]) << r;
    // Column 9 is where the left frame of window 1 stood, one cell outside its inside area. The
    // saved area must therefore include the frame, and the colours as well as the characters.
    EXPECT_EQ(cell(6, 9).fg, ui::yellow);
    EXPECT_EQ(cell(6, 9).bg, ui::blue);
}

TEST_F(Toolkit, FramesLieOneCellOutsideTheInside) {
    struct Case { int style; char32_t corner, horizontal, vertical; };
    for (Case c : {Case{ui::frame_single, U'\u250C', U'\u2500', U'\u2502'},
                   Case{ui::frame_double, U'\u2554', U'\u2550', U'\u2551'}}) {
        // The inside is rows 5 to 7 and columns 10 to 20, which puts the frame on rows 4 and 8 and
        // columns 9 and 21. A row read across it is 13 cells wide. Handle 1 serves both styles, as
        // the window is closed at the end of each round.
        ui::open_window(1, {.row1 = 5, .col1 = 10, .row2 = 7, .col2 = 20, .frame_fg = ui::blue,
                            .frame_style = c.style, .title = "Title"});
        EXPECT_EQ(cell(4, 9).ch, c.corner);
        EXPECT_EQ(cell(4, 12).ch, c.horizontal);
        EXPECT_EQ(cell(6, 9).ch, c.vertical);
        EXPECT_EQ(cell(6, 21).ch, c.vertical);
        EXPECT_EQ(cell(6, 9).fg, ui::blue);
        // row_text gives frame characters as plain '+', '-' and '|' for single and double frames
        // alike, so only the checks on cell().ch can tell the two styles apart.
        EXPECT_EQ(row(8, 9, 13), "+-----------+");
        EXPECT_EQ(cell(5, 10).bg, ui::white);
        // The title is centred on the top frame line.
        EXPECT_EQ(row(4, 9, 13), "+---Title---+");
        ui::close_window(1);
        EXPECT_EQ(row(4, 9, 13), std::string(13, ' '));
    }
}

TEST_F(Toolkit, FreeWindowHandleGivesTheFirstUnused) {
    EXPECT_EQ(ui::free_window_handle(), 1);
    ui::open_dialog_window(1, 2, 2, 3, 3);
    ui::open_dialog_window(3, 2, 2, 3, 3);
    EXPECT_EQ(ui::free_window_handle(), 2);
    // The loop runs over handle 3 although it is already open. Afterwards every handle from 1 to
    // max_windows is in use, and 0 is the answer for "none left", which is why handles count from
    // 1.
    for (int h = 2; h <= ui::max_windows; ++h) ui::open_dialog_window(h, 2, 2, 3, 3);
    EXPECT_EQ(ui::free_window_handle(), 0);
}

TEST_F(Toolkit, PrintStyles) {
    ui::open_dialog_window(1, 3, 11, 10, 30);  // 20 wide
    // Window positions count from 1 at the inside's top left: row 2, column 3 of a window at 3, 11
    // is screen row 2 + 3 - 1 = 4, column 3 + 11 - 1 = 13. print_same_line leaves the position
    // after the text, so "cd" joins "ab"; print_newline then moves to column 1 of the next row,
    // where "next" appears.
    ui::window_locate(2, 3);
    ui::window_print(ui::print_same_line, "ab");
    ui::window_print(ui::print_newline, "cd");
    ui::window_print(ui::print_newline, "next");
    EXPECT_EQ(row(4, 11, 8), "  abcd  ");
    EXPECT_EQ(row(5, 11, 6), "next  ");
    ui::window_locate(5, 9);
    ui::window_print(ui::print_centred, "1234");  // 1 + (20 - 4) / 2 = column 9
    EXPECT_EQ(row(7, 11, 20), "        1234        ");
    // The position is set to column 1 to show that centring ignores it and uses the row alone.
    // With 20 - 5 = 15 cells to spare, the division rounds down: 7 blanks on the left and 8 on the
    // right.
    ui::window_locate(6, 1);
    ui::window_print(ui::print_centred, "12345");  // column 8
    EXPECT_EQ(row(8, 11, 20), "       12345        ");
    // Row 0 is the top frame; printing stops at the frame.
    ui::window_locate(0, 3);
    ui::window_print(ui::print_same_line, " HEAD ");
    EXPECT_EQ(row(2, 10, 22), "+-- HEAD ------------+");
    // Column 18 is screen column 28 and the inside ends at 30, so three letters fit. The rest is
    // dropped, neither wrapped to the next row nor written over the frame in column 31.
    ui::window_locate(1, 18);
    ui::window_print(ui::print_same_line, "overflowing");
    EXPECT_EQ(row(3, 28, 6), "ove|  ");
    // Changing the text colours leaves the highlight colour alone and applies to what is printed
    // from then on.
    ui::window_colour(ui::red, ui::black);
    EXPECT_EQ(ui::window_text_fg(), ui::red);
    EXPECT_EQ(ui::window_text_bg(), ui::black);
    EXPECT_EQ(ui::window_highlight_fg(), ui::bright_white);
    ui::window_locate(7, 1);
    ui::window_print(ui::print_newline, "x");
    EXPECT_EQ(cell(9, 11).fg, ui::red);
    EXPECT_EQ(cell(9, 11).bg, ui::black);
}

TEST_F(Toolkit, WindowLineJoinsTheFrame) {
    ui::open_dialog_window(1, 3, 11, 10, 30);
    // Window row 4 is screen row 3 + 4 - 1 = 6. The line covers the full inside width and also
    // replaces the frame cells in columns 10 and 31 with tee pieces, so it writes outside the
    // inside area.
    ui::window_line(4);
    EXPECT_EQ(cell(6, 10).ch, U'\u251C');
    EXPECT_EQ(cell(6, 31).ch, U'\u2524');
    EXPECT_EQ(row(6, 10, 22), "+--------------------+");
    ui::open_window(2, {.row1 = 14, .col1 = 11, .row2 = 18, .col2 = 30, .frame_style = ui::frame_double});
    ui::window_line(2);
    // The dividing line stays single in a double frame, so the joints are the mixed characters
    // with a double vertical and a single horizontal stroke.
    EXPECT_EQ(cell(15, 10).ch, U'\u255F');
    EXPECT_EQ(cell(15, 31).ch, U'\u2562');
    EXPECT_EQ(cell(15, 20).ch, U'\u2500');
}

// Every option a window, a button and a field are given shows on the screen, and the
// queries after a wait name what was clicked.
TEST_F(Toolkit, NamedFormsTakeEveryOption) {
    ui::open_window(3, {.row1 = 4, .col1 = 10, .row2 = 12, .col2 = 50, .text_fg = ui::yellow,
                        .text_bg = ui::blue, .frame_fg = ui::red, .frame_bg = ui::cyan,
                        .highlight_fg = ui::bright_green, .frame_style = ui::frame_double,
                        .title = "Both"});
    // Button and field positions are relative to the window. Here the label starts at screen row
    // 10, column 13, and the clickable area reaches down to row 11, column 29, which is more than
    // the label covers.
    ui::open_button(2, {.state = ui::button_default, .label = "Go", .row1 = 7, .col1 = 4,
                        .row2 = 8, .col2 = 20});
    ui::open_edit_field(5, {.text = "abc", .row = 2, .col = 3, .visible_length = 6,
                            .max_length = 9, .fg = ui::green, .bg = ui::black});
    EXPECT_EQ(cell(3, 9).ch, U'\u2554');
    EXPECT_EQ(cell(3, 9).fg, ui::red);
    EXPECT_EQ(cell(3, 9).bg, ui::cyan);
    EXPECT_EQ(row(3, 27, 6), "-Both-");
    EXPECT_EQ(cell(3, 27).ch, U'\u2550');
    EXPECT_EQ(cell(3, 28).fg, ui::red);
    EXPECT_EQ(cell(4, 10).fg, ui::yellow);
    EXPECT_EQ(cell(4, 10).bg, ui::blue);
    EXPECT_EQ(ui::window_highlight_fg(), ui::bright_green);
    EXPECT_EQ(row(10, 13, 6), "< Go >");
    EXPECT_EQ(cell(10, 15).fg, ui::bright_green);  // the default button's label
    EXPECT_EQ(row(5, 12, 6), "abc   ");
    EXPECT_EQ(cell(5, 12).fg, ui::green);
    EXPECT_EQ(cell(5, 12).bg, ui::black);

    // The whole script is queued before the first wait. That wait types "xy" into the field and
    // ends at the first click; the second click stays queued for the next wait. The result "abcXY"
    // shows that typing starts after the existing text and that mode_text capitalises typed
    // letters but leaves the opening text as it was given.
    be->feed_keys("xy");
    be->feed_click(11, 29);  // inside the button's area, right of its label
    be->feed_click(5, 14);   // on the field
    EXPECT_EQ(ui::wait_for_dialog_event({.field = 5, .mode = ui::mode_text}), ui::ev_button);
    EXPECT_EQ(ui::clicked_button(), 2);
    EXPECT_EQ(ui::wait_for_dialog_event({.button = 2}), ui::ev_field);
    EXPECT_EQ(ui::clicked_field(), 5);
    EXPECT_EQ(ui::dialog_event(), ui::ev_field);
    EXPECT_EQ(ui::edit_field_text(5), "abcXY");
    EXPECT_EQ(be->pending(), 0u);
}

TEST_F(Toolkit, NamedFormDefaults) {
    // A window without colours has the dialog look.
    ui::open_window(1, {.row1 = 5, .col1 = 11, .row2 = 10, .col2 = 60});
    EXPECT_EQ(cell(4, 10).ch, U'\u250C');
    EXPECT_EQ(cell(6, 12).fg, ui::black);
    EXPECT_EQ(cell(6, 12).bg, ui::white);
    EXPECT_EQ(ui::window_highlight_fg(), ui::bright_white);
    // A field without colours takes the window's text colours; without a maximum it holds
    // as many characters as it shows.
    ui::window_colour(ui::red, ui::cyan);
    // With no maximum given, the visible length of 4 is the limit, and the opening text is cut to
    // it right away instead of being kept and scrolled.
    ui::open_edit_field(1, {.text = "abcdefgh", .row = 2, .col = 5, .visible_length = 4});
    EXPECT_EQ(ui::edit_field_text(1), "abcd");
    EXPECT_EQ(cell(6, 15).fg, ui::red);
    EXPECT_EQ(cell(6, 15).bg, ui::cyan);
    // A button without an area is clickable on its label only, and a normal push button.
    ui::open_button(3, {.label = "OK", .row1 = 4, .col1 = 3});
    EXPECT_EQ(ui::button_state(3), ui::button_normal);
    // The label fills columns 13 to 18, so this click misses by one cell. It gives no event of its
    // own and is used up on the way to the next one, which the final check on pending confirms.
    be->feed_click(8, 19);  // just right of "< OK >": dropped
    be->feed_click(8, 18);  // its ">"
    EXPECT_EQ(ui::wait_for_dialog_event({}), ui::ev_button);
    EXPECT_EQ(ui::clicked_button(), 3);
    EXPECT_EQ(be->pending(), 0u);
}

// --- buttons -------------------------------------------------------------------------------

TEST_F(Toolkit, ButtonsDrawTheirLabelAndState) {
    ui::open_dialog_window(1, 5, 11, 10, 60);
    ui::open_button(1, {.state = ui::button_default, .label = "OK", .row1 = 4, .col1 = 3});
    ui::open_button(2, {.label = "Cancel", .row1 = 4, .col1 = 12});
    EXPECT_EQ(row(8, 13, 20), "< OK >   < Cancel > ");
    EXPECT_EQ(cell(8, 15).fg, ui::bright_white);  // default: highlight colour on black
    EXPECT_EQ(cell(8, 15).bg, ui::black);
    EXPECT_EQ(cell(8, 25).fg, ui::black);  // normal: window colours
    EXPECT_EQ(cell(8, 25).bg, ui::white);
    EXPECT_EQ(ui::button_state(1), ui::button_default);
    ui::set_button_state(1, ui::button_normal);
    // A pressed button swaps the window's colours, here white on black. Changing a state redraws
    // the button at once, with no wait needed in between.
    ui::set_button_state(2, ui::button_pressed);
    EXPECT_EQ(ui::button_state(2), ui::button_pressed);
    EXPECT_EQ(cell(8, 15).bg, ui::white);
    EXPECT_EQ(cell(8, 25).fg, ui::white);
    EXPECT_EQ(cell(8, 25).bg, ui::black);
    ui::close_button(2);
    // State 0 means that no such button is open. Closing also blanks the label's cells, so nothing
    // is left behind on the window.
    EXPECT_EQ(ui::button_state(2), 0);
    EXPECT_EQ(row(8, 21, 10), std::string(10, ' '));
}

TEST_F(Toolkit, ButtonsBelongToTheirWindow) {
    ui::open_dialog_window(1, 5, 11, 10, 60);
    ui::open_button(1, {.state = ui::button_default, .label = "OK", .row1 = 4, .col1 = 3});
    ui::open_dialog_window(2, 12, 11, 16, 60);
    // Button numbers are looked up in the current window only. Number 1 reads as closed while
    // window 2 is on top, can be opened there independently, and is found again in its default
    // state once window 2 has gone.
    EXPECT_EQ(ui::button_state(1), 0);
    ui::open_button(1, {.label = "Yes", .row1 = 2, .col1 = 3});
    EXPECT_EQ(ui::button_state(1), ui::button_normal);
    ui::close_window(2);
    EXPECT_EQ(ui::button_state(1), ui::button_default);
    be->feed_click(8, 15);
    EXPECT_EQ(ui::wait_for_dialog_event({.button = 1}), ui::ev_button);
    EXPECT_EQ(ui::clicked_button(), 1);
}

// --- edit fields and typing modes -------------------------------------------------------------

struct TypingCase {
    const char* name;
    int mode;
    const char* start;
    // Plain characters and named key codes share one int list, so editing keys can be mixed with
    // typed text in the order they are pressed.
    std::vector<int> keys;  // fed before the final Tab
    const char* text;       // field text at the Tab
    std::vector<int> events;  // events given, the Tab's last
};

class TypingModes : public Toolkit, public ::testing::WithParamInterface<TypingCase> {};

// A key that edits the field is handled inside the wait and gives no event; one that the mode does
// not use for editing either ends the wait with an event or is dropped. The loop therefore calls
// the wait again after each event, with the field keeping its text and cursor in between, and
// collects the events until the Tab.
TEST_P(TypingModes, KeysEditTheFieldOrGiveEvents) {
    const TypingCase& c = GetParam();
    ui::open_dialog_window(1, 5, 11, 10, 60);
    ui::open_edit_field(1, {.text = c.start, .row = 2, .col = 5, .visible_length = 10, .max_length = 10});
    for (int kc : c.keys) be->feed_key(kc);
    // The closing Tab is what ends the loop. Without it the script would run dry and the wait
    // would throw instead of returning.
    be->feed_key(k::tab);
    std::vector<int> events;
    for (;;) {
        // The point position is passed in every mode, but the expected texts show a point put in
        // only for mode_fixed_point, where it occupies the third cell.
        int ev = ui::wait_for_dialog_event({.field = 1, .mode = c.mode, .point_position = 3});
        EXPECT_EQ(ui::dialog_event(), ev);
        events.push_back(ev);
        if (ev == ui::ev_tab) break;
    }
    EXPECT_EQ(ui::edit_field_text(1), c.text);
    EXPECT_EQ(events, c.events);
    // Compares the screen with the stored text padded to the ten visible cells, so characters left
    // over from deleted text would be noticed.
    EXPECT_EQ(row(6, 15, 10), (std::string(c.text) + std::string(10, ' ')).substr(0, 10));
}

// The cursor starts after the last character that is not blank: "1" with nine blanks takes '2' and
// '3' without counting as full. In fixed-point mode the point never moves: '1', '2', '3', '4'
// gives "12.34", and '7' then '.' jumps past the gap to give "7 .5". Backspace steps over the
// point, so three of them on "12.3" clear all the digits. A filled template is overwritten from
// its first cell, where inserting would find no room.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingModes,
    ::testing::Values(
        TypingCase{"digits", ui::mode_digits, "", {'1', 'a', '2', ' ', '+', '-', '3'}, "123",
                   {ui::ev_space, ui::ev_plus, ui::ev_minus, ui::ev_tab}},
        TypingCase{"digits_backspace", ui::mode_digits, "123", {k::backspace, '9'}, "129", {ui::ev_tab}},
        TypingCase{"digits_home_delete", ui::mode_digits, "123", {k::home, k::del, k::end, '4'}, "234", {ui::ev_tab}},
        TypingCase{"digits_left_inserts", ui::mode_digits, "13", {k::left, '2', k::right, '4'}, "1234", {ui::ev_tab}},
        TypingCase{"digits_arrows_at_edges", ui::mode_digits, "1", {k::right, k::home, k::left, '0'}, "01", {ui::ev_tab}},
        TypingCase{"digits_up_down_are_events", ui::mode_digits, "", {k::up, '5', k::down}, "5",
                   {ui::ev_up, ui::ev_down, ui::ev_tab}},
        TypingCase{"hex", ui::mode_hex, "", {'a', 'F', 'g', '0', 'z', ' '}, "AF0", {ui::ev_space, ui::ev_tab}},
        TypingCase{"text", ui::mode_text, "", {'a', ' ', '*', '#', '+', '-', '.'}, "A *#+-.", {ui::ev_tab}},
        TypingCase{"path_keeps_case_no_point", ui::mode_path, "", {'a', 'B', '.', '/', 'x'}, "aB/x", {ui::ev_tab}},
        TypingCase{"file_name_in_capitals", ui::mode_file_name, "", {'f', 'l', '.', 'e', 'T'}, "FLET", {ui::ev_tab}},
        TypingCase{"file_name_keeps_the_case_of_its_directories", ui::mode_file_name, "",
                   {'s', 'u', 'b', '/', 'D', 'i', 'r', '\\', 'n', 'a'}, "sub/Dir\\NA", {ui::ev_tab}},
        TypingCase{"file_name_separator_deleted", ui::mode_file_name, "", {'a', '/', 'b', k::left, k::backspace},
                   "AB", {ui::ev_tab}},
        TypingCase{"as_typed", ui::mode_text_as_typed, "", {'a', '.', 'B'}, "a.B", {ui::ev_tab}},
        TypingCase{"alnum_star", ui::mode_alnum_star, "", {'a', '1', '*', '#', ' ', 'z'}, "A1*Z", {ui::ev_space, ui::ev_tab}},
        TypingCase{"selector_types_nothing", ui::mode_selector, "", {'1', ' ', '+', '-', k::left, k::right, k::home},
                   "", {ui::ev_space, ui::ev_plus, ui::ev_minus, ui::ev_left, ui::ev_right, ui::ev_home, ui::ev_tab}},
        TypingCase{"none_types_nothing", ui::mode_none, "x", {'1', k::backspace, k::end}, "x", {ui::ev_end, ui::ev_tab}},
        TypingCase{"full_field_beeps", ui::mode_digits, "", {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1'},
                   "1234567890", {ui::ev_tab}},
        TypingCase{"trailing_blanks_are_padding", ui::mode_digits, "1         ", {'2', '3'}, "123       ", {ui::ev_tab}},
        TypingCase{"fixed_point", ui::mode_fixed_point, "", {'1', '2', '3', '4'}, "12.34", {ui::ev_tab}},
        TypingCase{"fixed_point_dot_jumps", ui::mode_fixed_point, "", {'7', '.', '5', ' '}, "7 .5", {ui::ev_space, ui::ev_tab}},
        TypingCase{"fixed_point_backspace_keeps_point", ui::mode_fixed_point, "12.3",
                   {k::backspace, k::backspace, k::backspace, '9'}, "9 . ", {ui::ev_tab}},
        TypingCase{"fixed_point_full_template_overwritten", ui::mode_fixed_point, "00.0000000",
                   {'8', '5', '1', '0', '1', '2', '5'}, "85.1012500", {ui::ev_tab}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Toolkit, FullFieldBeepsOnce) {
    ui::open_dialog_window(1, 5, 11, 10, 60);
    ui::open_edit_field(1, {.text = "12", .row = 2, .col = 5, .visible_length = 2, .max_length = 2});
    // The field already holds its two characters, so the '3' is refused with a beep and the text
    // stays. The Enter after it is there to end the wait.
    be->feed_keys("3");
    be->feed_key(k::enter);
    EXPECT_EQ(ui::wait_for_dialog_event({.field = 1, .mode = ui::mode_digits}), ui::ev_enter);
    EXPECT_EQ(be->beep_count(), 1);
    EXPECT_EQ(ui::edit_field_text(1), "12");
}

TEST_F(Toolkit, LongFieldScrollsToKeepTheCursorVisible) {
    ui::open_dialog_window(1, 5, 11, 10, 60);
    // Eight characters go into five visible cells. The cursor stands on position 9, after the 'H',
    // and must stay in view, so the field shows positions 5 to 9. Home brings the view back to
    // position 1.
    ui::open_edit_field(1, {.text = "", .row = 2, .col = 5, .visible_length = 5, .max_length = 40});
    be->feed_keys("ABCDEFGH");
    be->feed_key(k::enter);
    ui::wait_for_dialog_event({.field = 1, .mode = ui::mode_text});
    EXPECT_EQ(ui::edit_field_text(1), "ABCDEFGH");
    EXPECT_EQ(row(6, 15, 6), "EFGH  ");  // four shown, the cursor on the fifth cell
    be->feed_key(k::home);
    be->feed_key(k::enter);
    ui::wait_for_dialog_event({.field = 1, .mode = ui::mode_text});
    EXPECT_EQ(row(6, 15, 6), "ABCDE ");
    // The cursor is shown only while a wait is running; once the wait has returned it is hidden
    // again.
    EXPECT_TRUE(be->screen().cursor_visible == false);
}

TEST_F(Toolkit, CursorShowsInTheFieldOrOnTheButton) {
    ui::open_dialog_window(1, 5, 11, 10, 60);
    ui::open_edit_field(1, {.text = "12", .row = 2, .col = 5, .visible_length = 5, .max_length = 5});
    ui::open_button(1, {.state = ui::button_default, .label = "OK", .row1 = 4, .col1 = 3});
    // Running out of script throws from the middle of the wait and leaves the screen as the user
    // would see it while the program waits. That is how these tests look at a state that is
    // otherwise gone when the wait returns.
    EXPECT_THROW(ui::wait_for_dialog_event({.field = 1, .mode = ui::mode_digits}), ui::ScriptExhausted);
    EXPECT_TRUE(be->screen().cursor_visible);
    EXPECT_EQ(be->screen().cursor_row, 6);
    // The field starts at column 15 and holds two characters, so the cursor stands at 17. On a
    // button it goes to the first letter of the label, two cells after the '<'.
    EXPECT_EQ(be->screen().cursor_col, 17);
    EXPECT_THROW(ui::wait_for_dialog_event({.button = 1}), ui::ScriptExhausted);
    EXPECT_EQ(be->screen().cursor_row, 8);
    EXPECT_EQ(be->screen().cursor_col, 15);
}

TEST_F(Toolkit, SetAndCloseFields) {
    ui::open_dialog_window(1, 5, 11, 10, 60);
    ui::open_edit_field(1, {.text = std::string(300, 'x'), .row = 2, .col = 5, .visible_length = 5,
                            .max_length = 300});
    // max_field_length is an upper limit on top of the one asked for: the field asks for 300
    // characters and is given 300, but keeps no more than the constant allows.
    EXPECT_EQ(ui::edit_field_text(1).size(), static_cast<std::size_t>(ui::max_field_length));
    ui::set_edit_field_text(1, "ab");
    EXPECT_EQ(ui::edit_field_text(1), "ab");
    EXPECT_EQ(row(6, 15, 5), "ab   ");
    ui::open_edit_field(2, {.text = "cd", .row = 3, .col = 5, .visible_length = 5, .max_length = 5});
    EXPECT_TRUE(ui::edit_field_open(2));
    // Field number 0 stands for all open fields, so real fields are numbered from 1.
    ui::close_edit_field(0);
    EXPECT_FALSE(ui::edit_field_open(1));
    EXPECT_FALSE(ui::edit_field_open(2));
    EXPECT_EQ(ui::edit_field_text(2), "cd");  // the last text stays readable
    ui::open_edit_field(3, {.text = "", .row = 3, .col = 5, .visible_length = 5, .max_length = 5});
    ui::close_window(1);
    EXPECT_FALSE(ui::edit_field_open(3));
}

// --- event codes ------------------------------------------------------------------------------

TEST_F(Toolkit, EveryKeyGivesItsEventCode) {
    // The event numbers are written out rather than named, so renumbering a constant fails here
    // even if the toolkit stays consistent with itself.
    const std::vector<std::pair<int, int>> table = {
        {k::enter, 6},     {k::tab, 7},        {k::shift_tab, 8}, {k::esc, 9},     {k::up, 10},
        {k::down, 11},     {k::left, 12},      {k::right, 13},    {k::space, 14},  {k::home, 16},
        {k::end, 17},      {k::page_up, 18},   {k::page_down, 19}, {'+', 21},      {'-', 22},
        {k::insert, 23},   {k::f1, 30},        {k::f2, 31},       {k::f3, 32},     {k::f4, 33},
        {k::f5, 34},       {k::f6, 35},        {k::f7, 36},       {k::f8, 37},     {k::f9, 38},
        {k::f10, 39},      {k::ctrl_f10, 40},  {k::ctrl_s, 42},
    };
    ui::open_dialog_window(1, 5, 11, 10, 60);
    for (auto [code, ev] : table) {
        // No field is given to the wait below, so letters have nowhere to go. They must be skipped
        // without ending the wait, and the check on pending shows that they were used up.
        be->feed_keys("ax");  // keys without an event are dropped
        be->feed_key(code);
        EXPECT_EQ(ui::wait_for_dialog_event({}), ev) << code;
        EXPECT_EQ(ui::dialog_event(), ev);
        EXPECT_EQ(be->pending(), 0u);
    }
    EXPECT_EQ(ui::ev_fkey(10), ui::ev_f10);
}

TEST_F(Toolkit, ClicksOnButtonsAndFieldsOfTheCurrentWindow) {
    ui::open_dialog_window(1, 5, 11, 10, 60);
    ui::open_edit_field(4, {.text = "hello", .row = 2, .col = 5, .visible_length = 8, .max_length = 8});
    ui::open_button(7, {.label = "Cancel", .row1 = 4, .col1 = 12});
    be->feed_click(1, 1);   // outside: dropped
    be->feed_click(8, 31);  // ">" of the button
    EXPECT_EQ(ui::wait_for_dialog_event({}), ui::ev_button);
    EXPECT_EQ(ui::clicked_button(), 7);
    // The field starts at column 15, so column 17 is the first 'l'. The click leaves the cursor
    // there for the next wait, and the 'X' goes in before that letter.
    be->feed_click(6, 17);  // third character of the field
    EXPECT_EQ(ui::wait_for_dialog_event({}), ui::ev_field);
    EXPECT_EQ(ui::clicked_field(), 4);
    // The click placed the cursor: typing goes in there.
    be->feed_keys("X");
    be->feed_key(k::enter);
    ui::wait_for_dialog_event({.field = 4, .mode = ui::mode_text});
    EXPECT_EQ(ui::edit_field_text(4), "heXllo");
    // A window on top hides the lower window's buttons from the mouse.
    ui::open_dialog_window(2, 15, 11, 18, 60);
    // Window 2 covers rows 15 to 18 and leaves the button on row 8 in plain sight. The click is
    // dropped all the same, because only the current window's buttons and fields count, and the
    // Esc behind it becomes the event.
    be->feed_click(8, 31);
    be->feed_key(k::esc);
    EXPECT_EQ(ui::wait_for_dialog_event({}), ui::ev_esc);
}

TEST_F(Toolkit, BlockingWaitWithoutInputThrowsAndPollingDoesNot) {
    // 0 stands for "no key waiting". With nothing to read, polling returns it at once, while a
    // blocking wait can only throw, as no more input will ever come.
    EXPECT_EQ(ui::read_key_nowait(), 0);
    EXPECT_THROW(ui::wait_for_dialog_event({}), ui::ScriptExhausted);
    be->feed_click(3, 3);
    be->feed_key('q');
    EXPECT_EQ(ui::read_key_nowait(), 'q');  // the click is dropped
    EXPECT_EQ(ui::read_key_nowait(), 0);
}

TEST_F(Toolkit, InputWaitsShowTheScreenFirst) {
    ui::screen_locate(3, 4);
    ui::screen_print("seen");
    // Read straight from the backend, because row() would flush and hide the point of the test:
    // printed text stays off the screen until an input call, polling or blocking, shows it.
    EXPECT_EQ(be->row_text(3, 4, 4), "    ");
    ui::read_key_nowait();
    EXPECT_EQ(be->row_text(3, 4, 4), "seen");
    ui::screen_locate(4, 1);
    ui::screen_print("also");
    EXPECT_THROW(ui::wait_for_dialog_event({}), ui::ScriptExhausted);
    EXPECT_EQ(be->row_text(4, 1, 4), "also");
}

TEST_F(Toolkit, BeepReachesTheBackend) {
    ui::beep();
    ui::beep();
    EXPECT_EQ(be->beep_count(), 2);
}

TEST_F(Toolkit, DirectScreenWrites) {
    ui::screen_colour(ui::bright_white, ui::blue);
    ui::screen_clear();
    EXPECT_EQ(cell(25, 80).bg, ui::blue);
    ui::screen_colour(ui::green, ui::black);
    ui::screen_locate(5, 78);
    // Only columns 78 to 80 are left, so "abc" is written and the rest is lost. Row 6 is checked
    // to show that nothing wraps round.
    ui::screen_print("abcdef");  // clipped at the edge
    ui::screen_print("");
    EXPECT_EQ(row(5, 77, 4), " abc");
    EXPECT_EQ(cell(5, 78).fg, ui::green);
    EXPECT_EQ(row(6, 1, 3), "   ");
}

// These are plain functions on key codes, so no backend is started. Upper and lower case give the
// same code, and 0 means that there is no such code or letter.
TEST(Keys, AltCodesAreTheLetterScanCodes) {
    EXPECT_EQ(ui::key::alt('F'), ui::key::ext(33));
    EXPECT_EQ(ui::key::alt('f'), ui::key::ext(33));
    EXPECT_EQ(ui::key::alt('Q'), ui::key::ext(16));
    EXPECT_EQ(ui::key::alt('M'), ui::key::ext(50));
    EXPECT_EQ(ui::key::alt('1'), 0);
    // The round trip covers the whole alphabet: two letters sharing a code could not both come
    // back as themselves.
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(ui::key::alt_letter(ui::key::alt(c)), c);
    EXPECT_EQ(ui::key::alt_letter(ui::key::f1), 0);
    EXPECT_EQ(ui::key::alt_letter('F'), 0);
}

// --- message box -----------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    // Given in full before the box opens, since message_box does not return until a choice has
    // been made.
    std::vector<ui::InputEvent> input;
    const char* l2;
    const char* l3;
    // The number of the chosen button, counted from 1, or 0 when Esc is pressed and there is no
    // Cancel button.
    int result;
};

class MessageBox : public Toolkit, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBox, ChoosesAButton) {
    const BoxCase& c = GetParam();
    for (const auto& e : c.input) {
        if (e.type == ui::InputEvent::key) be->feed_key(e.code);
        else be->feed_click(e.row, e.col);
    }
    // The '|' in the text starts a new line. The box opens and closes its own window, so
    // afterwards no window is current and all the fed input has been used.
    EXPECT_EQ(ui::message_box(ui::print_centred, "Line one|two", 8, 20, 11, 60, "Yes", c.l2, c.l3), c.result);
    EXPECT_EQ(be->pending(), 0u);
    EXPECT_EQ(ui::current_window(), 0);
}

using E = ui::InputEvent;
// Esc and F1 go by label, not by place: Esc picks "Cancel" as button 2 in one case, and F1 picks
// "Help" as button 3 in another. With no "Help" button F1 is ignored like the 'x' before it, and
// Enter then takes the first button. Tab moves the highlight on and wraps from the last button to
// the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBox,
    ::testing::Values(
        BoxCase{"enter_first", {E{E::key, k::enter}}, "No", "Cancel", 1},
        BoxCase{"tab_enter", {E{E::key, k::tab}, E{E::key, k::enter}}, "No", "Cancel", 2},
        BoxCase{"tab_tab_space", {E{E::key, k::tab}, E{E::key, k::tab}, E{E::key, k::space}}, "No", "Cancel", 3},
        BoxCase{"tab_wraps", {E{E::key, k::tab}, E{E::key, k::tab}, E{E::key, k::tab}, E{E::key, k::space}},
                "No", "Cancel", 1},
        BoxCase{"esc_cancel", {E{E::key, k::esc}}, "Cancel", "Help", 2},
        BoxCase{"esc_without_cancel", {E{E::key, k::esc}}, "No", "", 0},
        BoxCase{"f1_help", {E{E::key, k::f1}}, "No", "Help", 3},
        BoxCase{"other_keys_ignored", {E{E::key, 'x'}, E{E::key, k::f1}, E{E::key, k::enter}}, "No", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Toolkit, MessageBoxLayoutAndClick) {
    ui::screen_colour(ui::white, ui::blue);
    ui::screen_clear();
    std::string under = row(9);
    // The ignored click is the only input, so the box then runs out of script and throws while
    // still open, which leaves its layout on the screen to be measured.
    be->feed_click(11, 1);  // outside: ignored
    // Find the third button on the shown screen, then click it.
    EXPECT_THROW(ui::message_box(ui::print_centred, "Do it?|second line", 8, 20, 11, 60, "OK", "No", "Cancel"),
                 ui::ScriptExhausted);
    std::string last = be->row_text(11, 20, 41);
    EXPECT_EQ(be->row_text(8, 20, 41), "                 Do it?                  ");
    EXPECT_EQ(be->row_text(9, 20, 41), "               second line               ");
    // The row above the buttons is a dividing line joined to the frame. It is read from column 19
    // over 43 cells, one more on each side than the 41 inside.
    EXPECT_EQ(be->row_text(10, 19, 43), "+-----------------------------------------+");
    const std::size_t ok = last.find("< OK >");
    const std::size_t no = last.find("< No >");
    const std::size_t cancel = last.find("< Cancel >");
    ASSERT_NE(ok, std::string::npos);
    ASSERT_NE(no, std::string::npos);
    ASSERT_NE(cancel, std::string::npos);
    EXPECT_LT(ok, no);
    EXPECT_LT(no, cancel);
    // find counts from 0 within a string that starts at column 20, so 20 + ok is the '<' and two
    // further is the first letter of the label.
    EXPECT_EQ(be->cell(11, 20 + static_cast<int>(ok) + 2).fg, ui::bright_white);  // button 1 highlighted
    // The box was left open by the exception; start again and click.
    ui::stop();
    be = &ui::start_scripted();
    ui::screen_colour(ui::white, ui::blue);
    ui::screen_clear();
    // The offset measured in the first run still holds, because the second call has the same text,
    // area and labels. Three cells on from the '<' is the second letter of "Cancel".
    be->feed_click(11, 20 + static_cast<int>(cancel) + 3);
    EXPECT_EQ(ui::message_box(ui::print_centred, "Do it?|second line", 8, 20, 11, 60, "OK", "No", "Cancel"), 3);
    EXPECT_EQ(row(9), under);
}

TEST_F(Toolkit, MessageBoxLeftStyle) {
    // print_newline sets the lines at the left edge and keeps the leading blank of " a". The empty
    // part between the two bars takes up a row of its own, so "c" lands on row 8, not 7.
    EXPECT_THROW(ui::message_box(ui::print_newline, " a|b||c", 5, 10, 12, 40, "OK"), ui::ScriptExhausted);
    EXPECT_EQ(be->row_text(5, 10, 3), " a ");
    EXPECT_EQ(be->row_text(6, 10, 3), "b  ");
    EXPECT_EQ(be->row_text(7, 10, 3), "   ");
    EXPECT_EQ(be->row_text(8, 10, 3), "c  ");
}

// A live box: its watch runs while no key comes, may redraw it with a new text and place
// (the highlighted button kept) or end it; keys still choose its buttons.
TEST_F(Toolkit, LiveMessageBoxRedrawsAndEndsAsItsWatchSays) {
    const std::string under = row(9);
    ui::LiveBox box{ui::print_centred, "first", 8, 20, 11, 60};
    int calls = 0;
    std::vector<std::string> seen;
    be->feed_key(ui::key::tab);  // the highlight to "Help", before any watch
    // The watch's return value steers the box: live_box_redraw draws it again from the changed
    // LiveBox, 0 lets it go on waiting, and another value closes it and becomes the result. 7 is
    // used because it cannot be mistaken for one of the two button numbers.
    const int chosen = ui::live_message_box(box, {"Done", "Help"}, 5, [&](ui::LiveBox& live) {
        // The screen is noted before the watch changes anything. The first entry thus shows the
        // opening text, and the new text can appear from the second call on.
        seen.push_back(be->row_text(8, 20, 41) + be->row_text(9, 20, 41));
        ++calls;
        if (calls == 1) {
            live.text = "second|and a line more";
            live.row2 = 12;
            return ui::live_box_redraw;
        }
        return calls == 2 ? 0 : 7;
    });
    EXPECT_EQ(chosen, 7);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0].find("first"), std::string::npos);
    EXPECT_NE(seen[1].find("second"), std::string::npos);
    EXPECT_NE(seen[1].find("and a line more"), std::string::npos) << "drawn as the watch left it";
    EXPECT_EQ(seen[0].find("second"), std::string::npos);
    EXPECT_EQ(row(9), under) << "the covered screen is back";

    // A key chooses as in any box: Enter on the highlight kept over the redraw.
    calls = 0;
    be->feed_key(ui::key::tab);
    const int by_key = ui::live_message_box(box, {"Done", "Help"}, 5, [&](ui::LiveBox&) {
        if (++calls == 1) {
            // The Enter is fed from inside the watch because the watch runs only when no key is
            // waiting; queued beforehand, it would close the box before any redraw. The result 2
            // shows that the highlight stayed on "Help", as a reset would have given 1.
            be->feed_key(ui::key::enter);
            return ui::live_box_redraw;
        }
        return 0;
    });
    EXPECT_EQ(by_key, 2);
    // Esc without Cancel is 0, as message_box gives it.
    be->feed_key(ui::key::esc);
    // This watch never ends the box, so the 0 that comes back is the answer to Esc and not a value
    // from the watch.
    EXPECT_EQ(ui::live_message_box(box, {"Done"}, 5, [](ui::LiveBox&) { return 0; }), 0);
}

// --- status window ---------------------------------------------------------------------------

TEST_F(Toolkit, StatusWindowGeometry) {
    // Halving w drops the odd cell, so 14 and 15 both give columns 30 to 50, 21 cells wide, while
    // 21 gives 27 to 53 and 26 gives 24 to 56. The width is always odd.
    for (int w : {14, 15, 21, 26}) {
        ui::show_status_window(w, "Saving   ", "", "Please Wait");
        const int c1 = 37 - w / 2, c2 = 43 + w / 2, width = c2 - c1 + 1;
        // The backend is read without a flush, so show_status_window must put the window on the
        // screen by itself. It has to be visible while the program is busy and not waiting for
        // input.
        EXPECT_EQ(be->row_text(5, c1 - 1, 1), "+") << w;
        EXPECT_EQ(be->row_text(13, c2 + 1, 1), "+") << w;
        EXPECT_EQ(be->cell(13, c2 + 1).ch, U'\u2518');
        EXPECT_EQ(be->row_text(4, c1 - 1, 1), " ");
        EXPECT_EQ(be->cell(6, c1).bg, ui::white);
        EXPECT_EQ(be->cell(6, c1).fg, ui::black);
        const std::string s = "Saving";
        // The trailing blanks of "Saving   " do not count for centring. At width 21 the text
        // starts (21 - 6) / 2 = 7 cells in, at column 37; with the blanks counted it would start
        // at 36, which is why the cell before it is checked as well.
        EXPECT_EQ(be->row_text(7, c1 + (width - 6) / 2, 6), s) << w;
        EXPECT_EQ(be->row_text(7, c1 + (width - 6) / 2 - 1, 1), " ");
        EXPECT_EQ(be->row_text(11, c1 + (width - 11) / 2, 11), "Please Wait") << w;
        EXPECT_EQ(be->row_text(9, c1, width), std::string(static_cast<std::size_t>(width), ' '));
        ui::close_status_window();
        EXPECT_EQ(ui::current_window(), 0);
        // Closing a second time, with no status window open, must do nothing.
        ui::close_status_window();
        ui::flush();
        EXPECT_EQ(be->row_text(7, 1), std::string(80, ' '));
    }
}

}  // namespace
