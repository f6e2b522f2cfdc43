// Windows, buttons, edit fields, dialog events, message box, status window, keyboard and
// direct screen writes. The menu bar and list box live in menu_bar.cpp.
#include <algorithm>
#include <cctype>

#include "ui/toolkit.hpp"
#include "ui/toolkit_state.hpp"

namespace ui {

namespace detail {

// The one instance lives here and is built on first use. start() assigns a fresh State into it
// instead of replacing the object, so a reference from st() keeps naming the live state.
State& st() {
    static State s;
    return s;
}

// The last handle on the stack is the current window. With an empty stack the handle is 0, and
// cur() then gives record 0, which stands for the bare screen; close_window() refuses 0, so that
// record cannot be closed.
int cur_handle() { return st().stack.empty() ? 0 : st().stack.back(); }
WindowRec& cur() { return st().windows[static_cast<std::size_t>(cur_handle())]; }

static uint8_t fg_of(int c) { return static_cast<uint8_t>(c & 15); }
static uint8_t bg_of(int c) { return static_cast<uint8_t>(c & 7); }  // the PC blink bit is dropped

// Rows and columns count from 1. Cells outside the screen are dropped silently, so callers may
// draw partly off the edge without checking first. Colours are masked: a background of 9 is stored
// as 1.
void put_cell(int row, int col, char32_t ch, int fg, int bg) {
    Screen& s = st().screen;
    if (!s.inside(row, col)) return;
    s.at(row, col) = Cell{ch, fg_of(fg), bg_of(bg)};
}

// The clip columns are inclusive screen columns. The column advances for clipped characters too,
// so text that starts left of the clip shows its tail: "abcd" at column -1 with a clip from 1
// leaves "cd" at columns 1 and 2. Each byte becomes the code point of the same number, so UTF-8
// text would come out as several characters.
void put_text(int row, int col, std::string_view text, int fg, int bg, int clip_col1,
              int clip_col2) {
    int c = col;
    for (unsigned char ch : text) {
        if (c >= clip_col1 && c <= clip_col2) put_cell(row, c, ch == 0 ? U' ' : char32_t(ch), fg, bg);
        ++c;
    }
}

// The rectangle is the inside of the window; the frame lies one cell outside it on every side.
void draw_frame(int row1, int col1, int row2, int col2, int style, int fg, int bg) {
    if (style == frame_none) return;
    const bool d = style == frame_double;
    const int top = row1 - 1, bottom = row2 + 1, left = col1 - 1, right = col2 + 1;
    for (int c = col1; c <= col2; ++c) {
        put_cell(top, c, d ? box::dh : box::h, fg, bg);
        put_cell(bottom, c, d ? box::dh : box::h, fg, bg);
    }
    for (int r = row1; r <= row2; ++r) {
        put_cell(r, left, d ? box::dv : box::v, fg, bg);
        put_cell(r, right, d ? box::dv : box::v, fg, bg);
    }
    put_cell(top, left, d ? box::dtl : box::tl, fg, bg);
    put_cell(top, right, d ? box::dtr : box::tr, fg, bg);
    put_cell(bottom, left, d ? box::dbl : box::bl, fg, bg);
    put_cell(bottom, right, d ? box::dbr : box::br, fg, bg);
}

// Copies the window's cells with a one-cell border when it has a frame. The limits are clamped to
// the screen because at() is called here without the inside() check of put_cell().
void save_area(WindowRec& w) {
    const int border = w.frame_style == frame_none ? 0 : 1;
    w.save_row1 = std::max(1, w.row1 - border);
    w.save_col1 = std::max(1, w.col1 - border);
    w.save_row2 = std::min(screen_rows, w.row2 + border);
    w.save_col2 = std::min(screen_cols, w.col2 + border);
    w.saved.clear();
    for (int r = w.save_row1; r <= w.save_row2; ++r)
        for (int c = w.save_col1; c <= w.save_col2; ++c) w.saved.push_back(st().screen.at(r, c));
}

// Walks the saved rectangle in the same row-by-row order as save_area(), since the cells carry no
// position of their own. It puts back what was there at opening, so anything drawn over that area
// since is lost too; overlapping windows therefore have to close in reverse order.
void restore_area(const WindowRec& w) {
    std::size_t i = 0;
    for (int r = w.save_row1; r <= w.save_row2; ++r)
        for (int c = w.save_col1; c <= w.save_col2; ++c)
            if (i < w.saved.size()) st().screen.at(r, c) = w.saved[i++];
}

// Uses the colours the window was opened with, not those set later by window_colour(). The default
// button takes the highlight colour on the text colour, a pressed one the window's two colours
// swapped. Clipping to the saved columns keeps a long label from leaving traces beside the window
// after it closes.
void draw_button(const WindowRec& w, const ButtonRec& b) {
    int fg = w.base_fg, bg = w.base_bg;
    if (b.state == button_default) {
        fg = w.highlight_fg;
        bg = w.base_fg;
    } else if (b.state == button_pressed) {
        fg = w.base_bg;
        bg = w.base_fg;
    }
    std::string t = "< " + b.label + " >";
    put_text(b.row1, b.col1, t, fg, bg, w.save_col1, w.save_col2);
}

// Presents the screen before every wait, so callers only draw and need not flush before asking for
// input. Empty events are swallowed, and the caller gets a key or a click.
InputEvent next_input() {
    for (;;) {
        flush();
        InputEvent e = backend().wait_input(-1);
        if (e.type != InputEvent::none) return e;
    }
}

static void open_slot(int handle, const WindowOptions& o) {
    State& s = st();
    // Reopening an open handle first gives back the cells under the old window and takes the
    // handle off the stack, so a handle is never stacked twice.
    if (s.windows[static_cast<std::size_t>(handle)].open) close_window(handle);
    WindowRec& w = s.windows[static_cast<std::size_t>(handle)];
    w = WindowRec{};
    w.open = true;
    w.row1 = o.row1;
    w.col1 = o.col1;
    // A rectangle given upside down shrinks to one row or one column instead of an empty window.
    w.row2 = std::max(o.row1, o.row2);
    w.col2 = std::max(o.col1, o.col2);
    // The base colours stay as opened, for the buttons; fg and bg are the ones window_colour()
    // changes.
    w.fg = w.base_fg = o.text_fg;
    w.bg = w.base_bg = o.text_bg;
    w.frame_fg = o.frame_fg;
    w.frame_bg = o.frame_bg;
    w.highlight_fg = o.highlight_fg;
    w.frame_style = o.frame_style;
    w.title = std::string(o.title);
    // Must come before the fill and the frame, or closing the window would put back its own
    // picture.
    save_area(w);
    for (int r = w.row1; r <= w.row2; ++r)
        for (int c = w.col1; c <= w.col2; ++c) put_cell(r, c, U' ', w.fg, w.bg);
    draw_frame(w.row1, w.col1, w.row2, w.col2, w.frame_style, w.frame_fg, w.frame_bg);
    if (!w.title.empty()) {
        const int width = w.col2 - w.col1 + 1;
        const int len = static_cast<int>(w.title.size());
        // Centres the title on the frame's top row: width 20 and a 6-character title start 7
        // columns in. A title wider than the window starts at its first column and is cut at the
        // saved area's right edge.
        const int start = w.col1 + std::max(0, (width - len) / 2);
        put_text(w.row1 - 1, start, w.title, w.frame_fg, w.frame_bg, w.save_col1, w.save_col2);
    }
    s.stack.push_back(handle);
}

// Opens the slot that message boxes use, so a box needs no free handle among the caller's windows.
// There is one such slot: opening it again closes the window that is in it.
int open_private_window(int row1, int col1, int row2, int col2, int fg, int bg,
                        std::string_view title) {
    open_slot(private_window, {.row1 = row1, .col1 = col1, .row2 = row2, .col2 = col2,
                               .text_fg = fg, .text_bg = bg, .frame_fg = fg, .frame_bg = bg,
                               .title = title});
    return private_window;
}

}  // namespace detail

using namespace detail;

// --- start and stop ----------------------------------------------------------------------

void start(std::unique_ptr<Backend> b) {
    State& s = st();
    // The old backend is shut down before anything is replaced. The assignment below then drops
    // windows, fields, screen contents and the last events, so nothing carries over from an
    // earlier run.
    if (s.backend) s.backend->shutdown();
    s.backend.reset();
    s = State{};
    s.backend = std::move(b);
}

ScriptedBackend& start_scripted() {
    auto b = std::make_unique<ScriptedBackend>();
    // The reference is taken before the pointer moves away. The object itself does not move, so
    // the reference holds until stop() or the next start() destroys the backend.
    ScriptedBackend& ref = *b;
    start(std::move(b));
    return ref;
}

// Only the backend goes; windows and screen contents stay in the state until the next start().
void stop() {
    State& s = st();
    if (s.backend) s.backend->shutdown();
    s.backend.reset();
}

Backend& backend() {
    // Code that runs without a started toolkit (a stray unit test) gets a scripted backend,
    // which fails loudly instead of blocking.
    if (!st().backend) st().backend = std::make_unique<ScriptedBackend>();
    return *st().backend;
}

Screen& screen() { return st().screen; }

void flush() { backend().present(st().screen); }

// --- windows -------------------------------------------------------------------------------

int free_window_handle() {
    // Handle 0 is the bare screen, so the search starts at 1 and a result of 0 can mean that no
    // slot is free.
    for (int h = 1; h <= max_windows; ++h)
        if (!st().windows[static_cast<std::size_t>(h)].open) return h;
    return 0;
}

void open_window(int handle, const WindowOptions& window) {
    // A handle out of range is ignored without a sign to the caller. The window that was current
    // stays so, and later prints go to it.
    if (handle < 1 || handle > max_windows) return;
    open_slot(handle, window);
}

void open_dialog_window(int handle, int row1, int col1, int row2, int col2) {
    open_window(handle, {.row1 = row1, .col1 = col1, .row2 = row2, .col2 = col2});
}

void close_window(int handle) {
    State& s = st();
    if (handle < 1 || handle > private_window) return;
    WindowRec& w = s.windows[static_cast<std::size_t>(handle)];
    if (!w.open) return;
    // Fields sit in one table shared by all windows, so those of this window have to be closed one
    // by one; buttons live in the window's record and go with it below.
    for (auto& f : s.fields)
        if (f.open && f.window == handle) f.open = false;
    // Has to run while the saved cells still exist; they are cleared a few lines on.
    restore_area(w);
    w.open = false;
    w.buttons = {};
    w.saved.clear();
    // Removes the handle wherever it is in the stack. Closing the top window makes the one below
    // current; closing a lower one leaves the current window as it is.
    std::erase(s.stack, handle);
    if (s.status_handle == handle) s.status_handle = 0;
}

int current_window() { return cur_handle(); }

// Affects later prints and fields opened without colours of their own. Nothing already drawn is
// repainted, and buttons keep the base colours.
void window_colour(int fg, int bg) {
    cur().fg = fg;
    cur().bg = bg;
}

int window_text_fg() { return cur().fg; }
int window_text_bg() { return cur().bg; }
int window_highlight_fg() { return cur().highlight_fg; }

// The position counts from 1 at the window's top left inside cell and is stored unchecked.
void window_locate(int row, int col) {
    cur().cur_row = row;
    cur().cur_col = col;
}

void window_print(int style, std::string_view text) {
    WindowRec& w = cur();
    // Window rows turn into screen rows here: in a window whose first row is 6, row 2 is screen
    // row 7. Only the columns are clipped to the window, so the caller must keep the row within
    // it.
    const int row = w.row1 - 1 + w.cur_row;
    const int width = w.col2 - w.col1 + 1;
    const int len = static_cast<int>(text.size());
    // With no window open the whole screen width may be written.
    const int clip1 = cur_handle() == 0 ? 1 : w.col1;
    const int clip2 = cur_handle() == 0 ? screen_cols : w.col2;
    if (style == print_centred) {
        // Width 20 and a 6-character text give column 8 of the window. Centring ignores the
        // current column, and text wider than the window starts at column 1.
        const int col = 1 + std::max(0, (width - len) / 2);
        put_text(row, w.col1 - 1 + col, text, w.fg, w.bg, clip1, clip2);
        w.cur_row += 1;
        w.cur_col = 1;
        return;
    }
    put_text(row, w.col1 - 1 + w.cur_col, text, w.fg, w.bg, clip1, clip2);
    if (style == print_same_line) {
        // Advances by the full length even when part of the text was clipped, so the next piece
        // follows where it would on an unbounded line.
        w.cur_col += len;
    } else {
        w.cur_row += 1;
        w.cur_col = 1;
    }
}

// The rule is a single line in the frame's colours, even inside a double frame; joints drawn over
// the side frame connect the two, and a window without a frame gets none.
void window_line(int row) {
    WindowRec& w = cur();
    const int r = w.row1 - 1 + row;
    const bool framed = w.frame_style != frame_none;
    const bool d = w.frame_style == frame_double;
    for (int c = w.col1; c <= w.col2; ++c) put_cell(r, c, box::h, w.frame_fg, w.frame_bg);
    if (framed) {
        put_cell(r, w.col1 - 1, d ? box::dlt : box::lt, w.frame_fg, w.frame_bg);
        put_cell(r, w.col2 + 1, d ? box::drt : box::rt, w.frame_fg, w.frame_bg);
    }
}

// --- buttons -------------------------------------------------------------------------------

static ButtonRec* find_button(int handle) {
    // Looks only in the current window, so the same number may be used in several windows. Handle
    // 0 gives null, which callers use for "no button".
    if (handle < 1 || handle > max_buttons) return nullptr;
    ButtonRec& b = cur().buttons[static_cast<std::size_t>(handle)];
    return b.open ? &b : nullptr;
}

void open_button(int handle, const ButtonOptions& o) {
    if (handle < 1 || handle > max_buttons) return;
    WindowRec& w = cur();
    ButtonRec& b = w.buttons[static_cast<std::size_t>(handle)];
    // A reused handle loses its old record, but the old button's cells are not blanked;
    // close_button() does that.
    b = ButtonRec{};
    b.open = true;
    b.state = o.state;
    b.label = std::string(o.label);
    b.row1 = w.row1 - 1 + o.row1;
    b.col1 = w.col1 - 1 + o.col1;
    // Last column of the drawn text: "OK" at column 10 is drawn as "< OK >" on columns 10 to 15,
    // and 10 + 2 + 3 = 15. The clickable area covers at least this, and the options can only widen
    // it.
    const int drawn_end = b.col1 + static_cast<int>(o.label.size()) + 3;
    b.row2 = std::max(b.row1, w.row1 - 1 + o.row2);
    b.col2 = std::max(drawn_end, w.col1 - 1 + o.col2);
    draw_button(w, b);
}

void set_button_state(int handle, int state) {
    if (ButtonRec* b = find_button(handle)) {
        b->state = state;
        draw_button(cur(), *b);
    }
}

// 0 is also the answer for a button that is not open.
int button_state(int handle) {
    const ButtonRec* b = find_button(handle);
    return b ? b->state : 0;
}

void close_button(int handle) {
    ButtonRec* b = find_button(handle);
    if (!b) return;
    WindowRec& w = cur();
    // The label plus the two brackets and two blanks that draw_button() adds. Blanking keeps to
    // the same columns as drawing, so cells beside the window are left alone.
    const int len = static_cast<int>(b->label.size()) + 4;
    for (int c = b->col1; c < b->col1 + len; ++c)
        if (c >= w.save_col1 && c <= w.save_col2) put_cell(b->row1, c, U' ', w.base_fg, w.base_bg);
    b->open = false;
}

// --- edit fields ----------------------------------------------------------------------------

namespace {

// Unlike buttons, fields are numbered across all windows: opening handle 1 in a second window
// takes it from the first.
FieldRec* find_field(int handle) {
    if (handle < 1 || handle > max_fields) return nullptr;
    FieldRec& f = st().fields[static_cast<std::size_t>(handle)];
    return f.open ? &f : nullptr;
}

// Trailing blanks count as padding; a text of nothing but blanks has length 0.
int trimmed_length(const std::string& t) {
    std::size_t n = t.find_last_not_of(' ');
    return n == std::string::npos ? 0 : static_cast<int>(n) + 1;
}

// Keeps the insertion point on screen; at a full field the cursor rests on the last cell.
void scroll_to_cursor(FieldRec& f) {
    const int len = static_cast<int>(f.text.size());
    f.cursor = std::clamp(f.cursor, 0, len);
    // The insertion point may be one past a full text, but the cell shown stops at the last place.
    const int shown = std::min(f.cursor, f.max_length - 1);
    // The places worth showing are the text and one cell for the insertion point, capped at the
    // maximum length. When the text shrinks, the next line pulls the view back, so the field does
    // not show blank cells while text is hidden at its left.
    const int span = std::min(len + 1, f.max_length);
    f.offset = std::min(f.offset, std::max(0, span - f.visible));
    if (shown < f.offset) f.offset = shown;
    // Scrolls just far enough. With 10 visible cells, a maximum of 20 and the cursor behind 15
    // characters, the offset becomes 15 - 10 + 1 = 6 and the cursor sits in the last visible cell.
    if (shown >= f.offset + f.visible) f.offset = shown - f.visible + 1;
    f.offset = std::max(0, f.offset);
}

// Paints all visible cells, blanks included, which wipes what a longer text left behind. Masking
// changes only the picture: the stored text stays readable and the stars still show its length.
void draw_field(const FieldRec& f) {
    for (int i = 0; i < f.visible; ++i) {
        const std::size_t k = static_cast<std::size_t>(f.offset + i);
        const char ch = k < f.text.size() ? (f.masked ? '*' : f.text[k]) : ' ';
        put_cell(f.row, f.col + i, static_cast<unsigned char>(ch), f.fg, f.bg);
    }
}

void place_cursor_at_end(FieldRec& f) {
    f.cursor = trimmed_length(f.text);
    // Starting from no offset makes scroll_to_cursor() choose the smallest one that shows the end,
    // whatever was scrolled before.
    f.offset = 0;
    scroll_to_cursor(f);
}

}  // namespace

void open_edit_field(int handle, const FieldOptions& o) {
    if (handle < 1 || handle > max_fields) return;
    WindowRec& w = cur();
    FieldRec& f = st().fields[static_cast<std::size_t>(handle)];
    f = FieldRec{};
    f.open = true;
    // The owner lets close_window() close the field and lets a click be matched to the current
    // window only.
    f.window = cur_handle();
    f.row = w.row1 - 1 + o.row;
    f.col = w.col1 - 1 + o.col;
    f.fg = o.fg.value_or(w.fg);
    f.bg = o.bg.value_or(w.bg);
    // A maximum of 0 means as long as the visible part. The result is at least 1, which keeps the
    // "last place" arithmetic of scroll_to_cursor() from going negative. The text is cut to this
    // length, so it has to be set first.
    f.max_length = std::clamp(o.max_length == 0 ? o.visible_length : o.max_length, 1, max_field_length);
    f.visible = std::max(1, o.visible_length);
    f.text = std::string(o.text.substr(0, static_cast<std::size_t>(f.max_length)));
    place_cursor_at_end(f);
    draw_field(f);
}

// Does not ask whether the field is open. Closing only clears the open flag, so a caller can still
// read the text after the window is gone, until the handle is opened again or start() resets the
// state.
std::string edit_field_text(int handle) {
    if (handle < 1 || handle > max_fields) return {};
    return st().fields[static_cast<std::size_t>(handle)].text;
}

void set_edit_field_text(int handle, std::string_view text) {
    FieldRec* f = find_field(handle);
    if (!f) return;
    // Cut to the field's maximum, then the cursor goes behind the last character that is not a
    // blank.
    f->text = std::string(text.substr(0, static_cast<std::size_t>(f->max_length)));
    place_cursor_at_end(*f);
    draw_field(*f);
}

bool edit_field_open(int handle) { return find_field(handle) != nullptr; }

void mask_edit_field(int handle) {
    if (FieldRec* f = find_field(handle)) {
        f->masked = true;
        draw_field(*f);
    }
}

void close_edit_field(int handle) {
    // Handle 0 closes the fields of every window, not just the current one. The cells drawn stay
    // on the screen in either case.
    if (handle == 0) {
        for (auto& f : st().fields) f.open = false;
        return;
    }
    if (FieldRec* f = find_field(handle)) f->open = false;
}

// --- dialog events ----------------------------------------------------------------------------

namespace {

// In these modes keys edit the focused field first; in any other mode its keys all become events.
bool is_typing_mode(int mode) {
    return mode == mode_digits || mode == mode_hex || mode == mode_fixed_point ||
           mode == mode_text || mode == mode_path || mode == mode_alnum_star ||
           mode == mode_text_as_typed || mode == mode_file_name || mode == mode_entry ||
           mode == mode_entry_no_blanks;
}

bool is_entry_mode(int mode) { return mode == mode_entry || mode == mode_entry_no_blanks; }

// The casts to unsigned char matter: toupper() is undefined for the negative values a plain char
// can have.
bool same_but_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A data file name as it is saved: capitals after the last separator.
std::string file_name_case(std::string s) {
    // "dir/data" becomes "dir/DATA"; without a separator the whole text is capitalised. The length
    // never changes, so the cursor stays valid.
    const std::size_t last = s.find_last_of("\\/");
    for (std::size_t i = last == std::string::npos ? 0 : last + 1; i < s.size(); ++i)
        s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    return s;
}

// The character a key types in a mode, or 0 when the mode does not take it.
char typed_char(int mode, int code) {
    // Codes outside printable ASCII, such as those of function keys, type nothing.
    if (code < 32 || code > 126) return 0;
    const unsigned char c = static_cast<unsigned char>(code);
    const char up = static_cast<char>(std::toupper(c));
    switch (mode) {
    case mode_digits:
    case mode_fixed_point: return std::isdigit(c) ? static_cast<char>(c) : 0;
    case mode_hex: return std::isxdigit(c) ? up : 0;
    case mode_text: return up;
    case mode_path:
    // A point is refused in both name modes, though a text set by the program may contain one.
    case mode_file_name: return c == '.' ? 0 : static_cast<char>(c);
    case mode_alnum_star: return (std::isalnum(c) || c == '*') ? up : 0;
    case mode_text_as_typed: return static_cast<char>(c);
    // The entry modes end here too; edit_entry_key() takes their characters without asking this
    // function.
    default: return 0;
    }
}

// Inserts at the cursor; trailing blanks are padding and make room for typed characters.
bool insert_char(FieldRec& f, char ch) {
    if (static_cast<int>(f.text.size()) >= f.max_length) {
        // A full field gives up one trailing blank: with a maximum of 5, "AB   " and the cursor at
        // 2, typing C gives "ABC  ". The cursor must be inside the text, because after the blank
        // is dropped an insertion behind it would be out of range.
        if (f.text.empty() || f.text.back() != ' ' || f.cursor >= static_cast<int>(f.text.size()))
            return false;
        f.text.pop_back();
    }
    f.text.insert(static_cast<std::size_t>(f.cursor), 1, ch);
    ++f.cursor;
    return true;
}

// Fixed point: the point sits at character position point (1-based); digits overwrite
// the other places and the cursor steps over the point.
void fixed_point_template(FieldRec& f, int point) {
    // A position outside the field means no point is placed, and the text stays as it is.
    if (point < 1 || point > f.max_length) return;
    const std::size_t p = static_cast<std::size_t>(point - 1);
    // Short text is padded up to the point: "12" with the point at position 4 becomes "12 .". A
    // point found elsewhere is blanked first, so setting a new position moves it.
    if (f.text.size() <= p) f.text.resize(p + 1, ' ');
    if (f.text[p] != '.') {
        const std::size_t old = f.text.find('.');
        if (old != std::string::npos) f.text[old] = ' ';
        f.text[p] = '.';
    }
}

bool edit_fixed_point(FieldRec& f, int point, int code) {
    fixed_point_template(f, point);
    const int p = point - 1;
    const int len = static_cast<int>(f.text.size());
    if (code == '.') {
        // Typing the point only moves the cursor behind the one already there.
        if (p >= 0 && p < len) f.cursor = p + 1;
        return true;
    }
    if (code == key::backspace) {
        int c = f.cursor - 1;
        // Backspace blanks a place instead of removing it, so the digits behind keep their value,
        // and it skips the point. In "000.0000" with the cursor at 4, index 3 is the point, so
        // index 2 is blanked and the cursor lands there.
        if (c == p) --c;
        if (c < 0) return false;
        f.text[static_cast<std::size_t>(c)] = ' ';
        f.cursor = c;
        return true;
    }
    const char ch = typed_char(mode_fixed_point, code);
    if (!ch) return false;
    // A digit typed on the point goes to the first place behind it.
    int c = f.cursor == p ? p + 1 : f.cursor;
    if (c >= f.max_length) return false;
    if (c >= len) f.text.resize(static_cast<std::size_t>(c + 1), ' ');
    f.text[static_cast<std::size_t>(c)] = ch;
    f.cursor = c + 1;
    // After the last digit before the point the cursor moves on past it: in "000.0000", a digit at
    // index 2 leaves the cursor at 4, not 3.
    if (f.cursor == p && p < static_cast<int>(f.text.size())) f.cursor = p + 1;
    return true;
}

// Handles a key as editing of the field. Returns false when the key is not an editing key
// in this mode (it then becomes an event).
bool edit_key(FieldRec& f, int mode, int point, int code);

// mode_file_name edits the text as typed and shows it in the case it is saved in.
bool edit_file_name_key(FieldRec& f, int point, int code) {
    // Editing goes on from the spelling typed so far if the field still holds the same name. If
    // the program has set another text meanwhile, the two differ by more than case and the field's
    // text wins.
    if (same_but_case(f.as_typed, f.text)) f.text = f.as_typed;
    const bool handled = edit_key(f, mode_path, point, code);
    f.as_typed = f.text;
    // Keeping both spellings lets the folder part return to what was typed: "abc" shows as "ABC",
    // and a following "/" makes it "abc/". The redraw is needed because edit_key() has already
    // drawn the typed case.
    f.text = file_name_case(f.text);
    if (handled) draw_field(f);
    return handled;
}

// The one-pass entry: characters at the end, Backspace, nothing else edits.
bool edit_entry_key(FieldRec& f, int mode, int code) {
    // The mode without blanks leaves the space key unhandled, so it can become an event instead.
    const int lowest = mode == mode_entry ? 32 : 33;
    if (code >= lowest && code <= 126) {
        // A character beyond the maximum is dropped without a beep but still counts as handled.
        if (static_cast<int>(f.text.size()) < f.max_length) f.text.push_back(static_cast<char>(code));
    } else if (code == key::backspace) {
        if (!f.text.empty()) f.text.pop_back();
    } else if (code != key::left && code != key::right && code != key::home && code != key::end &&
               code != key::del) {
        // Cursor keys and Del fall past this return: they change nothing, yet are consumed so that
        // they do not reach the dialog as events.
        return false;
    }
    f.cursor = static_cast<int>(f.text.size());
    scroll_to_cursor(f);
    draw_field(f);
    return true;
}

bool edit_key(FieldRec& f, int mode, int point, int code) {
    if (mode == mode_file_name) return edit_file_name_key(f, point, code);
    if (is_entry_mode(mode)) return edit_entry_key(f, mode, code);
    const int len = static_cast<int>(f.text.size());
    bool handled = true;
    switch (code) {
    case key::left: f.cursor = std::max(0, f.cursor - 1); break;
    case key::right: f.cursor = std::min(len, f.cursor + 1); break;
    case key::home: f.cursor = 0; break;
    // In a fixed-point field blanks are places of the number, so End goes behind all of them;
    // elsewhere it stops behind the last character that is not a blank.
    case key::end: f.cursor = mode == mode_fixed_point ? len : trimmed_length(f.text); break;
    case key::del:
        if (f.cursor < len) {
            if (mode == mode_fixed_point) {
                // Del blanks the digit under the cursor and spares the point, so no place shifts.
                if (f.text[static_cast<std::size_t>(f.cursor)] != '.')
                    f.text[static_cast<std::size_t>(f.cursor)] = ' ';
            } else {
                f.text.erase(static_cast<std::size_t>(f.cursor), 1);
            }
        }
        break;
    case key::backspace:
        if (mode == mode_fixed_point) {
            if (!edit_fixed_point(f, point, code)) backend().beep();
        } else if (f.cursor > 0) {
            f.text.erase(static_cast<std::size_t>(f.cursor - 1), 1);
            --f.cursor;
        }
        break;
    default:
        handled = false;
    }
    if (!handled) {
        // The point needs its own test because typed_char() accepts only digits in this mode.
        if (mode == mode_fixed_point && (code == '.' || typed_char(mode, code))) {
            if (!edit_fixed_point(f, point, code)) backend().beep();
            handled = true;
        } else if (char ch = typed_char(mode, code)) {
            // A character the mode accepts but the field has no room for beeps and still counts as
            // handled; otherwise a "+" typed into a full text field would turn into an event.
            if (!insert_char(f, ch)) backend().beep();
            handled = true;
        }
    }
    if (handled) {
        scroll_to_cursor(f);
        draw_field(f);
    }
    return handled;
}

// Sees only keys that editing did not take: "-" in a digits field arrives here and gives ev_minus,
// while in a text field it is typed. A result of 0 means the key is ignored.
int event_for_key(int code) {
    switch (code) {
    case key::enter: return ev_enter;
    case key::tab: return ev_tab;
    case key::shift_tab: return ev_shift_tab;
    case key::esc: return ev_esc;
    case key::up: return ev_up;
    case key::down: return ev_down;
    case key::left: return ev_left;
    case key::right: return ev_right;
    case key::space: return ev_space;
    case key::home: return ev_home;
    case key::end: return ev_end;
    case key::page_up: return ev_page_up;
    case key::page_down: return ev_page_down;
    case '+': return ev_plus;
    case '-': return ev_minus;
    case key::insert: return ev_insert;
    case key::ctrl_f10: return ev_ctrl_f10;
    case key::ctrl_s: return ev_ctrl_s;
    default: break;
    }
    // Relies on the function keys and their events both being numbered in sequence: F3 gives ev_f1
    // + 2.
    if (code >= key::f1 && code <= key::f10) return ev_f1 + (code - key::f1);
    return 0;
}

bool in_rect(int row, int col, int r1, int c1, int r2, int c2) {
    return row >= r1 && row <= r2 && col >= c1 && col <= c2;
}

}  // namespace

int wait_for_dialog_event(const DialogFocus& focus) {
    const int focused_button = focus.button, edited_field = focus.field;
    const int field_mode = focus.mode, point_position = focus.point_position;
    State& s = st();
    FieldRec* field = find_field(edited_field);
    const bool typing = field && is_typing_mode(field_mode);
    if (typing && field_mode == mode_fixed_point) {
        // The point has to be in place before the first key, and the cursor check below depends on
        // the text it leaves.
        fixed_point_template(*field, point_position);
        // Digits overwrite here, so a full field (such as the "000.0000" template) would take
        // nothing with the cursor behind its last place: typing starts over from the left.
        if (field->cursor >= field->max_length) field->cursor = 0;
        scroll_to_cursor(*field);
        draw_field(*field);
    }
    for (;;) {
        Screen& scr = s.screen;
        scr.cursor_visible = false;
        if (typing) {
            scr.cursor_visible = true;
            scr.cursor_row = field->row;
            // Uses the same limit as scroll_to_cursor(), so the cursor stays within the field when
            // its text is full. With the field at column 20, cursor 12 and offset 3 it shows at
            // column 29.
            scr.cursor_col = field->col + std::min(field->cursor, field->max_length - 1) - field->offset;
        } else if (const ButtonRec* b = find_button(focused_button)) {
            scr.cursor_visible = true;
            scr.cursor_row = b->row1;
            // Two columns in, past "< ", is the first letter of the label.
            scr.cursor_col = b->col1 + 2;
        }
        InputEvent e = next_input();
        // Hidden again before returning, so that whatever the caller flushes next does not show a
        // stale cursor.
        scr.cursor_visible = false;
        if (e.type == InputEvent::click) {
            // Clicks count only for the buttons and fields of the current window; windows below it
            // do not react.
            const WindowRec& w = cur();
            for (int h = 1; h <= max_buttons; ++h) {
                const ButtonRec& b = w.buttons[static_cast<std::size_t>(h)];
                if (b.open && in_rect(e.row, e.col, b.row1, b.col1, b.row2, b.col2)) {
                    s.last_button = h;
                    return s.last_event = ev_button;
                }
            }
            for (int h = 1; h <= max_fields; ++h) {
                FieldRec& f = s.fields[static_cast<std::size_t>(h)];
                if (f.open && f.window == cur_handle() &&
                    in_rect(e.row, e.col, f.row, f.col, f.row, f.col + f.visible - 1)) {
                    // An entry is only ever typed at its end.
                    if (!(typing && is_entry_mode(field_mode) && &f == field)) {
                        // The clicked cell becomes a text index: offset 6 and a click on the
                        // field's third cell give 8, limited to the end of the text. The caller
                        // still has to move the focus, as the event only names the field.
                        f.cursor = std::min(static_cast<int>(f.text.size()), f.offset + e.col - f.col);
                        scroll_to_cursor(f);
                    }
                    s.last_field = h;
                    return s.last_event = ev_field;
                }
            }
            continue;
        }
        // The field has first claim on a key, and only what it refuses can become an event.
        if (typing && edit_key(*field, field_mode, point_position, e.code)) {
            // A filled entry field finishes by itself, as if Enter had been pressed.
            if (is_entry_mode(field_mode) && static_cast<int>(field->text.size()) >= field->max_length)
                return s.last_event = ev_enter;
            continue;
        }
        if (int ev = event_for_key(e.code)) return s.last_event = ev;
    }
}

// These keep their values until the next event of their kind, so the button is worth reading only
// after ev_button and the field only after ev_field.
int dialog_event() { return st().last_event; }
int clicked_button() { return st().last_button; }
int clicked_field() { return st().last_field; }

// --- message box --------------------------------------------------------------------------

namespace {

// The text's "|"-separated lines from the box's row 1 on, as many as fit above the
// buttons' row, and a line under them where there is room.
void print_box_lines(int style, std::string_view text, int height) {
    int line = 1;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t bar = text.find('|', pos);
        std::string_view piece = text.substr(pos, bar == std::string_view::npos ? text.npos : bar - pos);
        // Pieces that do not fit are skipped but still counted, and the count decides below
        // whether a rule has room. An empty piece, from two bars in a row, leaves a blank line.
        if (line < height) {
            window_locate(line, 1);
            window_print(style == print_centred ? print_centred : print_newline, piece);
        }
        ++line;
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    // In a box 7 rows high, three pieces leave line at 4 and the rule goes on row 6. Six pieces
    // reach row 6 themselves, so no rule is drawn.
    if (height >= 3 && line <= height - 1) window_line(height - 1);
}

// The buttons share the last row, evenly spaced; the first is the default.
void open_box_buttons(const std::vector<std::string>& labels, int width, int height) {
    int total = 0;
    for (const auto& l : labels) total += static_cast<int>(l.size()) + 4;
    const int n = static_cast<int>(labels.size());
    // Width 40 with "OK" and "Cancel" takes 6 + 10 = 16 cells, so the gap is 24 / 3 = 8. The first
    // button starts at column 9 and the second at 9 + 6 + 8 = 23. When the labels are too wide,
    // the gap stays 1 and the row starts at column 1.
    const int gap = std::max(1, (width - total) / (n + 1));
    int col = 1 + std::max(0, (width - total - gap * (n - 1)) / 2);
    for (int i = 0; i < n; ++i) {
        const std::string& label = labels[static_cast<std::size_t>(i)];
        // Button handles follow the order of the labels from 1, which is what choose_box_button()
        // returns.
        open_button(i + 1, {.state = i == 0 ? button_default : button_normal, .label = label,
                            .row1 = height, .col1 = col});
        col += static_cast<int>(label.size()) + 4 + gap;
    }
}

// The number of the button labelled label, 0 when there is none.
int button_labelled(const std::vector<std::string>& labels, std::string_view label) {
    // The comparison is exact, case included, and the last of several equal labels wins.
    int found = 0;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == label) found = static_cast<int>(i) + 1;
    return found;
}

// Keys and clicks until a button is chosen: its number, 0 for Esc without a Cancel. With a
// watch, whatever it ends the box with (hl: the highlighted button, kept for a redraw).
int choose_box_button(const WindowRec& w, const std::vector<std::string>& labels, int& hl,
                      int every_ms = -1, const std::function<int()>& watch = {}) {
    const int n = static_cast<int>(labels.size());
    // -1 means undecided, since 0 is a real answer.
    int chosen = -1;
    while (chosen < 0) {
        InputEvent e;
        if (watch) {
            // This path does not use next_input(), so it presents the screen itself. The watch
            // runs only when a wait ends without input; any result but 0 is handed back as it is.
            flush();
            e = backend().wait_input(every_ms);
            if (e.type == InputEvent::none) {
                if (const int said = watch(); said != 0) return said;
                continue;
            }
        } else {
            e = next_input();
        }
        if (e.type == InputEvent::click) {
            for (int i = 1; i <= n; ++i) {
                const ButtonRec& b = w.buttons[static_cast<std::size_t>(i)];
                if (in_rect(e.row, e.col, b.row1, b.col1, b.row2, b.col2)) chosen = i;
            }
            continue;
        }
        int next = hl;
        switch (e.code) {
        case key::tab:
        // Wraps at both ends: of three buttons, right from 3 gives 3 % 3 + 1 = 1, and left from 1
        // gives (1 + 3 - 2) % 3 + 1 = 3.
        case key::right: next = hl % n + 1; break;
        case key::shift_tab:
        case key::left: next = (hl + n - 2) % n + 1; break;
        case key::enter:
        case key::space: chosen = hl; break;
        case key::esc: chosen = button_labelled(labels, "Cancel"); break;
        case key::f1:
            if (const int help = button_labelled(labels, "Help"); help != 0) chosen = help;
            break;
        default: break;
        }
        if (next != hl) {
            // Both calls act on the current window, so the box has to be on top of the stack while
            // it waits.
            set_button_state(hl, button_normal);
            set_button_state(next, button_default);
            hl = next;
        }
    }
    return chosen;
}

}  // namespace

