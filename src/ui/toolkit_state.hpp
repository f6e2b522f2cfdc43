#pragma once
// Internal to the toolkit: the one run-wide toolkit state shared by its source files.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/backend.hpp"
#include "ui/toolkit.hpp"

namespace ui::detail {

// Frame and line characters (Unicode box drawing; the terminal maps them to its set).
namespace box {
constexpr char32_t h = U'\u2500', v = U'\u2502', tl = U'\u250C', tr = U'\u2510', bl = U'\u2514',
                   br = U'\u2518', lt = U'\u251C', rt = U'\u2524';
constexpr char32_t dh = U'\u2550', dv = U'\u2551', dtl = U'\u2554', dtr = U'\u2557',
                   dbl = U'\u255A', dbr = U'\u255D', dlt = U'\u255F', drt = U'\u2562';
constexpr char32_t check = U'\u221A';
}  // namespace box

struct ButtonRec {
    bool open = false;
    int state = button_normal;
    std::string label;
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;  // screen cells of the clickable area
};

struct WindowRec {
    bool open = false;
    int row1 = 1, col1 = 1, row2 = screen_rows, col2 = screen_cols;  // inside, screen cells
    int fg = 7, bg = 0;            // colours of window_print, changed by window_colour
    int base_fg = 7, base_bg = 0;  // colours the window was opened with
    int frame_fg = 7, frame_bg = 0, highlight_fg = 15;
    int frame_style = frame_none;
    std::string title;
    // The saved area: the inside plus the frame, clipped to the screen.
    int save_row1 = 0, save_col1 = 0, save_row2 = -1, save_col2 = -1;
    std::vector<Cell> saved;
    int cur_row = 1, cur_col = 1;  // window_locate cursor, window-relative
    std::array<ButtonRec, max_buttons + 1> buttons{};
};

struct FieldRec {
    bool open = false;
    int window = 0;
    int row = 0, col = 0;  // screen cell of the first visible character
    int fg = 0, bg = 7;
    int visible = 1, max_length = 1;
    std::string text;
    // The text as typed, for a mode that shows it in another case (mode_file_name); in
    // step with text while it differs from it in letter case only.
    std::string as_typed;
    bool masked = false;  // drawn as "*"
    int cursor = 0;  // insertion point, 0..text.size()
    int offset = 0;  // first text character shown
};

struct MenuItem {
    bool defined = false;
    int state = item_enabled;
    std::string text;
    int hot = 0;  // 1-based position of the hot letter, 0 none
    bool checked = false;
    int shortcut = 0;
};

struct MenuState {
    std::array<std::array<MenuItem, max_menu_items + 1>, max_menus + 1> items{};
    MenuColours colours;
    bool on = false;
    bool shown = false;
    int chosen_menu = 0, chosen_item = 0;
    bool pending = false, menu_read = false, item_read = false;
};

// Slot 0 stands for the bare screen; slots 1..10 are the program's windows; the last slot
// is the toolkit's own (message box, list box), which never nest.
constexpr int private_window = max_windows + 1;

struct State {
    std::unique_ptr<Backend> backend;
    Screen screen;
    std::array<WindowRec, private_window + 1> windows{};
    std::vector<int> stack;  // open windows, the current one last
    std::array<FieldRec, max_fields + 1> fields{};
    int last_event = 0, last_button = 0, last_field = 0;
    int screen_fg = 7, screen_bg = 0, screen_row = 1, screen_col = 1;
    int status_handle = 0;
    bool mouse_visible = true;
    MenuState menu;
};

State& st();
WindowRec& cur();  // the current window (slot 0 when none is open)
int cur_handle();
void put_text(int row, int col, std::string_view text, int fg, int bg, int clip_col1 = 1,
              int clip_col2 = screen_cols);
void put_cell(int row, int col, char32_t ch, int fg, int bg);
void draw_frame(int row1, int col1, int row2, int col2, int style, int fg, int bg);
void save_area(WindowRec& w);
void restore_area(const WindowRec& w);
void draw_button(const WindowRec& w, const ButtonRec& b);
InputEvent next_input();  // flushes, then blocks for one event
int open_private_window(int row1, int col1, int row2, int col2, int fg, int bg,
                        std::string_view title = {});

}  // namespace ui::detail
