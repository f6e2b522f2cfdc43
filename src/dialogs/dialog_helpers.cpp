/*
 * Gives the dialogs their common drawing, stepping, button and message pieces on top of the ui
 * toolkit. A stored number becomes display text in value_text according to its Format, and
 * show_field_value prints it over a cleared area. The default look is kept in the toolkit's button
 * states, which take_default_button, tab_focus and key_to_button read and change, so these need
 * the buttons numbered from 1 without gaps. The editor headers depend on the current system in
 * screens_state, which must be set before they are built.
 */
#include "dialogs/dialog_helpers.hpp"

#include <cmath>

#include "check/field_rules.hpp"
#include "data/fixed_text.hpp"
#include "screens_state/state.hpp"
#include "data/tables.hpp"
#include "dialogs/help.hpp"
#include "ui/toolkit.hpp"


namespace dialogs {

namespace {

std::string entry(const data::LabelTable& table, int position) {
    return std::string(table.entry(position));
}

// Prints in the window's colours swapped when highlighted; the colours are put back.
void print_with(int highlight, int row, int col, std::string_view text) {
    // Both colours are read before the swap, since they are needed again to undo it. Swapping
    // makes the highlight follow whatever colours the window has.
    const int fg = ui::window_text_fg(), bg = ui::window_text_bg();
    if (highlight == highlighted) ui::window_colour(bg, fg);
    ui::window_locate(row, col);
    ui::window_print(ui::print_same_line, text);
    if (highlight == highlighted) ui::window_colour(fg, bg);
}

// Corners and button labels of one box; b2 is empty where OK is the only button.
struct Message {
    EditorMessage id;
    std::string_view text;
    int row1, col1, row2, col2;
    std::string_view b1, b2;
};

constexpr Message messages[] = {
    {EditorMessage::delete_system, "Delete this system ???", 9, 25, 11, 55, "Yes", "No"},
    {EditorMessage::invalid_fcc_code,
     "Invalid FCC Code|"
     "FCC Code must be within the|"
     "range  [1-602,604-830]",
     16, 36, 21, 72, "OK", {}},
    {EditorMessage::blank_group,
     "Blank group is not allowed|"
     "Please enter RX ID",
     12, 25, 16, 55, "OK", {}},
};

}  // namespace

// The blank stands in the place of the sign: 5 gives " 5" and -5 gives "-5".
std::string number_text(int value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

// Connect tones, system kinds and the ANI formats store values from 0 while the tables count from
// 1, hence v + 1: connect tone 0 is entry 1. CTCSS tones, DCS codes and size codes store the
// position itself, and size code 0 shows three blanks. A value without a text gives an empty or
// blank one.
std::string value_text(Format format, int v) {
    switch (format) {
    case Format::number: return number_text(v) + " ";
    case Format::connect_tone: return entry(data::connect_tones(), v + 1);
    case Format::size_code: return v == 0 ? std::string("   ") : entry(data::size_codes(), v);
    case Format::on_off: return v != 0 ? " ENABLE " : " DISABLE ";
    case Format::tone_type:
        switch (v) {
        case data::no_tone: return " NO TONE ";
        case data::ctcss: return " CTCSS ";
        case data::dcs: return " DCS ";
        case data::dcs_invert: return " DCS INVERT ";
        default: return {};
        }
    case Format::system_kind: return entry(data::system_kind_labels(), v + 1);
    case Format::ctcss_tone: return entry(data::ctcss_tones(), v);
    case Format::dcs_code: return entry(data::dcs_codes(), v);
    case Format::none: return " NONE ";
    case Format::half_units:
        // Whole halves only: the radio keeps 0..255 half seconds or minutes.
        if (v < 0 || v > 255) return {};
        // 5 gives " 2.5 " and 4 gives " 2.0 ".
        return " " + std::to_string(v / 2) + (v % 2 ? ".5 " : ".0 ");
    case Format::ani_sequence: return entry(data::ani_sequences(), v + 1);
    case Format::ani_speed: return entry(data::ani_speeds(), v + 1);
    case Format::offset: {
        if (!check::data_rate_range.holds(v)) return {};
        // The stored value is turned into a signed offset first. The sign is written separately,
        // so the number is printed without its own: 3 shows " +3 " and -3 shows " -3 ".
        const int o = check::data_rate_shown(v);
        if (o == 0) return " 0 ";
        return (o > 0 ? " +" : " -") + std::to_string(std::abs(o)) + " ";
    }
    case Format::group_type: return v != 0 ? " NETWORK " : " DISPATCH ";
    }
    return {};
}

void print_at(int row, int col, std::string_view text) {
    ui::window_locate(row, col);
    ui::window_print(ui::print_same_line, text);
}

// The old colours are put back, so later prints in the window are not affected.
void print_coloured(int row, int col, std::string_view text, int fg, int bg) {
    const int old_fg = ui::window_text_fg(), old_bg = ui::window_text_bg();
    ui::window_colour(fg, bg);
    print_at(row, col, text);
    ui::window_colour(old_fg, old_bg);
}

void print_key_name(int row, int col, std::string_view key) {
    if (screens_state::state().colour_monitor == 0)
        print_coloured(row, col, key, ui::bright_white, ui::black);
    else
        print_coloured(row, col, key, ui::red, ui::white);
}

void show_field_label(int highlight, int row, int col, std::string_view caption) {
    // Hide and show must stay paired; a return added between them would leave the pointer hidden.
    ui::mouse_hide();
    print_with(highlight, row, col, caption);
    ui::mouse_show();
}

void show_field_value(int highlight, Format format, int row, int col, int width, int value) {
    ui::mouse_hide();
    // Clears width + 2 places in normal colours first, or a shorter value would leave the end of a
    // longer one: " DISABLE " takes 9 places and " ENABLE " 8, so an on/off value needs a width of
    // at least 7.
    print_with(normal, row, col, std::string(static_cast<std::size_t>(width + 2), ' '));
    print_with(highlight, row, col, value_text(format, value));
    ui::mouse_show();
}

void redraw_field_text(int handle, int row, int col) {
    ui::mouse_hide();
    print_with(normal, row, col, ui::edit_field_text(handle));
    ui::mouse_show();
}

// Steps in int, so the range is tested before the value is narrowed; min and max must fit int16_t.
// Passing an end goes to the other end without carrying the rest: in 0..12 with step 5, 10 goes to
// 0. A value that starts outside the range is brought back the same way, and other events leave it
// unchanged.
void step_value(int event, int16_t& value, int min, int max, int step) {
    int v = value;
    switch (event) {
    case ui::ev_up:
    case ui::ev_left:
    case ui::ev_minus:
        v -= step;
        if (v < min || v > max) v = max;
        break;
    case ui::ev_down:
    case ui::ev_right:
    case ui::ev_space:
    case ui::ev_plus:
        v += step;
        if (v > max || v < min) v = min;
        break;
    default:
        return;
    }
    value = static_cast<int16_t>(v);
}

// Stops at the first button found, so it relies on only one having the look. The answer n + 1
// means none had it, and callers must not use that as a button number.
int take_default_button(int n) {
    for (int b = 1; b <= n; ++b) {
        if (ui::button_state(b) == ui::button_default) {
            ui::set_button_state(b, ui::button_normal);
            return b;
        }
    }
    return n + 1;
}

// Goes from a field to first_button, along the buttons, and from the last one to first_field. Only
// the numbers and button states change; drawing the fields is left to the caller.
void tab_focus(int& field, int& button, int button_count, int first_button, int first_field) {
    if (field != 0) {
        // Only one button may carry the default look, even after a Help left it elsewhere.
        take_default_button(button_count);
        ui::set_button_state(first_button, ui::button_default);
        button = first_button;
        field = 0;
    } else if (button < button_count) {
        ui::set_button_state(button, ui::button_normal);
        ++button;
        ui::set_button_state(button, ui::button_default);
    } else {
        // The default look goes back to the first button; the last one gives it up.
        ui::set_button_state(button, ui::button_normal);
        // Comes after the last button is set to normal, so that a single button, being both first
        // and last, keeps the look.
        ui::set_button_state(first_button, ui::button_default);
        button = 0;
        field = first_field;
    }
}

void open_push_button(int handle, int state, std::string_view label, int row, int col) {
    // Two places on each side of the label: "OK" at column 6 is 6 wide and ends at column 11.
    const int width = static_cast<int>(label.size()) + 4;
    ui::open_button(handle, {.state = state, .label = label, .row1 = row, .col1 = col, .row2 = row,
                             .col2 = col + width - 1});
}

// The numbers match the Dialog defaults, where Esc presses button 2 and F1 button 3; changing the
// order here means changing those too.
void open_ok_cancel_help(int row, int col1, int col2, int col3) {
    open_push_button(1, ui::button_default, "OK", row, col1);
    open_push_button(2, ui::button_normal, "Cancel", row, col2);
    open_push_button(3, ui::button_normal, "F1: Help", row, col3);
}

// The numbers 3 to 8 are the ones key_to_button returns for the system editor's keys, so both must
// change together.
void open_system_buttons(int row) {
    open_push_button(1, ui::button_default, "OK", row, 5);
    open_push_button(2, ui::button_normal, "Cancel", row, 14);
    open_push_button(3, ui::button_normal, "F1: Help", row, 27);
    open_push_button(4, ui::button_normal, "F3: Delete", row, 42);
    open_push_button(5, ui::button_normal, "Insert: Add", row, 59);
    open_push_button(6, ui::button_normal, "PageUp: Previous Sys", row + 2, 3);
    open_push_button(7, ui::button_normal, "PageDown: Next Sys", row + 2, 31);
    open_push_button(8, ui::button_normal, "Home: Group Info", row + 2, 57);
}

void open_group_buttons(int row) {
    open_push_button(1, ui::button_default, "OK", row, 6);
    open_push_button(2, ui::button_normal, "Cancel", row, 14);
    open_push_button(3, ui::button_normal, "F1: Help", row, 26);
    open_push_button(4, ui::button_normal, "F3: Erase", row, 40);
}

// The look is taken away whatever the key. A key without a button of its own answers the button
// that had the look, or one past the row (9 or 5) when none had it.
int key_to_button(int editor_class, int event) {
    int button = take_default_button(editor_class == system_editor_class ? 8 : 4);
    if (event == ui::ev_f1) return 3;
    if (event == ui::ev_fkey(3)) return 4;
    if (editor_class != system_editor_class) return button;
    switch (event) {
    case ui::ev_home: return 8;
    case ui::ev_insert: return 5;
    case ui::ev_page_up: return 6;
    case ui::ev_page_down: return 7;
    default: return button;
    }
}

// Dividing by 2.0 keeps the half for the rounding: in width 76, length 21 gives 27.5 and so 28,
// while length 23 gives 26.5 and so 26.
int centred_column(int width, int length) {
    // (width - length) / 2 to the nearest integer, a half going to the even neighbour
    return static_cast<int>(std::nearbyint((width - length) / 2.0));
}

std::string editor_header_text(EditorHeader header) {
    const auto& st = screens_state::state();
    // The leading blank of number_text separates word and number, so system 5 reads " System 5 :
    // CONVENTIONAL ".
    const std::string n = number_text(st.current_system);
    if (header == EditorHeader::group) return " Group Information For System" + n + " ";
    switch (screens_state::current_system_record().system_type) {
    case data::conventional: return " System" + n + " : CONVENTIONAL ";
    case data::motorola: return " System" + n + " : Trunking MOTOROLA ";
    default: return " System" + n + " : Trunking LTR ";
    }
}

void show_editor_header(EditorHeader header) {
    const std::string text = editor_header_text(header);
    const int length = static_cast<int>(text.size());
    if (header == EditorHeader::group) {
        const int t = screens_state::current_system_record().system_type;
        // Groups of the two trunking types are centred over 54 columns, all others over 76.
        const int width = (t == data::motorola || t == data::ltr) ? 54 : 76;
        print_at(1, centred_column(width, length), text);
    } else {
        print_at(0, centred_column(76, length), text);
    }
}

// Returns the answer of the message box, or 0 without a beep or a box when the id is not in the
// table.
int show_editor_message(EditorMessage message) {
    for (const Message& m : messages) {
        if (m.id != message) continue;
        ui::beep();
        return ui::message_box(ui::print_centred, m.text, m.row1, m.col1, m.row2, m.col2, m.b1, m.b2);
    }
    return 0;
}

int show_error(std::string_view text, int row1, int col1, int row2, int col2) {
    ui::beep();
    return ui::message_box(ui::print_centred, text, row1, col1, row2, col2, "OK");
}


// Reads leading blanks, one sign and digits, and stops at the first other character; text without
// digits gives 0. "12.4" gives 12 and "12.5" gives 13.
int text_value(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > 99999) v = 99999;  // far outside every range; keeps 16 bits
    }
    // Only the first decimal counts. The rounding comes before the sign, so halves go away from
    // zero: "-2.5" gives -3.
    if (i + 1 < s.size() && s[i] == '.' && s[i + 1] >= '5' && s[i + 1] <= '9') ++v;
    if (negative) v = -v;
    return static_cast<int>(v);
}

}  // namespace dialogs
