#pragma once
// The one event loop of every dialog. A dialog describes its fields in a table (caption
// and place, kind, edit field, display format, range, where its working copy lives) and
// fills in the few hooks where it differs; run_dialog does the rest.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog_helpers.hpp"

namespace dialogs {

enum class Kind {
    selector,     // no typing; Space or "+"/"-" step the value
    digits,       // typed digits
    hex,          // typed hexadecimal digits, upper-cased
    text,         // any printable character, upper-cased
    text_as_typed,  // any printable character, letter case kept (a path typed whole)
    fixed_point,  // digits around a fixed point (point_position)
    sub_dialog,   // shows "EDIT"; Right or a click opens the field's dialog
    path,         // a directory as typed (letter case kept)
    file_name,    // a data file name: in capitals after the last separator
    // A one-pass entry (password, message): it starts empty each time it gets the focus;
    // Enter, Tab, Esc or typing its last place end it and give button 1 the default look
    // and the focus; other keys and clicks do nothing while it runs.
    entry,
    // A list that is browsed, not typed in (drawn by `draw`): Up, Down, Left and Right go
    // to `scroll`, Enter presses the button with the default look, Tab gives button 1 the
    // default look, and the text cursor rests on the button with the default look.
    list,
};

enum class Keys { space, plus_minus };  // which keys step a selector

struct DialogField {
    std::string caption;  // the text show_field_label draws
    int caption_row = 0, caption_col = 0;
    Kind kind = Kind::selector;

    // The toolkit edit field (0: none). Selectors open it blank, sub-dialog fields with
    // "EDIT", typed fields with `text`.
    int handle = 0;
    int edit_row = 0, edit_col = 0, edit_width = 0, edit_length = 0;
    std::string text;
    int text_row = 0, text_col = 0;  // where a typed field's text is redrawn when left
    int point_position = 0;

    // Selectors: the working copy, its range, its keys and how it is drawn.
    int16_t* value = nullptr;
    int min = 0, max = 1;
    Keys keys = Keys::space;
    Format format = Format::on_off;
    int value_row = 0, value_col = 0, value_width = 0;
    // Replaces the value drawing (units, values that change their format).
    std::function<void(int highlight)> draw;

    // An absent field has no open edit field and is not drawn with the others.
    bool present = true;
    // False: the field shows its focus by the text cursor only (no highlighted caption,
    // the typed text is left as it is, the cursor where it was).
    bool marks_focus = true;
    // Colours of the edit field; -1: the window's.
    int fg = -1, bg = -1;
    // entry: "*" for each character typed; the blank may not be typed.
    bool masked = false;
    bool blanks_allowed = true;
    // list: the moves inside the list; true when the event was one.
    std::function<bool(int event)> scroll;
};

// What a selector steps and how it shows it; its value and edit field lie on its caption's
// row, from value_col.
struct SelectorOptions {
    int16_t* value = nullptr;
    int min = 0, max = 1;
    Keys keys = Keys::space;
    Format format = Format::on_off;
    int value_col = 0, value_width = 0;
    int edit_width = 7;
};
// What an entry shows and takes.
struct EntryOptions {
    bool masked = false;         // "*" for each character typed
    bool blanks_allowed = true;  // the blank may be typed
    int fg = -1, bg = -1;        // -1: the window's colours
};

// A field of each kind, for the tables.
DialogField selector(std::string caption, int row, int col, int handle, const SelectorOptions& o);
DialogField on_off(std::string caption, int row, int col, int handle, int16_t* value, int value_row,
             int value_col, int value_width, int edit_width = 7);
DialogField typed(Kind kind, std::string caption, int row, int col, int handle, std::string text,
            int edit_row, int edit_col, int edit_width, int edit_length);
DialogField sub_dialog(std::string caption, int row, int col, int handle, int edit_row, int edit_col);
// A typed field that shows its focus by the cursor only (the file and title dialogs).
DialogField plain(Kind kind, int handle, std::string text, int row, int col, int width, int length);
DialogField entry(int handle, int row, int col, int length, const EntryOptions& o);
DialogField list(std::function<void(int highlight)> draw, std::function<bool(int event)> scroll);

// What the Up/Down/Enter/Tab hook answers.
constexpr int default_move = -1;  // the scheme's own move
constexpr int to_buttons = 0;     // leave the fields for button 1 ("OK")
constexpr int press_default = -2; // press the button with the default look

// Where Tab and Shift-Tab go.
enum class TabOrder {
    // The editors' scheme: Tab from any field goes to button 1, on along the buttons, and
    // from the last one back to field 1; Shift-Tab does nothing (unless shift_tab_as_tab).
    to_buttons,
    // Every present field in turn, then every button, then round again; Shift-Tab the
    // same way backwards. The default look follows the focus among the buttons.
    every_field,
};

// What the engine does after a button's action when the dialog goes on.
enum class AfterPress {
    refocus,       // the button keeps the default look; field 1 gets the focus if a button had it
    keep_default,  // the button keeps the default look; the focus stays where it is
    leave,         // nothing: the action set looks and focus itself
};

struct Dialog {
    std::vector<DialogField> fields;  // field k is fields[k - 1]
    int button_count = 3;

