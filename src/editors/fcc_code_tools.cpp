/*
 * Holds two dialogs about FCC codes. The first turns a typed frequency into a code, can be used
 * repeatedly before it is closed, and hands the last usable code back to its caller as text. The
 * second only displays: it pages through the table of codes and frequencies in two columns, with a
 * highlighted entry that the arrow keys move and buttons that jump by pages. Both keep their state
 * in locals that the dialog callbacks share by reference.
 */
#include "editors/fcc_code_tools.hpp"

#include <algorithm>

#include "data/fcc.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace editors {

namespace {

// Both the starting text of the entry field and the mark for "no code found". A real result is a
// plain whole number without a point, so the two cannot be confused.
constexpr const char* no_result = "000.0000";

}  // namespace

std::string check_fcc_code(int border_offset) {
    using namespace dialogs;
    // Each press of Check Code overwrites result and border_mark, so the latest lookup decides
    // what is returned.
    std::string result = no_result;
    bool border_mark = false;

    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, 8, 25, 12, 75);
    ui::window_line(4);
    print_at(0, 20, "Checking FCC code");
    print_at(2, 3, "Enter frequency :");

    Dialog d;
    DialogField entry = typed(Kind::fixed_point, "", 2, 21, 1, no_result, 2, 21, 8, 8);
    // Counted from 1: in "000.0000" the point is the fourth character.
    entry.point_position = 4;
    d.fields = {entry};
    // Two buttons: Tab goes field, Check Code, ESC: Exit and back to the field.
    d.button_count = 2;
    d.open_buttons = [] {
        open_push_button(1, ui::button_default, "Check Code", 5, 10);
        open_push_button(2, ui::button_normal, "ESC: Exit", 5, 31);
    };
    d.default_look_during_press = true;
    d.move = [](int, int event) { return event == ui::ev_enter ? press_default : default_move; };
    d.press = [&](int b) {
        if (b == 2) {
            // An empty text tells the caller to leave its field alone. A border offset code is
            // shown on screen but is not handed back.
            if (result == no_result || border_mark) result.clear();
            d.done = true;
            return;
        }
        const data::FccLookup found = data::frequency_to_fcc_code(std::string(data::trim_blanks(field_text(d, 1))));
        border_mark = found.border_offset;
        if (!found.valid) {
            ui::beep();
            // Drops the code of an earlier successful lookup, which would otherwise be returned on
            // exit.
            result = no_result;
            ui::message_box(ui::print_newline, "Invalid Frequency", 10, 40, 13, 61, "Cancel");
            print_at(2, 33, std::string(16, ' '));
            return;
        }
        // Sixteen characters wide, so its trailing blanks erase the previous code; the new one
        // goes to column 44, right after "Code = ".
        print_at(2, 33, found.is_tx ? "TX. Code =      " : "RX. Code =      ");
        result = std::to_string(found.code);
        print_at(2, 44, result);
        if (found.border_offset && border_offset == 0) {
            ui::beep();
            ui::message_box(ui::print_centred, "Border Offset must be enabled", 11, 16, 14, 49, "OK");
        }
    };
    run_dialog(d);
    ui::close_window(window);
    return result;
}

namespace {

constexpr int page_rows = 13;
// The highest first row: 347 + 13 = 360, the last index of the left column.
constexpr int last_top = 347;

struct CodePages {
    int top = 0, row = 1, column = 1;

    void draw_entry(int r, int c, bool highlight) const {
        // The right column runs 360 entries ahead of the left: with top = 0 the first row shows
        // indexes 1 and 361, with top = 347 the last row shows 360 and 720.
        const int index = r + top + (c == 2 ? 360 : 0);
        const int code = data::fcc_index_to_code(index);
        if (code < 1 || code > 830) return;
        const int fg = ui::window_text_fg(), bg = ui::window_text_bg();
        // Swapping the two colours makes the highlight. They were read beforehand because the same
        // values restore the window after printing.
        if (highlight) ui::window_colour(bg, fg);
        dialogs::print_at(r + 3, c == 1 ? 7 : 45, data::fcc_channel_line(index));
        if (highlight) ui::window_colour(fg, bg);
    }
    void draw_page() const {
        ui::mouse_hide();
        for (int r = 1; r <= page_rows; ++r)
            for (int c = 1; c <= 2; ++c) draw_entry(r, c, false);
        draw_entry(row, column, true);
        ui::mouse_show();
    }
    void move_to(int r, int c) {
        // The old entry must be redrawn plain while row and column still point at it.
        draw_entry(row, column, false);
        row = r;
        column = c;
        draw_entry(row, column, true);
    }
    // Inside the page only two entries are redrawn. At the top or bottom row the highlight stays
    // where it is and the page scrolls by one line, until top reaches 0 or last_top.
    void arrow(int event) {
        switch (event) {
        case ui::ev_up:
            if (row > 1) {
                move_to(row - 1, column);
            } else if (top > 0) {
                --top;
                draw_page();
            }
            break;
        case ui::ev_down:
            if (row < page_rows) {
                move_to(row + 1, column);
            } else if (top < last_top) {
                ++top;
                draw_page();
            }
            break;
        case ui::ev_right:
            if (column == 1) move_to(row, 2);
            break;
        case ui::ev_left:
            if (column == 2) move_to(row, 1);
            break;
        default:
            break;
        }
    }
    // Buttons 2..5: first, last, previous and next page.
    void page(int button) {
        switch (button) {
        case 2: top = 0; break;
        case 3: top = last_top; break;
        case 4:
            // A full step back from here would make top negative. 13 goes to 0, while 12 or less
            // stays put.
            if (top <= 12) return;
            top -= page_rows;
            break;
        // The last step is cut short: from 340 it goes to 347, not 353, so the page stays full.
        case 5: top = std::min(top + page_rows, last_top); break;
        default: return;
        }
        row = 1;
        column = 1;
        draw_page();
    }
};

}  // namespace

void show_fcc_code_pages() {
    using namespace dialogs;
    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, 4, 2, 23, 78);
    ui::window_line(19);
    const std::string title = "***** FCC Codes *****";
    // The title has 21 characters, so (76 - 21) / 2 = 27.5 is rounded to the even column 28.
    print_at(0, centred_column(76, static_cast<int>(title.size())), title);
    print_at(2, 6, "Code   RX Freq.   TX Freq.            Code   RX Freq.   TX Freq.");

    CodePages pages;
    Dialog d;
    d.fields = {list([&](int) { pages.draw_page(); },
                     [&](int event) {
                         pages.arrow(event);
                         return true;
                     })};
    d.button_count = 5;
    d.esc_button = 1;
    d.help_button = 0;
    // A page button keeps the default look, so Enter repeats it.
    d.after_press = AfterPress::keep_default;
    d.open_buttons = [] {
        open_push_button(1, ui::button_default, "OK", 20, 2);
        open_push_button(2, ui::button_normal, "Home: 1st Pg", 20, 9);
        open_push_button(3, ui::button_normal, "End: Last Pg", 20, 26);
        open_push_button(4, ui::button_normal, "PgUp: Prev.Pg", 20, 43);
        open_push_button(5, ui::button_normal, "PgDn: Next Pg", 20, 61);
    };
    // These numbers must match both the order in open_buttons and the cases in CodePages::page.
    d.button_keys = {{ui::ev_home, 2}, {ui::ev_end, 3}, {ui::ev_page_up, 4}, {ui::ev_page_down, 5}};
    d.press = [&](int b) {
        if (b == 1)
            d.done = true;
        else
            pages.page(b);
    };
    run_dialog(d);
    ui::close_window(window);
}

}  // namespace editors
