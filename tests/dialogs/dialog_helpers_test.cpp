// The shared helpers: value texts, stepping, the default-look button, Tab, key mapping and
// the header.
#include "dialogs/dialog_helpers.hpp"

#include <gtest/gtest.h>

#include "../editors/editor_fixture.hpp"

namespace editors_test {
namespace {

using dialogs::Format;
using dialogs::value_text;

// The text is compared with its padding, so a missing or extra blank fails.
struct TextCase {
    Format format;
    int value;
    const char* text;
};

// The rows pin where each numbering starts. The connect tones count from 0 while the CTCSS tones
// and the DCS codes count from 1, and an offset is its value less 21: 1 gives -20, 21 gives 0 and
// 41 gives +20.
TEST(ValueText, EveryFormatOfTheTable) {
    const TextCase cases[] = {
        {Format::number, 5, " 5 "},           {Format::number, -3, "-3 "},
        {Format::connect_tone, 0, " 76.6   "}, {Format::connect_tone, 7, " 138.46 "},
        {Format::size_code, 0, "   "},        {Format::size_code, 14, " Q "},
        {Format::on_off, 1, " ENABLE "},      {Format::on_off, 0, " DISABLE "},
        {Format::tone_type, 0, " NO TONE "},  {Format::tone_type, 3, " DCS INVERT "},
        {Format::system_kind, 1, " MOTOROLA TRUNK."},
        {Format::ctcss_tone, 5, " 77.0   "},  {Format::ctcss_tone, 6, " 76.6   "},
        {Format::dcs_code, 1, " 23  "},       {Format::none, 0, " NONE "},
        {Format::half_units, 0, " 0.0 "},     {Format::half_units, 1, " 0.5 "},
        {Format::half_units, 2, " 1.0 "},     {Format::half_units, 3, " 1.5 "},
        {Format::half_units, 255, " 127.5 "},
        {Format::ani_sequence, 3, " PTT ON/OFF "}, {Format::ani_speed, 0, " 50/50   "},
        {Format::ani_speed, 8, " 600/600 "},
        {Format::offset, 1, " -20 "},         {Format::offset, 20, " -1 "},
        {Format::offset, 21, " 0 "},          {Format::offset, 22, " +1 "},
        {Format::offset, 41, " +20 "},
        {Format::group_type, 1, " NETWORK "}, {Format::group_type, 0, " DISPATCH "},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(value_text(c.format, c.value), c.text) << static_cast<int>(c.format) << " " << c.value;
}

// Runs through all 256 values, since the text is built from a number and not picked from a few
// names. Halves are exact in binary, so comparing with v * 0.5 needs no tolerance.
TEST(ValueText, HalfUnitsAreExactForEveryStoredValue) {
    for (int v = 0; v <= 255; ++v) {
        const std::string t = value_text(Format::half_units, v);
        EXPECT_DOUBLE_EQ(std::stod(t), v * 0.5) << v;
        EXPECT_EQ(t.front(), ' ');
        EXPECT_EQ(t.back(), ' ');
        // One decimal and the closing blank follow the point, so it is third from the end: " 127.5
        // " has seven characters and its point at index 4.
        EXPECT_EQ(t[t.size() - 3], '.') << t;
    }
}

// Values just past an end of their range, such as 8 for the connect tones (0 to 7), 59 for the
// CTCSS tones (1 to 58) and 42 for the offsets (1 to 41), give an empty string without padding. A
// value from a file can therefore be shown without checking it first.
TEST(ValueText, ValuesOutsideATableGiveBlanks) {
    const TextCase cases[] = {
        {Format::connect_tone, 8, ""}, {Format::connect_tone, -1, ""}, {Format::size_code, 15, ""},
        {Format::tone_type, 4, ""},    {Format::system_kind, 3, ""},   {Format::ctcss_tone, 0, ""},
        {Format::ctcss_tone, 59, ""},  {Format::dcs_code, 105, ""},    {Format::ani_sequence, 4, ""},
        {Format::ani_speed, 9, ""},    {Format::ani_speed, -32768, ""}, {Format::offset, 0, ""},
        {Format::offset, 42, ""},      {Format::half_units, 256, ""},  {Format::half_units, -1, ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(value_text(c.format, c.value), c.text) << static_cast<int>(c.format) << " " << c.value;
}

struct StepCase {
    int event, value, min, max, expected;
};

// Space, plus, Down and Right step forward, minus, Up and Left step back, and Enter leaves the
// value alone. Both ends belong to the range: Up from 1 in 1 to 12 gives 12. A value outside goes
// to the minimum on a forward step and to the maximum on a backward one, so -7 with plus in 0 to 8
// becomes 0.
TEST(StepValue, StepsAndWrapsAround) {
    const StepCase cases[] = {
        {ui::ev_space, 1, 0, 1, 0},     {ui::ev_space, 0, 0, 1, 1},   {ui::ev_minus, 0, 0, 8, 8},
        {ui::ev_plus, 255, 1, 255, 1},  {ui::ev_plus, 4, 1, 255, 5},  {ui::ev_up, 1, 1, 12, 12},
        {ui::ev_down, 12, 1, 12, 1},    {ui::ev_left, 3, 0, 3, 2},    {ui::ev_right, 3, 0, 3, 0},
        {ui::ev_enter, 3, 0, 3, 3},
        // values a damaged file brought in land inside the range
        {ui::ev_plus, -7, 0, 8, 0},     {ui::ev_minus, 99, 0, 8, 8},  {ui::ev_space, 7, 0, 1, 0},
    };
    for (const StepCase& c : cases) {
        // step_value changes its argument in place, so each case works on its own 16-bit variable.
        int16_t v = static_cast<int16_t>(c.value);
        dialogs::step_value(c.event, v, c.min, c.max);
        EXPECT_EQ(v, c.expected) << c.event << " " << c.value;
    }
}

using Helpers = EditorTest;

// The call both finds the button and takes the look away from it, so a second call finds none and
// returns the count plus one, here 4. A caller has to tell that result from a real button number.
TEST_F(Helpers, TakeDefaultButtonFindsTheOneWithTheDefaultLook) {
    ui::open_dialog_window(1, 5, 5, 15, 75);
    dialogs::open_ok_cancel_help(9, 5, 20, 40);
    EXPECT_EQ(dialogs::take_default_button(3), 1);
    EXPECT_EQ(ui::button_state(1), ui::button_normal);
    EXPECT_EQ(dialogs::take_default_button(3), 4);
    ui::set_button_state(3, ui::button_default);
    EXPECT_EQ(dialogs::take_default_button(3), 3);
}

TEST_F(Helpers, TabGoesFromAFieldToOkThroughTheButtonsAndBackToFieldOne) {
    ui::open_dialog_window(1, 5, 5, 15, 75);
    dialogs::open_ok_cancel_help(9, 5, 20, 40);
    // One of the two is zero at any time, and tab_focus updates both. Starting at field 4 shows
    // that the round ends at field 1 and not at the field it left: (4, 0), (0, 1), (0, 2), (0, 3),
    // (1, 0).
    int field = 4, button = 0;
    dialogs::tab_focus(field, button, 3);
    EXPECT_EQ(field, 0);
    EXPECT_EQ(button, 1);
    dialogs::tab_focus(field, button, 3);
    EXPECT_EQ(button, 2);
    EXPECT_EQ(ui::button_state(2), ui::button_default);
    EXPECT_EQ(ui::button_state(1), ui::button_normal);
    dialogs::tab_focus(field, button, 3);
    dialogs::tab_focus(field, button, 3);
    EXPECT_EQ(field, 1);
    EXPECT_EQ(button, 0);
    // The look returns to OK along with the focus going to a field, so that a field is never left
    // with Help as the default.
    EXPECT_EQ(ui::button_state(1), ui::button_default);
}

TEST_F(Helpers, TabFromAFieldLeavesOnlyOkWithTheDefaultLook) {
    ui::open_dialog_window(1, 5, 5, 15, 75);
    dialogs::open_ok_cancel_help(9, 5, 20, 40);
    // Takes the look off OK first, so that Help alone has it when Tab is pressed. The call then
    // has to clear Help as well as mark OK.
    dialogs::take_default_button(3);
    ui::set_button_state(3, ui::button_default);  // as after Help
    int field = 2, button = 0;
    dialogs::tab_focus(field, button, 3);
    EXPECT_EQ(ui::button_state(1), ui::button_default);
    EXPECT_EQ(ui::button_state(3), ui::button_normal);
}

TEST_F(Helpers, KeysStandForTheirButtons) {
    ui::open_dialog_window(1, 4, 2, 22, 78);
    dialogs::open_system_buttons(17);
    struct Case {
        int editor_class, event, button;
    };
    // The button numbers follow the system editor's row: 3 is Help, 4 Delete, 5 Add, 6 and 7 the
    // previous and next system, 8 Group Info. The group editor is checked for F1 and F3, which
    // give the same numbers there.
    const Case cases[] = {
        {dialogs::system_editor_class, ui::ev_home, 8},  {dialogs::system_editor_class, ui::ev_insert, 5},
        {dialogs::system_editor_class, ui::ev_page_up, 6}, {dialogs::system_editor_class, ui::ev_page_down, 7},
        {dialogs::system_editor_class, ui::ev_f1, 3},    {dialogs::system_editor_class, ui::ev_fkey(3), 4},
        {dialogs::group_editor_class, ui::ev_f1, 3},     {dialogs::group_editor_class, ui::ev_fkey(3), 4},
    };
    for (const Case& c : cases) {
        // Opened anew for each case so that OK has the default look to lose; otherwise the second
        // check would pass on what the case before it left behind.
        dialogs::open_system_buttons(17);
        EXPECT_EQ(dialogs::key_to_button(c.editor_class, c.event), c.button) << c.event;
        EXPECT_EQ(ui::button_state(1), ui::button_normal) << "OK loses the default look";
    }
    dialogs::open_system_buttons(17);
    // Enter has no button of its own in the table above. With the buttons just reopened it gives
    // OK.
    EXPECT_EQ(dialogs::key_to_button(dialogs::system_editor_class, ui::ev_enter), 1);
}

TEST_F(Helpers, SystemButtonsSitWhereTheRowSays) {
    window_at(4, 2);
    ui::open_dialog_window(1, 4, 2, 22, 78);
    // The argument is the first of two button rows, with the second two rows below it. Window rows
    // 4 to 22 make 19 inside rows, so 17 is the lowest start at which both fit.
    dialogs::open_system_buttons(17);
    ui::flush();
    EXPECT_EQ(text(17, 5, 6), "< OK >");
    EXPECT_EQ(text(17, 14, 10), "< Cancel >");
    EXPECT_EQ(text(17, 27, 12), "< F1: Help >");
    EXPECT_EQ(text(17, 42, 14), "< F3: Delete >");
    EXPECT_EQ(text(17, 59, 15), "< Insert: Add >");
    EXPECT_EQ(text(19, 3, 24), "< PageUp: Previous Sys >");
    EXPECT_EQ(text(19, 31, 22), "< PageDown: Next Sys >");
    EXPECT_EQ(text(19, 57, 20), "< Home: Group Info >");
}

TEST_F(Helpers, HeaderOfLtrSystemTenIsCentredOnTheTopFrameLine) {
    // The header is built from the state, both the number of the current system and the type
    // stored for that system, so both are set before it is asked for.
    st().current_system = 10;
    sys(10).system_type = data::ltr;
    EXPECT_EQ(dialogs::editor_header_text(dialogs::EditorHeader::system), " System 10 : Trunking LTR ");
    window_at(5, 2);
    ui::open_dialog_window(1, 5, 2, 21, 78);
    dialogs::show_editor_header(dialogs::EditorHeader::system);
    ui::flush();
    // Row 0 is the frame line above window row 1. The text has 26 characters, and (76 - 26) / 2
    // gives column 25.
    EXPECT_EQ(text(0, 25, 26), " System 10 : Trunking LTR ");
}

TEST_F(Helpers, GroupHeaderIsCentredOverTheNarrowerWindowOfTrunkedGroups) {
    st().current_system = 3;
    const std::string t = " Group Information For System 3 ";
    EXPECT_EQ(dialogs::editor_header_text(dialogs::EditorHeader::group), t);
    // The text has 32 characters, so (54 - 32) / 2 = 11. The two lines below pin the halves, which
    // go to the even column, up in one case and down in the other.
    EXPECT_EQ(dialogs::centred_column(54, static_cast<int>(t.size())), 11);
    EXPECT_EQ(dialogs::centred_column(76, 21), 28);  // 27.5 goes to the even neighbour
    EXPECT_EQ(dialogs::centred_column(76, 23), 26);  // 26.5 likewise
}

TEST_F(Helpers, EditorMessagesBeepAndReturnTheChosenButton) {
    // Tab moves from the first button to the second before Enter, hence the 2. The later message
    // gets Enter alone and returns 1.
    keys({k::tab, k::enter});
    EXPECT_EQ(dialogs::show_editor_message(dialogs::EditorMessage::delete_system), 2);
    EXPECT_EQ(be->beep_count(), 1);
    keys({k::enter});
    EXPECT_EQ(dialogs::show_editor_message(dialogs::EditorMessage::invalid_fcc_code), 1);
}

// Leading blanks and zeros are skipped and an empty text counts as 0. A fraction is rounded, and
// 12.5 goes up to 13, unlike the halves in centred_column, which go to the even side. Eleven nines
// come out as 99999, so a long entry does not overflow.
TEST(TextValue, ReadsTheLeadingNumber) {
    EXPECT_EQ(dialogs::text_value("  603"), 603);
    EXPECT_EQ(dialogs::text_value("007"), 7);
    EXPECT_EQ(dialogs::text_value(""), 0);
    EXPECT_EQ(dialogs::text_value("12.5"), 13);
    EXPECT_EQ(dialogs::text_value("99999999999"), 99999);
}

}  // namespace
}  // namespace editors_test