int message_box(int style, std::string_view text, int row1, int col1, int row2, int col2,
                std::string_view label1, std::string_view label2, std::string_view label3) {
    // Empty labels are left out, and the result counts only those kept: with "Yes", "" and "No",
    // choosing No returns 2.
    std::vector<std::string> labels;
    for (std::string_view l : {label1, label2, label3})
        if (!l.empty()) labels.emplace_back(l);
    if (labels.empty()) labels.emplace_back("OK");  // a box must always have a way out

    const int h = open_private_window(row1, col1, row2, col2, black, white);
    const WindowRec& w = st().windows[static_cast<std::size_t>(h)];
    const int height = w.row2 - w.row1 + 1;
    print_box_lines(style, text, height);
    open_box_buttons(labels, w.col2 - w.col1 + 1, height);
    int hl = 1;
    const int chosen = choose_box_button(w, labels, hl);
    // Puts back the cells under the box in memory; the terminal shows it at the next flush.
    close_window(h);
    return chosen;
}

int live_message_box(LiveBox& box, const std::vector<std::string>& given, int every_ms,
                     const std::function<int(LiveBox&)>& watch) {
    std::vector<std::string> labels;
    for (const auto& l : given)
        if (!l.empty()) labels.push_back(l);
    if (labels.empty()) labels.emplace_back("OK");
    int hl = 1;
    // Each pass builds the box afresh from the LiveBox, so the watch may change its text, style or
    // rectangle and then ask for a redraw.
    for (;;) {
        const int h = open_private_window(box.row1, box.col1, box.row2, box.col2, black, white);
        const WindowRec& w = st().windows[static_cast<std::size_t>(h)];
        const int height = w.row2 - w.row1 + 1;
        print_box_lines(box.style, box.text, height);
        open_box_buttons(labels, w.col2 - w.col1 + 1, height);
        // The buttons always open with the first one highlighted, so the user's choice has to be
        // set again after a redraw.
        if (hl != 1) {
            set_button_state(1, button_normal);
            set_button_state(hl, button_default);
        }
        // A negative interval would mean an endless wait in which the watch never ran, so it
        // becomes 0.
        const int chosen = choose_box_button(w, labels, hl, std::max(0, every_ms), [&] { return watch(box); });
        // Closing comes before the test, so that a box redrawn smaller or elsewhere leaves nothing
        // of the old one.
        close_window(h);
        if (chosen != live_box_redraw) return chosen;
    }
}