    int focus_field = 1;   // 0 while a button has the focus
    int focus_button = 0;  // 0 while a field has the focus
    // Where the focus starts: a field; 0 for button focus_button (a dialog without fields
    // always starts on a button, button 1 when focus_button is 0).
    int first_focus = 1;
    // The button Esc presses (0: Esc does nothing), the one F1 presses (0: none).
    int esc_button = 2;
    int help_button = 3;
    // Further keys that press a button as a click does: {event, button}.
    std::vector<std::pair<int, int>> button_keys;
    bool shift_tab_as_tab = false;
    TabOrder tab_order = TabOrder::to_buttons;
    AfterPress after_press = AfterPress::refocus;
    // The pressed button takes the default look before its action, so that it shows under
    // the boxes the action opens.
    bool default_look_during_press = false;
    int field_invalid = 0;
    bool done = false;
    // A failed leave check normally holds the focus; some editors move on regardless.
    bool move_on_failed_check = false;
    std::vector<int> saved_button_states;  // kept while a sub-dialog runs

    // Opens the button row (run_dialog calls it, and resume_after_sub_dialog again).
    std::function<void()> open_buttons;
    // The check when the focus leaves field k; false keeps the focus there.
    std::function<bool(int k)> leave_check;
    // Where Up, Down, Enter or Tab go from field k: a field number, to_buttons, or
    // default_move.
    std::function<int(int k, int event)> move;
    // Sees every event first; true when it handled it.
    std::function<bool(int event)> key;
    // The action of button b. Set done to end the dialog.
    std::function<void(int b)> press;
    // After a selector's value was stepped (couplings between fields).
    std::function<void(int k, int event)> changed;
    // Opens the dialog of a sub-dialog field.
    std::function<void(int k)> open_sub;

    DialogField& field(int k) { return fields[static_cast<std::size_t>(k - 1)]; }
    const DialogField& field(int k) const { return fields[static_cast<std::size_t>(k - 1)]; }
    int count() const { return static_cast<int>(fields.size()); }
};

// Opens the fields, draws the values, opens the buttons, gives the first focus and runs
// events until done. The caller has opened the window and printed its captions, and closes the
// window afterwards.
void run_dialog(Dialog& d);

// --- pieces for the hooks ----------------------------------------------------------------
int field_mode(const DialogField& f);
// Label and value (or typed text) of field k.
void draw_field(Dialog& d, int k, int highlight);
void draw_values(Dialog& d);  // every present field, normal colours
void open_field(Dialog& d, int k);
void close_field(Dialog& d, int k);
// Runs the leave check of the focused field (if any); false when it failed.
bool check_focused(Dialog& d);
// Moves the focus to field k without a leave check (old field normal, new highlighted).
void focus_to(Dialog& d, int k);
// Gives button 1 the default look and the focus.
void focus_ok(Dialog& d);
// Presses button b as the scheme does: the action, then, unless it ended the dialog, the
// button keeps the default look and a field has the focus again (as after_press says).
void press_button(Dialog& d, int b);
// The field whose edit field is `handle`, 0 when none.
int field_of_handle(const Dialog& d, int handle);
// Text of a typed field: the edit field's while it is open, else the remembered one.
std::string field_text(Dialog& d, int k);
void set_field_text(Dialog& d, int k, const std::string& text);

// Around a dialog that opens its own edit fields and buttons over this one: closes this
// dialog's edit fields (their values stay drawn), and afterwards opens fields and buttons
// again with their states and redraws every value.
void suspend_for_sub_dialog(Dialog& d);
void resume_after_sub_dialog(Dialog& d);
template <class F>
void with_sub_dialog(Dialog& d, F&& run) {
    suspend_for_sub_dialog(d);
    run();
    resume_after_sub_dialog(d);
}

}  // namespace dialogs
