/*
 * Runs a dialog from its field table: run_dialog opens the edit fields and buttons, then waits for
 * events, offers each to the dialog's key hook and passes the rest to handle_event, which acts by
 * the kind of the focused field. The focus is a pair of numbers, focus_field and focus_button, and
 * a move sets one and clears the other. The default look is not stored in the Dialog but read back
 * from the toolkit's button states, so code that gives it to a button takes it from the old one
 * first. Key moves run the leave check, then find a target, then redraw the fields left and
 * gained. Hooks run inside the loop and may set done, which is tested before the next wait.
 */
#include "dialogs/dialog_engine.hpp"

#include <algorithm>

#include "ui/toolkit.hpp"

namespace dialogs {

namespace {

// What every field with a caption and an edit field starts from.
DialogField captioned(Kind kind, std::string caption, int row, int col, int handle, int edit_row,
                int edit_col, int edit_width, int edit_length) {
    DialogField f;
    f.caption = std::move(caption);
    f.caption_row = row;
    f.caption_col = col;
    f.kind = kind;
    f.handle = handle;
    f.edit_row = edit_row;
    f.edit_col = edit_col;
    f.edit_width = edit_width;
    f.edit_length = edit_length;
    return f;
}

}  // namespace

// The value and the edit field share the caption's row and value_col. Only the pointer o.value is
// kept and steps write straight through it, so the int16_t must outlive the dialog.
DialogField selector(std::string caption, int row, int col, int handle, const SelectorOptions& o) {
    DialogField f = captioned(Kind::selector, std::move(caption), row, col, handle, row, o.value_col,
                        o.edit_width, o.edit_width);
    f.value = o.value;
    f.min = o.min;
    f.max = o.max;
    f.keys = o.keys;
    f.format = o.format;
    f.value_row = row;
    f.value_col = o.value_col;
    f.value_width = o.value_width;
    return f;
}

// Relies on the selector defaults (range 0 to 1, Space, Format::on_off), so Space takes 0 to 1 and
// then past max back to 0. The row is set afterwards because selector() puts the value on the
// caption's row.
DialogField on_off(std::string caption, int row, int col, int handle, int16_t* value, int value_row,
             int value_col, int value_width, int edit_width) {
    DialogField f = selector(std::move(caption), row, col, handle,
                       {.value = value, .value_col = value_col, .value_width = value_width, .edit_width = edit_width});
    f.value_row = f.edit_row = value_row;
    return f;
}

// The text is redrawn at the place of the edit field, so what is printed when the focus leaves
// covers what was edited.
DialogField typed(Kind kind, std::string caption, int row, int col, int handle, std::string text,
            int edit_row, int edit_col, int edit_width, int edit_length) {
    DialogField f = captioned(kind, std::move(caption), row, col, handle, edit_row, edit_col, edit_width,
                        edit_length);
    f.text = std::move(text);
    f.text_row = edit_row;
    f.text_col = edit_col;
    return f;
}

DialogField sub_dialog(std::string caption, int row, int col, int handle, int edit_row, int edit_col) {
    return captioned(Kind::sub_dialog, std::move(caption), row, col, handle, edit_row, edit_col, 6, 6);
}

// With marks_focus off, draw_field returns before it draws a caption or text, so focus changes
// leave the field's place on the screen untouched.
DialogField plain(Kind kind, int handle, std::string text, int row, int col, int width, int length) {
    DialogField f = typed(kind, "", row, col, handle, std::move(text), row, col, width, length);
    f.marks_focus = false;
    return f;
}

DialogField entry(int handle, int row, int col, int length, const EntryOptions& o) {
    DialogField f = typed(Kind::entry, "", row, col, handle, "", row, col, length, length);
    f.masked = o.masked;
    f.blanks_allowed = o.blanks_allowed;
    f.fg = o.fg;
    f.bg = o.bg;
    return f;
}

// The handle stays 0, so open_field, close_field and field_of_handle pass a list over; what it
// shows comes from draw alone.
DialogField list(std::function<void(int highlight)> draw, std::function<bool(int event)> scroll) {
    DialogField f;
    f.kind = Kind::list;
    f.draw = std::move(draw);
    f.scroll = std::move(scroll);
    return f;
}

// The result goes to the toolkit with every wait. The switch has no default, which lets the
// compiler warn when a new Kind is not handled; the last return covers values outside the enum.
int field_mode(const DialogField& f) {
    switch (f.kind) {
    case Kind::digits: return ui::mode_digits;
    case Kind::hex: return ui::mode_hex;
    case Kind::text: return ui::mode_text;
    case Kind::text_as_typed: return ui::mode_text_as_typed;
    case Kind::fixed_point: return ui::mode_fixed_point;
    case Kind::path: return ui::mode_path;
    case Kind::file_name: return ui::mode_file_name;
    case Kind::entry: return f.blanks_allowed ? ui::mode_entry : ui::mode_entry_no_blanks;
    case Kind::selector:
    case Kind::sub_dialog: return ui::mode_selector;
    case Kind::list: return ui::mode_none;
    }
    return ui::mode_none;
}

namespace {

// Decides whose text is saved when the edit field closes and printed when the focus leaves.
// Selectors, sub-dialog fields and lists have no typed text to keep.
bool is_typed(const DialogField& f) {
    switch (f.kind) {
    case Kind::digits:
    case Kind::hex:
    case Kind::text:
    case Kind::text_as_typed:
    case Kind::fixed_point:
    case Kind::path:
    case Kind::file_name:
    case Kind::entry: return true;
    default: return false;
    }
}

// Handle 0 means no edit field, so it is turned away before the toolkit is asked.
bool edit_open(const DialogField& f) { return f.handle > 0 && ui::edit_field_open(f.handle); }

// A failed check holds the focus unless the dialog moves on regardless.
bool may_leave(Dialog& d) { return check_focused(d) || d.move_on_failed_check; }

// The next present field from k in direction step (+1, -1), 0 when there is none.
int present_from(const Dialog& d, int k, int step) {
    // The search starts beside k, never at k itself, so 0 with step 1 finds the first present
    // field and count() + 1 with step -1 the last. With five fields and field 3 absent, going up
    // from 2 gives 4.
    for (int j = k + step; j >= 1 && j <= d.count(); j += step)
        if (d.field(j).present) return j;
    return 0;
}

// Up and Down go round the fields: of four, Up from 1 gives 4 and Down from 4 gives 1, while Enter
// from 4 goes to the buttons. Only Tab in every_field order looks at present; the other moves go
// by number, so stepping over an absent field takes a move hook.
int default_target(const Dialog& d, int k, int event) {
    const int n = d.count();
    switch (event) {
    case ui::ev_up: return k <= 1 ? n : k - 1;
    case ui::ev_down: return k >= n ? 1 : k + 1;
    case ui::ev_enter: return k >= n ? to_buttons : k + 1;
    default:  // Tab
        if (d.tab_order == TabOrder::every_field)
            if (const int next = present_from(d, k, 1)) return next;
        return to_buttons;
    }
}

// The hook can answer for single fields or keys and return default_move for the others.
int target(Dialog& d, int k, int event) {
    const int t = d.move ? d.move(k, event) : default_move;
    return t == default_move ? default_target(d, k, event) : t;
}

// Unlike take_default_button this only reads the look and leaves it in place, because run_dialog
// asks on every turn while a list has the focus.
int default_look_button(const Dialog& d) {
    for (int b = 1; b <= d.button_count; ++b)
        if (ui::button_state(b) == ui::button_default) return b;
    return 0;
}

// When no button has the default look, take_default_button answers button_count + 1, which
// press_button ignores.
void leave_to(Dialog& d, int t) {
    if (t == press_default)
        press_button(d, take_default_button(d.button_count));
    else if (t == to_buttons)
        focus_ok(d);
    else
        focus_to(d, t);
}

// From a field, a target that is another field ends the move here. Otherwise, and from a button,
// tab_focus takes the next step along the buttons or back to the fields.
void tab(Dialog& d) {
    const int k = d.focus_field;
    if (k != 0) {
        if (!may_leave(d)) return;
        const int t = target(d, k, ui::ev_tab);
        if (t != to_buttons) {
            focus_to(d, t);
            return;
        }
        // tab_focus changes only numbers and button states, so the field being left must be drawn
        // normal here.
        draw_field(d, k, normal);
    }
    // The field reached after the last button. Without fields the minimum gives 0; tab_focus then
    // leaves both numbers 0 but has already given button 1 the default look, so only its number
    // has to be set.
    const int first = d.tab_order == TabOrder::every_field ? present_from(d, 0, 1) : std::min(1, d.count());
    tab_focus(d.focus_field, d.focus_button, d.button_count, 1, first);
    // Without fields Tab goes round the buttons.
    if (d.focus_field == 0 && d.focus_button == 0) d.focus_button = 1;
    if (d.focus_field != 0) draw_field(d, d.focus_field, highlighted);
}

// Shift-Tab of TabOrder::every_field: Tab's way backwards.
void back_tab(Dialog& d) {
    const int k = d.focus_field;
    if (k != 0) {
        if (!may_leave(d)) return;
        if (const int previous = present_from(d, k, -1)) {
            focus_to(d, previous);
            return;
        }
        // No present field lies before k, so the focus goes to the last button, the reverse of
        // Tab's step from the last button to the first field.
        draw_field(d, k, normal);
        take_default_button(d.button_count);
        d.focus_field = 0;
        d.focus_button = d.button_count;
        ui::set_button_state(d.focus_button, ui::button_default);
        return;
    }
    ui::set_button_state(d.focus_button, ui::button_normal);
    if (d.focus_button > 1) {
        --d.focus_button;
        ui::set_button_state(d.focus_button, ui::button_default);
        return;
    }
    // As Tab from the last button: the default look goes back to button 1.
    ui::set_button_state(1, ui::button_default);
    if (const int last = present_from(d, d.count() + 1, -1)) {
        d.focus_button = 0;
        d.focus_field = last;
        draw_field(d, last, highlighted);
    } else {
        // No field is present, so the look just given to button 1 is taken back and the last
        // button gets it. In this order a single button, being both first and last, still ends
        // with the look.
        ui::set_button_state(1, ui::button_normal);
        d.focus_button = d.button_count;
        ui::set_button_state(d.focus_button, ui::button_default);
    }
}

// The entry takes every key itself; only its ends are events.
void entry_event(Dialog& d, int event) {
    // focus_ok draws the field in normal state, which does nothing to an entry, so the typed text
    // stays there for field_text to read.
    if (event == ui::ev_enter || event == ui::ev_tab || event == ui::ev_esc) focus_ok(d);
}

// A list keeps the focus; the buttons act on it.
bool list_event(Dialog& d, DialogField& f, int event) {
    // False means the event was not the list's, and handle_event goes on with it, so Esc, F1 and
    // clicks work as on other fields.
    switch (event) {
    case ui::ev_up:
    case ui::ev_down:
    case ui::ev_left:
    case ui::ev_right:
        if (f.scroll) f.scroll(event);
        return true;
    case ui::ev_enter: press_button(d, take_default_button(d.button_count)); return true;
    case ui::ev_tab:
        take_default_button(d.button_count);
        ui::set_button_state(1, ui::button_default);
        return true;
    default: return false;
    }
}

// The null test also guards step_focused, which dereferences value once this has returned true.
bool steps_with(const DialogField& f, int event) {
    if (f.kind != Kind::selector || f.value == nullptr) return false;
    if (f.keys == Keys::space) return event == ui::ev_space;
    return event == ui::ev_plus || event == ui::ev_minus;
}

void open_sub_dialog(Dialog& d, int k) {
    if (!d.open_sub) return;
    d.open_sub(k);
    // resume_after_sub_dialog draws every field in normal state, so the highlight has to be put
    // back, unless the hook ended the dialog.
    if (!d.done && d.focus_field != 0) draw_field(d, d.focus_field, highlighted);
}

// A button pressed by a key or a click: the default button goes back to its own first.
void press_chosen_button(Dialog& d, int b) {
    take_default_button(d.button_count);
    press_button(d, b);
}

// A click on a field: the focus moves there (when the field left allows it); a sub-dialog
// field opens.
void field_clicked(Dialog& d) {
    const int k = d.focus_field;
    const int clicked = field_of_handle(d, ui::clicked_field());
    if (clicked == 0) return;
    if (clicked != k) {
        if (k != 0 && !may_leave(d)) return;
        // The leave check may have removed the clicked field (a tone field whose
        // type went to no tone); the focus then stays where it was.
        if (!d.field(clicked).present) return;
        focus_to(d, clicked);
    }
    // Reached for a field that already had the focus too, so a click on it opens its dialog
    // without another leave check.
    if (d.field(clicked).kind == Kind::sub_dialog) open_sub_dialog(d, clicked);
}

// Space, + and -: the focused field's value one step on, where its kind steps.
void step_focused(Dialog& d, int event) {
    const int k = d.focus_field;
    if (k == 0) return;
    if (DialogField& f = d.field(k); steps_with(f, event)) {
        step_value(event, *f.value, f.min, f.max, 1);
        draw_field(d, k, highlighted);
        // The hook runs after the new value is stored and drawn. Nothing is redrawn after it, so
        // it must draw whatever it changes itself.
        if (d.changed) d.changed(k, event);
    }
}

// The order of the tests decides who gets a key. A focused entry swallows everything, even button
// keys; then button_keys win over the list and the standard keys, so a dialog can give F1 or Enter
// another button; the list comes before the general moves because its arrows must not change the
// focus.
void handle_event(Dialog& d, int event) {
    const int k = d.focus_field;
    if (k != 0 && d.field(k).kind == Kind::entry) {
        entry_event(d, event);
        return;
    }
    for (const auto& [key, b] : d.button_keys)
        if (event == key) return press_chosen_button(d, b);
    if (k != 0 && d.field(k).kind == Kind::list && list_event(d, d.field(k), event)) return;
    if (event == ui::ev_shift_tab && d.shift_tab_as_tab) event = ui::ev_tab;
    switch (event) {
    case ui::ev_field: field_clicked(d); return;
    case ui::ev_esc:
        if (d.esc_button != 0) press_chosen_button(d, d.esc_button);
        return;
    case ui::ev_enter:
        // On a button the press follows the default look, not focus_button. On a field the leave
        // check runs before the move hook, so the hook sees values the check may have altered.
        if (k == 0) press_button(d, take_default_button(d.button_count));
        else if (may_leave(d)) leave_to(d, target(d, k, event));
        return;
    case ui::ev_button: {
        const int b = ui::clicked_button();
        if (b >= 1 && b <= d.button_count) press_chosen_button(d, b);
        return;
    }
    case ui::ev_f1:
        if (d.help_button >= 1 && d.help_button <= d.button_count) press_chosen_button(d, d.help_button);
        return;
    case ui::ev_tab: tab(d); return;
    case ui::ev_shift_tab:
        if (d.tab_order == TabOrder::every_field) back_tab(d);
        return;
    case ui::ev_up:
    case ui::ev_down:
        if (k != 0 && may_leave(d)) leave_to(d, target(d, k, event));
        return;
    case ui::ev_space:
    case ui::ev_plus:
    case ui::ev_minus: step_focused(d, event); return;
    case ui::ev_right:
        if (k != 0 && d.field(k).kind == Kind::sub_dialog) open_sub_dialog(d, k);
        return;
    default: return;
    }
}

}  // namespace

void draw_field(Dialog& d, int k, int highlight) {
    DialogField& f = d.field(k);
    if (f.kind == Kind::entry) {
        // Getting the focus starts the entry afresh.
        if (highlight == highlighted) set_field_text(d, k, "");
        return;
    }
    if (f.kind == Kind::list) {
        if (f.draw) f.draw(highlight);
        return;
    }
    // Entries and lists have returned by now, so marks_focus has no effect on them.
    if (!f.marks_focus) return;
    show_field_label(highlight, f.caption_row, f.caption_col, f.caption);
    if (f.kind == Kind::selector) {
        // The hook replaces only the value; the label above is still drawn here.
        if (f.draw)
            f.draw(highlight);
        else if (f.value)
            show_field_value(highlight, f.format, f.value_row, f.value_col, f.value_width, *f.value);
    } else if (is_typed(f)) {
        // While the edit field is open its current text is printed; once it is closed, the copy in
        // text is. That is how values stay visible under a sub-dialog.
        if (highlight == normal) {
            if (edit_open(f))
                redraw_field_text(f.handle, f.text_row, f.text_col);
            else
                print_at(f.text_row, f.text_col, f.text);
        } else if (edit_open(f)) {
            // Setting the text again makes the toolkit draw the field as being edited.
            ui::set_edit_field_text(f.handle, ui::edit_field_text(f.handle));
        }
    }
}

// In normal state an entry is left alone, so this does not empty one that has been typed in.
void draw_values(Dialog& d) {
    for (int k = 1; k <= d.count(); ++k)
        if (d.field(k).present) draw_field(d, k, normal);
}

void open_field(Dialog& d, int k) {
    DialogField& f = d.field(k);
    if (f.handle <= 0) return;
    std::string text;
    if (f.kind == Kind::sub_dialog)
        text = "EDIT";
    else if (is_typed(f))
        text = f.text;
    // A length of 0 is raised to 1. Negative colours are looked up at each opening, so a field
    // opened again takes the window's colours of that moment.
    ui::open_edit_field(f.handle, {.text = text, .row = f.edit_row, .col = f.edit_col,
                                   .visible_length = f.edit_width,
                                   .max_length = std::max(1, f.edit_length),
                                   .fg = f.fg < 0 ? ui::window_text_fg() : f.fg,
                                   .bg = f.bg < 0 ? ui::window_text_bg() : f.bg});
    // The mask is set after every opening, so an entry that set_field_text closes and opens again
    // stays masked.
    if (f.masked) ui::mask_edit_field(f.handle);
}

// The text must be fetched before the edit field closes; open_field later starts from this copy.
// Present is not tested, so a field that has just been made absent can still be closed.
void close_field(Dialog& d, int k) {
    DialogField& f = d.field(k);
    if (!edit_open(f)) return;
    if (is_typed(f)) f.text = ui::edit_field_text(f.handle);
    ui::close_edit_field(f.handle);
}

// With the focus on a button, or without a hook, the check passes and clears field_invalid.
bool check_focused(Dialog& d) {
    const int k = d.focus_field;
    bool ok = true;
    if (k != 0 && d.leave_check) ok = d.leave_check(k);
    d.field_invalid = ok ? 0 : 1;
    return ok;
}

// k must lie in 1..count(), since field() indexes without a check. The default look is not touched
// and stays on its button while a field has the focus.
void focus_to(Dialog& d, int k) {
    if (d.focus_field != 0) draw_field(d, d.focus_field, normal);
    d.focus_field = k;
    d.focus_button = 0;
    draw_field(d, k, highlighted);
}

void focus_ok(Dialog& d) {
    if (d.focus_field != 0) draw_field(d, d.focus_field, normal);
    take_default_button(d.button_count);
    ui::set_button_state(1, ui::button_default);
    d.focus_field = 0;
    d.focus_button = 1;
}

// Numbers outside the row are ignored, which also covers the button_count + 1 that
// take_default_button gives when it finds nothing.
void press_button(Dialog& d, int b) {
    if (b < 1 || b > d.button_count) return;
    if (d.default_look_during_press) {
        take_default_button(d.button_count);
        ui::set_button_state(b, ui::button_default);
    }
    if (d.press) d.press(b);
    // Tested straight after the action, so a finished dialog is not drawn again.
    if (d.done || d.after_press == AfterPress::leave) return;
    // Taken again because the action may have moved the look; otherwise two buttons could show it.
    take_default_button(d.button_count);
    ui::set_button_state(b, ui::button_default);
    if (d.after_press == AfterPress::refocus && d.focus_field == 0 && d.count() > 0) {
        d.focus_button = 0;
        d.focus_field = 1;
    }
    // Puts the highlight back after the action. An entry with the focus is emptied by this and
    // starts afresh.
    if (d.focus_field != 0) draw_field(d, d.focus_field, highlighted);
}

// Handle 0 is shared by the fields that have no edit field, so it must not match one of them.
int field_of_handle(const Dialog& d, int handle) {
    if (handle <= 0) return 0;
    for (int k = 1; k <= d.count(); ++k)
        if (d.field(k).handle == handle && d.field(k).present) return k;
    return 0;
}

std::string field_text(Dialog& d, int k) {
    DialogField& f = d.field(k);
    return edit_open(f) ? ui::edit_field_text(f.handle) : f.text;
}

void set_field_text(Dialog& d, int k, const std::string& text) {
    DialogField& f = d.field(k);
    // Stored first because open_field reads it. The edit field is then closed directly, as
    // close_field would copy the old text back over the new one.
    f.text = text;
    if (edit_open(f)) {
        // Opened again so that the cursor and the typing start afresh on the new text.
        ui::close_edit_field(f.handle);
        open_field(d, k);
    }
}

void suspend_for_sub_dialog(Dialog& d) {
    // Indexed by button number, so place 0 stays unused.
    d.saved_button_states.assign(static_cast<std::size_t>(d.button_count + 1), 0);
    for (int b = 1; b <= d.button_count; ++b)
        d.saved_button_states[static_cast<std::size_t>(b)] = ui::button_state(b);
    for (int k = 1; k <= d.count(); ++k) close_field(d, k);
    // Must follow the closing: the typed texts are now printed from the copies close_field has
    // just saved.
    draw_values(d);
}

void resume_after_sub_dialog(Dialog& d) {
    // The sub-dialog's buttons may have taken the same numbers: open ours again as they were.
    if (d.open_buttons) d.open_buttons();
    // The states go on after open_buttons, which sets its own. A saved 0 is passed over, and the
    // size test covers a button_count that has grown since the suspend.
    for (int b = 1; b <= d.button_count && b < static_cast<int>(d.saved_button_states.size()); ++b)
        if (d.saved_button_states[static_cast<std::size_t>(b)] != 0)
            ui::set_button_state(b, d.saved_button_states[static_cast<std::size_t>(b)]);
    for (int k = 1; k <= d.count(); ++k)
        if (d.field(k).present) open_field(d, k);
    draw_values(d);
}

void run_dialog(Dialog& d) {
    // Fields, values and buttons are on the screen before the first focus is drawn, because
    // drawing it highlighted acts on an edit field that is already open.
    for (int k = 1; k <= d.count(); ++k)
        if (d.field(k).present) open_field(d, k);
    draw_values(d);
    if (d.open_buttons) d.open_buttons();
    d.field_invalid = 0;
    d.done = false;
    if (d.count() == 0 || d.first_focus < 1 || d.first_focus > d.count()) {
        d.focus_field = 0;
        if (d.focus_button == 0) d.focus_button = 1;
    } else {
        d.focus_field = d.first_focus;
        d.focus_button = 0;
        draw_field(d, d.focus_field, highlighted);
    }
    while (!d.done) {
        int edited = 0, mode = ui::mode_none, point = 0, cursor_button = d.focus_button;
        // Worked out anew on every turn, since any hook may have moved the focus or opened and
        // closed edit fields.
        if (d.focus_field != 0) {
            const DialogField& f = d.field(d.focus_field);
            mode = field_mode(f);
            point = f.point_position;
            if (edit_open(f)) edited = f.handle;
            if (f.kind == Kind::list) cursor_button = default_look_button(d);
        }
        const int event = ui::wait_for_dialog_event(
            {.button = cursor_button, .field = edited, .mode = mode, .point_position = point});
        // The jump goes back to the test of done, so this hook can end the dialog by itself.
        if (d.key && d.key(event)) continue;
        handle_event(d, event);
    }
}

}  // namespace dialogs
