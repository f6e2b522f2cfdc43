#pragma once
// The text-mode window toolkit: windows, buttons, edit fields, dialog events, message box,
// list box, menu bar, mouse, keyboard and direct screen writes. One toolkit per run,
// drawing into one Screen that a Backend shows.
//
// Coordinates are 1-based. A window's rectangle is its inside area; the frame lies one cell
// outside. Buttons, edit fields, window_locate and window_line take rows and columns
// relative to the current window (row 1, column 1 = first inside cell; row 0 = top frame).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.hpp"
#include "ui/keys.hpp"

namespace ui {

// Behaviour of this toolkit where the interface leaves a choice:
//  - window_print styles: 1 prints at the window cursor and goes to column 1 of the next
//    row, -1 leaves the cursor after the text, 4 centres the text on the cursor row
//    (column 1 + (width - length) / 2) and then goes to the next row. Printing is clipped
//    to the window's columns; row 0 prints on the top frame line.
//  - window_text_fg/bg give the colours last set by window_colour (those the window was
//    opened with at first); buttons are always drawn from the opening colours.
//  - A window title is centred on the top frame line in the frame colours.
//  - Buttons: "<", blank, label, blank, ">" at (row1, col1). State 1 in the window colours,
//    2 (default) in the highlight colour on the text colour, 3 (pressed) in reversed window
//    colours. The clickable area is the given rectangle, at least the drawn label.
//    Buttons belong to their window: a dialog opened on top of another can use the same
//    numbers, and the lower dialog's buttons are back when the top one closes.
//  - Edit fields are global handles 1..20 but remember their window; closing the window
//    closes them. edit_field_text still gives the last text of a closed field. Closing a
//    field leaves its text on the screen (the caller blanks it if needed).
//  - Reopening an open window handle closes it first.

// Starts the toolkit on a backend (the toolkit owns it). Any earlier toolkit state is dropped.
void start(std::unique_ptr<Backend> backend);
// Tests: start on a fresh scripted backend and return it (owned by the toolkit).
ScriptedBackend& start_scripted();
void stop();  // restores the terminal
Backend& backend();
Screen& screen();
// Sends the screen to the backend now (input waits do this themselves).
void flush();

// --- colours --------------------------------------------------------------------------
enum Colour : int {
    black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, white = 7,
    grey = 8, bright_blue = 9, bright_green = 10, bright_cyan = 11, bright_red = 12,
    bright_magenta = 13, yellow = 14, bright_white = 15
};

// --- windows ----------------------------------------------------------------------------
constexpr int max_windows = 10;
constexpr int frame_none = 0, frame_single = 1, frame_double = 2;

int free_window_handle();  // first unused 1..10, 0 when none
// Where a window lies (its inside, in screen cells) and how it looks. The defaults are the
// look every dialog uses: black on white, highlight bright white, single frame.
struct WindowOptions {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    int text_fg = black, text_bg = white;
    int frame_fg = black, frame_bg = white;
    int highlight_fg = bright_white;  // the label of a default button
    int frame_style = frame_single;
    std::string_view title = {};
};
void open_window(int handle, const WindowOptions& window);
// open_window with the dialog look at that place.
void open_dialog_window(int handle, int row1, int col1, int row2, int col2);
void close_window(int handle);  // restores the area, closes its buttons and fields
int current_window();           // 0 when none is open
void window_colour(int fg, int bg);
int window_text_fg();
int window_text_bg();
int window_highlight_fg();
void window_locate(int row, int col);
constexpr int print_newline = 1, print_same_line = -1, print_centred = 4;
void window_print(int style, std::string_view text);
void window_line(int row);  // horizontal separator joined to the frame

// --- buttons (1..50, belong to the current window) ------------------------------------
constexpr int max_buttons = 50;
constexpr int button_normal = 1, button_default = 2, button_pressed = 3;
struct ButtonOptions {
    int state = button_normal;
    std::string_view label = {};
    int row1 = 1, col1 = 1;  // where "<" is drawn
    // The far corner of the clickable area; the area is at least the drawn label, so 0
    // leaves just the label.
    int row2 = 0, col2 = 0;
};
void open_button(int handle, const ButtonOptions& button);  // a push button
void set_button_state(int handle, int state);
int button_state(int handle);
void close_button(int handle);

// --- edit fields (1..20, up to 255 characters, belong to the current window) -----------
constexpr int max_fields = 20;
constexpr int max_field_length = 255;
struct FieldOptions {
    std::string_view text;
    int row = 1, col = 1;
    int visible_length = 1;
    int max_length = 0;              // 0: as many as are visible
    std::optional<int> fg = {}, bg = {};  // the window's text colours when not given
};
void open_edit_field(int handle, const FieldOptions& field);
std::string edit_field_text(int handle);
void set_edit_field_text(int handle, std::string_view text);
bool edit_field_open(int handle);
// The field shows "*" for each of its characters (a password); until it is opened again.
void mask_edit_field(int handle);
void close_edit_field(int handle);  // 0 closes all

// --- dialog events --------------------------------------------------------------------
// Typing modes. 5, 8 and 9 are additions of this toolkit: 5 takes any printable character
// except "." as typed (directory names: the case of a path matters on this system), 8 any
// printable character as typed, 9 takes what 5 takes for a data file name: the name after
// the last "\" or "/" is shown and kept in capitals, the directories before it keep the
// case they were typed in (they turn back to it when a separator follows them).
enum FieldMode : int {
    mode_none = 0, mode_digits = 1, mode_hex = 2, mode_fixed_point = 3, mode_text = 4,
    mode_path = 5, mode_selector = 6, mode_alnum_star = 7, mode_text_as_typed = 8,
    mode_file_name = 9, mode_entry = 10, mode_entry_no_blanks = 11
};
enum Event : int {
    ev_button = 1, ev_field = 2, ev_enter = 6, ev_tab = 7, ev_shift_tab = 8, ev_esc = 9,
    ev_up = 10, ev_down = 11, ev_left = 12, ev_right = 13, ev_space = 14, ev_home = 16,
    ev_end = 17, ev_page_up = 18, ev_page_down = 19, ev_plus = 21, ev_minus = 22,
    ev_insert = 23, ev_f1 = 30, ev_f10 = 39, ev_ctrl_f10 = 40, ev_ctrl_s = 42
};
constexpr int ev_fkey(int n) { return ev_f1 + n - 1; }  // F1..F10 -> 30..39
// Runs keyboard and mouse until one event. While focus.field > 0 the keys the mode allows
// edit that field; a focus.button > 0 shows the text cursor on that button.
//
// Every key that has an event code gives its event, in every mode, unless the mode's
// typing takes it first. In the typing modes (1, 2, 3, 4, 5, 7, 8, 9):
//  - a character the mode accepts is inserted at the cursor (modes 2, 4 and 7 upper-case
//    letters); a character it does not accept gives its event if it has one (Space in
//    modes 1, 2, 3 and 7 gives 14; "+" and "-" give 21 and 22 there) and is dropped otherwise;
//  - Backspace deletes left of the cursor, Delete at it, Home and End move to the start
//    and to the end of the text (without trailing blanks); they give no events;
//  - Left and Right move the cursor inside the text and give no events, so a typed value
//    can be corrected; Up, Down, Tab, Enter and the other keys still give their events;
//  - the field scrolls horizontally to keep the cursor visible; a full field beeps, but
//    trailing blanks count as padding and make room for what is typed;
//  - the cursor starts at the end of the text (trailing blanks dropped) when the field is
//    opened or set, and stays where it was between waits; a click on the field puts it
//    under the click.
// Modes 10 and 11 are a one-pass entry (passwords, messages): any printable character (11:
// but the blank) is added at the end and Backspace takes the last one away; the other
// editing keys do nothing, and typing the last place gives 6 as Enter would.
// Mode 3: the point is kept at character position point_position of the text; digits
// overwrite the other places and the cursor steps over the point; "." jumps past it.
// Modes 0 and 6 type nothing. A click on a button of the current window gives ev_button
// (which one: clicked_button), on an edit field of the current window ev_field
// (clicked_field); clicks elsewhere are dropped. The screen is shown before waiting.
struct DialogFocus {
    int button = 0;          // shows the text cursor on this button
    int field = 0;           // the keys the mode allows edit this field
    int mode = mode_none;    // a FieldMode
    int point_position = 0;  // mode_fixed_point: where the point sits
};
int wait_for_dialog_event(const DialogFocus& focus);
int dialog_event();    // the code the last wait gave
int clicked_button();  // the button of the last ev_button
int clicked_field();   // the field of the last ev_field

// --- message box and list box -----------------------------------------------------------
// Text lines split at '|'; style print_newline (left) or print_centred. Returns the chosen
// button 1..3 (Esc chooses the one labelled "Cancel", else 0; F1 the one labelled "Help",
// if any).
int message_box(int style, std::string_view text, int row1, int col1, int row2, int col2,
                std::string_view label1, std::string_view label2 = {},
                std::string_view label3 = {});
// A message box that also watches something else while it waits: whenever no input came
// for every_ms, watch runs. It returns 0 to go on, live_box_redraw after changing the box's
// text or place (the box is drawn again, the highlighted button kept), or any other number to
// end the box with it. The labels are those of message_box; no key or click, no call.
struct LiveBox {
    int style = print_centred;
    std::string text;
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
};
constexpr int live_box_redraw = -1;
int live_message_box(LiveBox& box, const std::vector<std::string>& labels, int every_ms,
                     const std::function<int(LiveBox&)>& watch);
// The box is black on white with a single frame. Lines start on row 1 (style 1 at column
// 1); lines that do not fit above the button row are dropped. A separator line lies just
// above the button row when the text leaves room for it. The buttons share the last row,
// evenly spaced. Tab, Shift-Tab, Left and Right move the highlight; a click on a button
// chooses it; other keys are ignored. Without labels the box gets one "OK" button, so it
// can always be left. The covered screen is restored before it returns.
//
// Modal list of items, each shown width wide. Returns the chosen 1-based index or 0 (Esc).
// The box is centred on the screen, at most list_box_rows items high, with "OK" and
// "Cancel" below a line. Up, Down, PgUp, PgDn, Home and End move the highlight (the list
// scrolls); Enter or "OK" choose the highlighted item, Esc or "Cancel" give 0, a click on
// an item chooses it. "^" and "v" on the right frame show that more items lie above or
// below.
constexpr int list_box_rows = 12;
int list_box(const std::vector<std::string>& items, int width);

// --- menu bar (menus 1..10, items 0..20; item 0 is the title on the bar) -----------------
// The bar is row 1: a blank, then the titles one after another (they carry their own
// spacing), in the text colour on the background, hot letters in the hot colour; the open
// title in the highlight colours. A pulled-down menu is a single-framed box whose frame
// starts under its title's first character, one row per item; its first column holds the
// check mark (U+221A) of a checked item, then comes the item text unchanged. An item "-" is
// a separator line joined to the frame. The box's area is restored when it closes.
//
// menu_key_poll blocks for one input. With the bar closed: F10 opens the first menu,
// Alt+letter the menu whose title has that hot letter, a click on a title opens it, a
// registered shortcut key chooses its item; anything else is dropped. With a menu down:
// Left/Right go to the previous/next menu (wrapping), Up/Down to the previous/next item
// (wrapping, skipping separators and disabled items), Enter or an item's hot letter
// chooses, Alt+letter switches menus, Esc closes; F1..F10 and Ctrl-X choose the item of
// this menu whose label ends in "F1".."F10"/"Ctrl-X" (F10 without such an item closes the
// bar); a click on an item chooses it, on a title switches to it, elsewhere closes the
// menu. A menu with no items only highlights its title; Enter (or a click on its open
// title) chooses item 0. Disabled items are drawn in the disabled colour and cannot be
// chosen, not even by their shortcut.
//
// A choice stays pending until both its menu (chosen_menu) and its item (chosen_item) have
// been read, in either order; reading them again gives the same values. A new choice
// replaces an unread one.
constexpr int max_menus = 10;
constexpr int max_menu_items = 20;
constexpr int item_enabled = 1, item_disabled = 0;
void menu_init();
struct MenuColours {
    int text = black, background = white, hot = red, disabled = grey;
    int highlight_text = bright_white, highlight_background = black, highlight_hot = bright_red;
};
void menu_colours(const MenuColours& colours);
void menu_item_set(int menu, int item, int state, std::string_view text, int hot_position);
void menu_item_state(int menu, int item, int state);
void menu_item_check(int menu, int item, bool checked);
void shortcut_key_set(int menu, int item, int key_code);
void menu_on();
// Draws the bar on row 1; false (after showing the refusal message in a message box with
// "OK") when wider than 80. menu_key_poll does nothing with a bar that is not shown.
bool show_menu_bar();
void redraw_menu_bar();
// Waits for one input and handles it: opens and runs a pulled-down menu, or takes a
// shortcut. Other keys are read and dropped.
void menu_key_poll();
bool choice_pending();
int chosen_menu();
int chosen_item();

// --- mouse (left button only) ---------------------------------------------------------
void mouse_reset();
void mouse_hide();
void mouse_show();

// --- keyboard -------------------------------------------------------------------------
int read_key_nowait();  // key code, or 0 when no key is waiting (a click is dropped)
int read_key_within(int ms);  // the same, waiting up to ms for one
void beep();

// --- direct screen writes -------------------------------------------------------------
void screen_colour(int fg, int bg);
void screen_locate(int row, int col);
void screen_print(std::string_view text);
void screen_clear();
void screen_set_rows(int rows);

// --- the shared status window ---------------------------------------------------------
// A modal window of rows 6..12, columns 37 - w/2 .. 43 + w/2, black on white, the three
// texts (trailing blanks dropped) centred on rows 2, 4 and 6.
void show_status_window(int width, std::string_view line1, std::string_view line2,
                        std::string_view line3);
void close_status_window();  // no-op when none is open

}  // namespace ui