// --- status window --------------------------------------------------------------------------

void show_status_window(int width, std::string_view line1, std::string_view line2,
                        std::string_view line3) {
    // Closing the old one first frees its handle for the search below and keeps at most one status
    // window open.
    close_status_window();
    const int h = free_window_handle();
    // With every handle taken, no status window appears and the caller is not told.
    if (h == 0) return;
    // A width of 30 gives columns 22 to 58. The window becomes the current one, so prints go to it
    // until it is closed.
    open_window(h, {.row1 = 6, .col1 = 37 - width / 2, .row2 = 12, .col2 = 43 + width / 2});
    st().status_handle = h;
    const std::string_view lines[3] = {line1, line2, line3};
    for (int i = 0; i < 3; ++i) {
        std::string_view t = lines[i];
        const std::size_t end = t.find_last_not_of(' ');
        // Trailing blanks would shift a centred line to the left. The three lines go on rows 2, 4
        // and 6 of the seven.
        t = end == std::string_view::npos ? std::string_view{} : t.substr(0, end + 1);
        window_locate(2 + 2 * i, 1);
        window_print(print_centred, t);
    }
    // The caller usually goes on working instead of waiting for a key, so nothing else would
    // present the screen now.
    flush();
}

void close_status_window() {
    if (st().status_handle != 0) close_window(st().status_handle);
    st().status_handle = 0;
}

