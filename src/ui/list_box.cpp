// The modal list box.
#include <algorithm>

#include "ui/toolkit.hpp"
#include "ui/toolkit_state.hpp"

namespace ui {

using namespace detail;

namespace {

// The items, the rows shown of them, and the selected and first shown item (from 0).
struct ListView {
    // Only a reference: the caller's vector must outlive the view, which it does because list_box
    // returns only after the choice.
    const std::vector<std::string>& items;
    int width;
    int visible;
    int sel = 0, top = 0;
    int count() const { return static_cast<int>(items.size()); }
};

void draw_list(const WindowRec& w, const ListView& v) {
    const int n = v.count();
    for (int i = 0; i < v.visible; ++i) {
        const int k = v.top + i;
        std::string t = k < n ? v.items[static_cast<std::size_t>(k)] : std::string();
        // Pads or cuts to the width, so the highlight spans the whole row and rows past the last
        // item wipe what stood there.
        t.resize(static_cast<std::size_t>(v.width), ' ');
        const bool hl = k == v.sel && k < n;
        put_text(w.row1 + i, w.col1, " " + t + " ", hl ? w.base_bg : w.base_fg, hl ? w.base_fg : w.base_bg, w.col1,
                 w.col2);
    }
    // Scroll hints on the right frame: more items above / below.
    put_cell(w.row1, w.col2 + 1, v.top > 0 ? U'^' : box::v, w.frame_fg, w.frame_bg);
    put_cell(w.row1 + v.visible - 1, w.col2 + 1, v.top + v.visible < n ? U'v' : box::v, w.frame_fg, w.frame_bg);
    // With a single row both hints share one cell, and the line above has overwritten the '^'. It
    // is put back, so "above" wins over "below".
    if (v.visible == 1 && v.top > 0) put_cell(w.row1, w.col2 + 1, U'^', w.frame_fg, w.frame_bg);
}

// A click: the item clicked (from 1), OK's selected item, Cancel's 0; -1 elsewhere.
int clicked_choice(const WindowRec& w, const ListView& v, const InputEvent& e) {
    const int n = v.count();
    const int i = e.row - w.row1;
    // With top 4, a click on the second row has i = 1 and returns 6, the item at index 5. Counting
    // from 1 leaves 0 free for Cancel.
    if (i >= 0 && i < v.visible && e.col >= w.col1 && e.col <= w.col2 && v.top + i < n) return v.top + i + 1;
    int result = -1;
    // The numbers are those given to open_button: 1 is OK, 2 is Cancel. OK on an empty list
    // returns 0, as Cancel does.
    for (int b = 1; b <= 2; ++b) {
        const ButtonRec& br = w.buttons[static_cast<std::size_t>(b)];
        if (e.row >= br.row1 && e.row <= br.row2 && e.col >= br.col1 && e.col <= br.col2)
            result = b == 1 && n > 0 ? v.sel + 1 : 0;
    }
    return result;
}

// A key: the selection moved and kept in view; Enter's item (from 1), Esc's 0, else -1.
int key_choice(ListView& v, int code) {
    const int n = v.count();
    int result = -1;
    switch (code) {
    case key::up: v.sel -= 1; break;
    case key::down: v.sel += 1; break;
    case key::page_up: v.sel -= v.visible; break;
    case key::page_down: v.sel += v.visible; break;
    case key::home: v.sel = 0; break;
    case key::end: v.sel = n - 1; break;
    case key::enter: result = n > 0 ? v.sel + 1 : 0; break;
    case key::esc: result = 0; break;
    default: break;
    }
    // The moves above may overshoot either end. The inner max keeps the upper bound at 0 for an
    // empty list, as std::clamp needs bounds in order.
    v.sel = std::clamp(v.sel, 0, std::max(0, n - 1));
    if (v.sel < v.top) v.top = v.sel;
    // With 10 rows shown from top 0, moving to index 12 makes top 3, so that 3 to 12 are in view.
    if (v.sel >= v.top + v.visible) v.top = v.sel - v.visible + 1;
    return result;
}

}  // namespace

int list_box(const std::vector<std::string>& items, int width) {
    const int n = static_cast<int>(items.size());
    // Leaves four columns: a blank on each side of the text and the frame on each side of those.
    width = std::clamp(width, 1, screen_cols - 4);
    ListView view{items, width, std::clamp(n, 1, list_box_rows)};
    const int inner = std::max(width + 2, 22);
    const int height = view.visible + 2;  // the list, a line, the buttons
    const int row1 = (screen_rows - height) / 2 + 1;
    const int col1 = (screen_cols - inner) / 2 + 1;
    const int h = open_private_window(row1, col1, row1 + height - 1, col1 + inner - 1, black, white);
    const WindowRec& w = st().windows[static_cast<std::size_t>(h)];
    window_line(view.visible + 1);
    const int ok_col = inner / 2 - 7;
    open_button(1, {.state = button_default, .label = "OK", .row1 = height, .col1 = ok_col});
    open_button(2, {.label = "Cancel", .row1 = height, .col1 = ok_col + 9});

    int result = -1;
    while (result < 0) {
        draw_list(w, view);
        const InputEvent e = next_input();
        result = e.type == InputEvent::click ? clicked_choice(w, view, e) : key_choice(view, e.code);
    }
    close_window(h);
    return result;
}

}  // namespace ui
