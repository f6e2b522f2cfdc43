#pragma once
// The helpers the dialogs share: value texts and their drawing, stepping with wrap-around,
// the default-look button, Tab through the buttons, the standard button rows, function keys
// to buttons, the editor header and the editors' message boxes.
// Rows and columns are relative to the current toolkit window (row 0 = top frame line).
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/help.hpp"
#include "dialogs/help_texts.hpp"

namespace dialogs {

// How show_field_value turns a stored integer into the text shown.
enum class Format {
    number,        // " 5 "
    connect_tone,  // connect_tones entry v + 1
    size_code,     // size_codes entry v; 0 three blanks
    on_off,        // " ENABLE " / " DISABLE "
    tone_type,     // " NO TONE ", " CTCSS ", " DCS ", " DCS INVERT "
    system_kind,   // system_kind_labels entry v + 1
    ctcss_tone,    // ctcss_tones entry v
    dcs_code,      // dcs_codes entry v
    none,          // " NONE "
    half_units,    // v x 0.5 with one decimal: " 0.5 ", " 127.5 "
    ani_sequence,  // ani_sequences entry v + 1
    ani_speed,     // ani_speeds entry v + 1
    offset,        // the data rate as its offset, with its sign: " -20 ", " 0 ", " +1 "
    group_type,    // " NETWORK " / " DISPATCH "
};

// The text of value v in a format. A value outside the format's table (it can only come
// from a damaged file or radio image) gives an empty text, shown as blanks.
std::string value_text(Format format, int value);
// A number as the program writes it: a leading blank, or "-" for a negative number.
std::string number_text(int value);

// highlight values
constexpr int normal = 1, highlighted = 2;

// Caption at (row, col), in the window's colours or swapped (highlighted).
void show_field_label(int highlight, int row, int col, std::string_view caption);
// Blanks width + 2 columns from (row, col), then prints the value's text there.
void show_field_value(int highlight, Format format, int row, int col, int width, int value);
// Prints the text of edit field `handle` at (row, col) in normal colours.
void redraw_field_text(int handle, int row, int col);
// Prints text at (row, col) in the window's colours.
void print_at(int row, int col, std::string_view text);
// The same in the given colours, the window colours restored afterwards.
void print_coloured(int row, int col, std::string_view text, int fg, int bg);
// The "F4"/"F7" key name over the brackets of a hint: bright white on black on a
// monochrome monitor, red on white on a colour one.
void print_key_name(int row, int col, std::string_view key);

// Up, Left, "-": value - step, below min wraps to max. Down, Right, Space, "+": value +
// step, above max wraps to min. A value that came in outside min..max lands inside too.
void step_value(int event, int16_t& value, int min, int max, int step = 1);

// The first of buttons 1..n with the default look loses it; returns its number, n + 1 when
// none had it.
int take_default_button(int n);
// The Tab step over a dialog's fields and buttons: from a field to first_button, along the
// buttons, and from the last button to first_field.
void tab_focus(int& field, int& button, int button_count, int first_button = 1, int first_field = 1);

void open_ok_cancel_help(int row, int col1, int col2, int col3);
void open_system_buttons(int row);
void open_group_buttons(int row);
// Opens one push button; its width follows its label ("< label >").
void open_push_button(int handle, int state, std::string_view label, int row, int col);

constexpr int system_editor_class = 0, group_editor_class = 1;
// The button a key stands for (after take_default_button; a key without a button gives
// take_default_button's result).
int key_to_button(int editor_class, int event);

enum class EditorHeader {
    system,  // " System n : <kind> " on the top frame line
    group,   // " Group Information For System n " on row 1
};
void show_editor_header(EditorHeader header);
std::string editor_header_text(EditorHeader header);
// Round to nearest, halves to the even neighbour, of (width - length) / 2.
int centred_column(int width, int length);

// The editors' shared message boxes.
enum class EditorMessage {
    delete_system,     // "Delete this system ???", Yes / No
    invalid_fcc_code,  // "Invalid FCC Code ...", OK
    blank_group,       // "Blank group is not allowed ...", OK
};
// Beeps and shows the message; returns the chosen button.
int show_editor_message(EditorMessage message);
// Beep, then a message box in centred style with one "OK" button (screen rows, columns).
int show_error(std::string_view text, int row1, int col1, int row2, int col2);

// The number at the start of a text (blanks skipped, an optional sign, digits, an optional
// fraction rounded to the nearest integer); 0 when there is none. Held below 100000.
int text_value(std::string_view text);

}  // namespace dialogs
