// The modal list box.
#include <algorithm>

#include "ui/toolkit.hpp"
#include "ui/toolkit_state.hpp"

namespace ui {

using namespace detail;

// Opens a centred private window with the rows of items and two buttons below, then loops over
// drawing and input until a choice is made. While the loop runs, the result is -1; it ends as the
// 1-based number of the chosen item, or 0 for Esc, Cancel or an empty list.
int list_box(const std::vector<std::string>& items, int width) {
    const int n = static_cast<int>(items.size());
    // Leaves room for a blank on each side and the frame: width 76 gives inner 78, columns 2 to
    // 79, with the frame in 1 and 80.
    width = std::clamp(width, 1, screen_cols - 4);
    const int visible = std::clamp(n, 1, list_box_rows);
    const int inner = std::max(width + 2, 22);
    const int height = visible + 2;  // the list, a line, the buttons
    const int row1 = (screen_rows - height) / 2 + 1;
    const int col1 = (screen_cols - inner) / 2 + 1;
    const int h = open_private_window(row1, col1, row1 + height - 1, col1 + inner - 1, black, white);
    WindowRec& w = st().windows[static_cast<std::size_t>(h)];
    window_line(visible + 1);
    const int ok_col = inner / 2 - 7;
    open_button(1, {.state = button_default, .label = "OK", .row1 = height, .col1 = ok_col});
    open_button(2, {.label = "Cancel", .row1 = height, .col1 = ok_col + 9});

    int sel = 0, top = 0;
    auto draw = [&] {
        for (int i = 0; i < visible; ++i) {
            const int k = top + i;
            std::string t = k < n ? items[static_cast<std::size_t>(k)] : std::string();
            t.resize(static_cast<std::size_t>(width), ' ');
            const bool hl = k == sel && k < n;
            put_text(w.row1 + i, w.col1, " " + t + " ", hl ? w.base_bg : w.base_fg,
                     hl ? w.base_fg : w.base_bg, w.col1, w.col2);
        }
        // Scroll hints on the right frame: more items above / below.
        put_cell(w.row1, w.col2 + 1, top > 0 ? U'^' : box::v, w.frame_fg, w.frame_bg);
        put_cell(w.row1 + visible - 1, w.col2 + 1, top + visible < n ? U'v' : box::v, w.frame_fg,
                 w.frame_bg);
        // With one visible row both hints share a cell and the line above has just overwritten the
        // up mark; up wins.
        if (visible == 1 && top > 0) put_cell(w.row1, w.col2 + 1, U'^', w.frame_fg, w.frame_bg);
    };

    int result = -1;
    while (result < 0) {
        draw();
        InputEvent e = next_input();
        if (e.type == InputEvent::click) {
            const int i = e.row - w.row1;
            if (i >= 0 && i < visible && e.col >= w.col1 && e.col <= w.col2 && top + i < n) {
                result = top + i + 1;
            } else {
                // OK takes the highlighted item, as Enter does, but has nothing to return when the
                // list is empty.
                for (int b = 1; b <= 2; ++b) {
                    const ButtonRec& br = w.buttons[static_cast<std::size_t>(b)];
                    if (e.row >= br.row1 && e.row <= br.row2 && e.col >= br.col1 && e.col <= br.col2)
                        result = b == 1 && n > 0 ? sel + 1 : 0;
                }
            }
            continue;
        }
        switch (e.code) {
        case key::up: sel -= 1; break;
        case key::down: sel += 1; break;
        case key::page_up: sel -= visible; break;
        case key::page_down: sel += visible; break;
        case key::home: sel = 0; break;
        case key::end: sel = n - 1; break;
        case key::enter: result = n > 0 ? sel + 1 : 0; break;
        case key::esc: result = 0; break;
        default: break;
        }
        // Keys move sel freely, so it is brought into range before top follows it. With 5 visible
        // rows, Page Down from 0 gives sel 5 and top 1. An empty list keeps sel at 0.
        sel = std::clamp(sel, 0, std::max(0, n - 1));
        if (sel < top) top = sel;
        if (sel >= top + visible) top = sel - visible + 1;
    }
    close_window(h);
    return result;
}

}  // namespace ui