// --- mouse, keyboard ------------------------------------------------------------------------

void mouse_reset() { st().mouse_visible = true; }
void mouse_hide() { st().mouse_visible = false; }
void mouse_show() { st().mouse_visible = true; }

// Clicks are discarded on the way to a key; 0 means that no key was waiting.
int read_key_nowait() {
    flush();
    for (;;) {
        InputEvent e = backend().wait_input(0);
        if (e.type == InputEvent::none) return 0;
        if (e.type == InputEvent::key) return e.code;
    }
}

// Waits once, so a click ends the wait early and gives 0 just as a timeout does. A 0 does not
// prove that the time has passed.
int read_key_within(int ms) {
    flush();
    const InputEvent e = backend().wait_input(ms);
    return e.type == InputEvent::key ? e.code : 0;
}

void beep() { backend().beep(); }

// --- direct screen writes ------------------------------------------------------------------

void screen_colour(int fg, int bg) {
    // Direct writes have colours and a position of their own, apart from those of the current
    // window.
    st().screen_fg = fg;
    st().screen_bg = bg;
}

void screen_locate(int row, int col) {
    st().screen_row = row;
    st().screen_col = col;
}

void screen_print(std::string_view text) {
    State& s = st();
    put_text(s.screen_row, s.screen_col, text, s.screen_fg, s.screen_bg);
    // There is no wrapping: the column moves on past the screen's edge and the characters there
    // are dropped.
    s.screen_col += static_cast<int>(text.size());
}

// Clears the picture only. Open windows stay open and keep their saved cells, so closing one later
// brings back what lay under it before the clear.
void screen_clear() {
    State& s = st();
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= screen_cols; ++c) put_cell(r, c, U' ', s.screen_fg, s.screen_bg);
    s.screen_row = s.screen_col = 1;
}

void screen_set_rows(int /*rows*/) {}  // the screen is always 25 rows

}  // namespace ui
