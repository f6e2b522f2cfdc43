#include "shell/title_box.hpp"

#include <string>

#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "ui/toolkit.hpp"

namespace shell {

namespace {

int floor_div(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

void print_at(int row, int col, std::string_view text) {
    ui::screen_locate(row, col);
    ui::screen_print(text);
}

}  // namespace

int message_column(int n) {
    // 28 + round((23 - n) / 2), halves to even.
    int d = 23 - n;
    int half = floor_div(d, 2);
    if (d % 2 != 0 && half % 2 != 0) ++half;  // d/2 = half + 0.5: take the even neighbour
    return 28 + half;
}

void draw_title_box() {
    const auto& s = screens_state::state();
    const std::string blank_line(title_box_width, ' ');
    bool colour = s.colour_monitor != 0;

    ui::mouse_hide();
    if (s.serial_number.empty()) {
        // Without a serial number row 23 lies outside the box: give it back to the screen,
        // so that a message cleared since the last drawing does not linger there.
        ui::screen_colour(ui::bright_white, colour ? ui::blue : ui::black);
        print_at(23, title_box_col, blank_line);
    }
    if (colour)
        ui::screen_colour(ui::bright_white, ui::red);
    else
        ui::screen_colour(ui::black, ui::white);
    print_at(19, title_box_col, blank_line);
    print_at(20, title_box_col, "  MERIDIAN FIELD RADIO LIMITED.  ");
    print_at(21, title_box_col, "       KT730R Version 1.8        ");
    print_at(22, title_box_col, blank_line);
    if (!s.serial_number.empty()) {
        print_at(22, 29, " Serial No.:");
        print_at(22, 42, s.serial_number);
        print_at(23, title_box_col, blank_line);
    }
    if (!s.message_id.empty()) {
        std::string text = std::string(data::trim_trailing_blanks(s.message_id));
        if (text.empty())
            print_at(23, title_box_col, s.message_id);
        else
            print_at(23, message_column(static_cast<int>(text.size())), text);
    }
    ui::mouse_show();
}

}  // namespace shell
