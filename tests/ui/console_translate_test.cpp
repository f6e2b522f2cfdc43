// The Windows console backend's translation, tested where it builds everywhere: key and
// mouse records to the toolkit's events, cells to the console's characters and attributes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ui/console_translate.hpp"
#include "ui/keys.hpp"

namespace {

namespace k = ui::key;
namespace wc = ui::wincon;
namespace vk = ui::wincon::vk;

// Builds key, mouse and cell records by hand, passes them to the translation code and compares
// what comes back. The key and mouse tables go through readers that keep state from one record to
// the next, so each test makes its own reader and feeds it the records in order; the cell tests
// call plain functions on values or on two screens. A result of 0, or an event of type none, means
// that the record gives the program nothing. Console positions count from 0 and the toolkit's from
// 1, so expected values are often one higher than the input, or one lower.
wc::KeyRecord press(uint16_t v, char16_t ch = 0, uint32_t mods = 0) { return {true, 1, v, ch, mods}; }
wc::KeyRecord release(uint16_t v, char16_t ch = 0, uint32_t mods = 0) { return {false, 1, v, ch, mods}; }

struct KeyCase {
    const char* name;
    wc::KeyRecord record;
    // 0 when the record gives no key: a release, a modifier by itself, or a combination the
    // program does not use.
    int code;
};

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

// Each record is translated twice, once by the stateless key_code and once by a new reader with no
// Alt pending. The two must agree, so a rule added to one of them has to hold in the other.
TEST_P(ConsoleKeys, RecordGivesKeyCode) {
    EXPECT_EQ(wc::key_code(GetParam().record), GetParam().code);
    // A key that is no Alt key reads the same through the reader.
    wc::KeyReader reader;
    EXPECT_EQ(reader.feed(GetParam().record), GetParam().code);
}

// Modifiers are treated by kind of key. Cursor and editing keys ignore them, so Shift+Home is
// Home. Function keys with a modifier give 0, Ctrl+F10 excepted, and adding Shift to that gives 0
// again. Ctrl and Alt letters are found from the key even when the character is 0, as in
// ctrl_x_without_char. Right Alt with left Ctrl is AltGr and must yield its character '@', not an
// Alt+Q code. Function keys are consecutive, so vk::f1 + 4 is F5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleKeys,
    ::testing::Values(
        KeyCase{"f1", press(vk::f1), k::f1},
        KeyCase{"f5", press(vk::f1 + 4), k::f5},
        KeyCase{"f10", press(vk::f10), k::f10},
        KeyCase{"ctrl_f10", press(vk::f10, 0, wc::left_ctrl), k::ctrl_f10},
        KeyCase{"right_ctrl_f10", press(vk::f10, 0, wc::right_ctrl), k::ctrl_f10},
        KeyCase{"ctrl_shift_f10_none", press(vk::f10, 0, wc::left_ctrl | wc::shift), 0},
        KeyCase{"ctrl_f9_none", press(vk::f1 + 8, 0, wc::left_ctrl), 0},
        KeyCase{"shift_f1_none", press(vk::f1, 0, wc::shift), 0},
        KeyCase{"alt_f4_none", press(vk::f1 + 3, 0, wc::left_alt), 0},
        KeyCase{"f11_none", press(vk::f11), 0},
        KeyCase{"up", press(vk::up), k::up},
        KeyCase{"down", press(vk::down), k::down},
        KeyCase{"left", press(vk::left), k::left},
        KeyCase{"right", press(vk::right), k::right},
        KeyCase{"home", press(vk::home), k::home},
        KeyCase{"end", press(vk::end), k::end},
        KeyCase{"page_up", press(vk::prior), k::page_up},
        KeyCase{"page_down", press(vk::next), k::page_down},
        KeyCase{"insert", press(vk::insert), k::insert},
        KeyCase{"delete", press(vk::del), k::del},
        KeyCase{"shift_home_is_home", press(vk::home, 0, wc::shift), k::home},
        KeyCase{"ctrl_right_is_right", press(vk::right, 0, wc::left_ctrl), k::right},
        KeyCase{"alt_up_is_up", press(vk::up, 0, wc::left_alt), k::up},
        KeyCase{"tab", press(vk::tab, u'\t'), k::tab},
        KeyCase{"shift_tab", press(vk::tab, 0, wc::shift), k::shift_tab},
        KeyCase{"esc", press(vk::escape, 27), k::esc},
        KeyCase{"enter", press(vk::enter, 13), k::enter},
        KeyCase{"backspace", press(vk::back, 8), k::backspace},
        KeyCase{"ctrl_backspace", press(vk::back, 127, wc::left_ctrl), k::backspace},
        KeyCase{"letter", press('A', u'a'), 'a'},
        KeyCase{"capital", press('A', u'A', wc::shift), 'A'},
        KeyCase{"digit", press('7', u'7'), '7'},
        KeyCase{"space", press(0x20, u' '), k::space},
        KeyCase{"keypad_digit", press(0x65, u'5'), '5'},
        KeyCase{"keypad_5_without_numlock_none", press(vk::clear), 0},
        KeyCase{"ctrl_s", press('S', 0x13, wc::left_ctrl), k::ctrl_s},
        KeyCase{"ctrl_x_without_char", press('X', 0, wc::right_ctrl), k::ctrl_x},
        KeyCase{"alt_f", press('F', u'f', wc::left_alt), k::alt('F')},
        KeyCase{"alt_shift_d", press('D', u'D', wc::left_alt | wc::shift), k::alt('D')},
        KeyCase{"right_alt_t", press('T', 0, wc::right_alt), k::alt('T')},
        KeyCase{"altgr_types_its_char", press('Q', u'@', wc::right_alt | wc::left_ctrl), '@'},
        KeyCase{"alt_digit_none", press('1', u'1', wc::left_alt), 0},
        KeyCase{"non_ascii_none", press(0xDE, u'\u00E9'), 0},
        KeyCase{"release_none", release('A', u'a'), 0},
        KeyCase{"shift_alone_none", press(vk::shift, 0, wc::shift), 0},
        KeyCase{"ctrl_alone_none", press(vk::control, 0, wc::left_ctrl), 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct AltCase {
    const char* name;
    std::vector<wc::KeyRecord> records;
    std::vector<int> codes;  // the non-zero codes, in order
};

class LoneAlt : public ::testing::TestWithParam<AltCase> {};

// Alt by itself can only be recognised over several records, since the press must wait to see
// whether another key comes before the release. One reader therefore takes the whole list. Zero
// results are left out, so the comparison covers which codes come and in what order, not which
// record gave them.
TEST_P(LoneAlt, ReaderSeesAltAlone) {
    wc::KeyReader reader;
    std::vector<int> got;
    for (const wc::KeyRecord& r : GetParam().records)
        if (int c = reader.feed(r)) got.push_back(c);
    EXPECT_EQ(got, GetParam().codes);
}

const uint32_t la = wc::left_alt;

// An Alt press followed directly by its release gives k::menu once, however often the press
// repeats. Another key in between, even Shift, cancels that, and a repeat of the held Alt does not
// bring it back. AltGr, or Alt pressed with Shift already down, never counts. In
// keypad_code_on_release, keypad 6 and 5 give nothing while Alt is held; the character arrives on
// the Alt release, 65 being 'A', and is returned in place of k::menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoneAlt,
    ::testing::Values(
        AltCase{"press_release", {press(vk::menu, 0, la), release(vk::menu)}, {k::menu}},
        AltCase{"right_alt", {press(vk::menu, 0, wc::right_alt), release(vk::menu)}, {k::menu}},
        AltCase{"held_alt_repeats", {press(vk::menu, 0, la), press(vk::menu, 0, la), press(vk::menu, 0, la),
                                     release(vk::menu)}, {k::menu}},
        AltCase{"alt_letter_is_no_lone_alt", {press(vk::menu, 0, la), press('F', u'f', la), release('F', u'f', la),
                                              release(vk::menu)}, {k::alt('F')}},
        AltCase{"repeat_after_letter_does_not_rearm", {press(vk::menu, 0, la), press('F', 0, la), release('F', 0, la),
                                                       press(vk::menu, 0, la), release(vk::menu)}, {k::alt('F')}},
        AltCase{"alt_tab_like_key_between", {press(vk::menu, 0, la), press(vk::tab, 0, la), release(vk::menu)},
                {k::tab}},
        AltCase{"shift_between", {press(vk::menu, 0, la), press(vk::shift, 0, la | wc::shift),
                                  release(vk::shift, 0, la), release(vk::menu)}, {}},
        AltCase{"altgr_press", {press(vk::control, 0, wc::left_ctrl),
                                press(vk::menu, 0, wc::left_ctrl | wc::right_alt), release(vk::menu, 0, wc::left_ctrl),
                                release(vk::control)}, {}},
        AltCase{"alt_with_shift_held", {press(vk::menu, 0, la | wc::shift), release(vk::menu, 0, wc::shift)}, {}},
        AltCase{"keypad_code_on_release", {press(vk::menu, 0, la), press(0x66, 0, la), release(0x66, 0, la),
                                           press(0x65, 0, la), release(0x65, 0, la), release(vk::menu, u'A')}, {'A'}},
        AltCase{"twice", {press(vk::menu, 0, la), release(vk::menu), press(vk::menu, 0, la), release(vk::menu)},
                {k::menu, k::menu}},
        AltCase{"release_without_press", {release(vk::menu)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two ways to break up an Alt press from outside the key records: interrupt cancels the pending
// Alt, while focus_lost also forgets that Alt was down.
TEST(LoneAltReader, ClickOrFocusLossBetweenPressAndRelease) {
    wc::KeyReader reader;
    reader.feed(press(vk::menu, 0, la));
    reader.interrupt();
    EXPECT_EQ(reader.feed(release(vk::menu)), 0);
    // After focus comes back, a held Alt's repeat is a fresh press.
    reader.feed(press(vk::menu, 0, la));
    reader.feed(press('F', 0, la));
    // Without this call the next Alt press would count as a repeat of the one already spent on the
    // letter, as in repeat_after_letter_does_not_rearm, and the release would give 0.
    reader.focus_lost();
    reader.feed(press(vk::menu, 0, la));
    EXPECT_EQ(reader.feed(release(vk::menu)), k::menu);
}

struct MouseCase {
    const char* name;
    std::vector<wc::MouseRecord> records;
    std::vector<std::pair<int, int>> clicks;  // row, col
    // Position of the window's top left cell in the console's coordinates, subtracted before the
    // click is reported. With origin 10, 5 a press at x 10, y 5 is row 1, column 1, and one at x 9
    // lies left of the window and is dropped.
    int origin_x = 0, origin_y = 0;
};

class ConsoleMouse : public ::testing::TestWithParam<MouseCase> {};

// The reader compares each record's buttons with those of the record before, so the records of a
// case must share one reader. Whatever is not a click has to come back as none; no other event
// type is accepted.
TEST_P(ConsoleMouse, LeftPressesAreClicks) {
    wc::MouseReader reader;
    std::vector<std::pair<int, int>> got;
    for (const wc::MouseRecord& m : GetParam().records) {
        const ui::InputEvent e = reader.feed(m, GetParam().origin_x, GetParam().origin_y);
        if (e.type == ui::InputEvent::click) got.emplace_back(e.row, e.col);
        else EXPECT_EQ(e.type, ui::InputEvent::none);
    }
    EXPECT_EQ(got, GetParam().clicks);
}

// Takes x before y, whereas the expected clicks are row before column: at(79, 24, left) is the
// click {25, 80}.
wc::MouseRecord at(int x, int y, uint32_t buttons, uint32_t flags = 0) { return {x, y, buttons, 0, flags}; }
const uint32_t left = wc::left_button;

// A click is the left button going from up to down. In the drag case the button is already down in
// the second record, so only {6, 6} is reported; a double click counts twice because a release
// lies between the presses. The left button going down while the right one is held, 0x2 to 0x3, is
// still a click. A wheel record is none even with the left button's bit set, and presses outside
// the 80 by 25 cells are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleMouse,
    ::testing::Values(
        MouseCase{"top_left", {at(0, 0, left), at(0, 0, 0)}, {{1, 1}}},
        MouseCase{"bottom_right", {at(79, 24, left)}, {{25, 80}}},
        MouseCase{"right_of_screen", {at(80, 3, left)}, {}},
        MouseCase{"below_screen", {at(3, 25, left)}, {}},
        MouseCase{"drag_is_one_click", {at(5, 5, left), at(6, 5, left, wc::mouse_moved), at(7, 5, 0)}, {{6, 6}}},
        MouseCase{"double_click_is_two", {at(5, 5, left), at(5, 5, 0), at(5, 5, left, wc::double_click)},
                  {{6, 6}, {6, 6}}},
        MouseCase{"right_button", {at(5, 5, 0x2), at(5, 5, 0)}, {}},
        MouseCase{"left_while_right_held", {at(5, 5, 0x2), at(5, 5, 0x3)}, {{6, 6}}},
        MouseCase{"wheel_is_no_click", {at(5, 5, 0x00780000u | left, wc::mouse_wheeled)}, {}},
        MouseCase{"move_without_button", {at(5, 5, 0, wc::mouse_moved)}, {}},
        MouseCase{"window_origin", {at(10, 5, left), at(10, 5, 0), at(9, 5, left)}, {{1, 1}}, 10, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Printable characters that fit one UTF-16 unit pass unchanged. Control characters (0, 0x1B, 0x7F,
// 0x85), a lone surrogate and anything above U+FFFF become '?', so that each cell stays exactly
// one unit wide.
TEST(ConsoleCells, Characters) {
    const std::vector<std::pair<char32_t, char16_t>> cases = {
        {U'A', u'A'},           {U' ', u' '},           {U'~', u'~'},           {U'\u2500', u'\u2500'},
        {U'\u2502', u'\u2502'}, {U'\u2554', u'\u2554'}, {U'\u255F', u'\u255F'}, {U'\u2562', u'\u2562'},
        {U'\u221A', u'\u221A'}, {U'\u00E9', u'\u00E9'}, {U'\0', u'?'},          {U'\x1B', u'?'},
        {U'\x7F', u'?'},        {U'\u0085', u'?'},      {U'\xD800', u'?'},      {U'\U0001F600', u'?'},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(wc::console_char(in), out) << static_cast<unsigned>(in);
}

TEST(ConsoleCells, Attributes) {
    struct Case {
        uint8_t fg, bg;
        bool mono;
        // Text colour in the low four bits, background in the next three: 14 on 3 is 3 * 16 + 14 =
        // 0x3E. Extra bits are masked off first, so 31 on 9 becomes 15 on 1, 0x1F. In mono a black
        // background gives normal text, 0x07 or 0x0F when bright, and other backgrounds give
        // reverse video, 0x70, with the bright bit moved to the top for 0xF0.
        uint16_t attr;
    };
    const Case cases[] = {
        {7, 0, false, 0x07},  {15, 1, false, 0x1F}, {14, 3, false, 0x3E}, {0, 7, false, 0x70},
        {4, 2, false, 0x24},  {12, 4, false, 0x4C}, {1, 0, false, 0x01},  {31, 9, false, 0x1F},  // stray bits dropped
        {7, 0, true, 0x07},   {2, 0, true, 0x07},   {14, 0, true, 0x0F},  {0, 7, true, 0x70},
        {15, 1, true, 0xF0},  {4, 3, true, 0x70},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wc::console_attribute(c.fg, c.bg, c.mono), c.attr)
            << int(c.fg) << "/" << int(c.bg) << (c.mono ? " mono" : "");
    const wc::ConsoleCell cell = wc::console_cell({U'\u2551', 14, 1}, false);
    EXPECT_EQ(cell, (wc::ConsoleCell{u'\u2551', 0x1E}));
}

// The rectangle counts from 0 and includes its last row and column, while Screen::at counts from
// 1. The single change at row 3, column 10 is therefore 2, 9, 2, 9.
TEST(ConsoleCells, DirtyRectangleSpansTheChangedCells) {
    ui::Screen a, b;
    EXPECT_TRUE(wc::dirty_rect(a, b).empty());
    b.at(3, 10).ch = U'x';
    wc::DirtyRect r = wc::dirty_rect(a, b);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{2, 9, 2, 9}));
    b.at(25, 2).fg = 1;  // a colour alone is a change
    b.at(1, 80).ch = U'y';
    // Screen a is untouched, so all three changes count: rows 3, 25 and 1 give 0 to 24, columns
    // 10, 2 and 80 give 1 to 79.
    r = wc::dirty_rect(a, b);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 1, 24, 79}));
}

// The arguments are columns, then rows, in the order the message prints them.
TEST(ConsoleCells, SizeNoticeNamesTheWindowSize) {
    const auto lines = wc::size_notice(60, 20);
    EXPECT_EQ(lines[0], "This program needs 80 x 25 characters.");
    EXPECT_EQ(lines[1], "Please enlarge the terminal (now 60 x 20).");
}

}  // namespace
