/*
 * Runs two modal windows, one taking a password twice and one taking a message, and stores the
 * typed text in the shared screens state. Each call opens its window, builds a one-entry dialog,
 * hangs its own press hook on it and hands it to the engine, which runs until a hook sets done;
 * only then is the window closed. The hooks hold the call's locals by reference, so a dialog must
 * not outlive the call that built it. The window, the dialog skeleton and the buttons are separate
 * functions so that other option windows can reuse them.
 */
#include "option_screens/option_dialogs.hpp"

#include "check/protection_rules.hpp"
#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace option_screens {

namespace {

// Screen positions; every other row and column here counts from the window. 12 - 5 + 1 gives eight
// rows inside, so the buttons on window row 8 take the last one, right under the separator on row
// 7.
constexpr int window_row1 = 5, window_col1 = 8, window_row2 = 12, window_col2 = 72;

namespace text {
constexpr const char* password_title = "PASSWORD OPTION";
constexpr const char* password_prompt = "Enter up to 8 characters PASSWORD code! ";
constexpr const char* password_caption = "Enter PASSWORD:";
constexpr const char* verify_title = "VERIFY PASSWORD";
// The trailing blanks wipe what is left of password_prompt, which stands in the same place and is
// longer: 39 visible characters against 25 here.
constexpr const char* verify_prompt = "Re-Enter your PASSWORD! :                   ";
constexpr const char* message_title = "MESSAGE OPTION";
constexpr const char* message_prompt = "Enter MESSAGE up to 23 characters. :";
constexpr const char* message_caption = "Enter Message :";
constexpr const char* invalid_password = "Invalid Pass Word, No Blanks";
constexpr const char* wrong_verify = "You have entered wrong verify password.|Please try again.";
constexpr const char* verify_failed = "Cancel: Verify did not match password";
constexpr const char* password_help =
    "                --- HELP ---                   |"
    " --- Pass Word Protection Option on reading---|"
    " OK     : Lets you create a new pass word |"
    "          for radio reading protection.|"
    " Cancel : Cancel password process.|"
    " Help   : Display this help file.|"
    " Note   :  1. Only up to 8 characters any valid |"
    "            characters are allowed for password.|"
    "            2. No blanks in the password. ";
constexpr const char* verify_help =
    "             --- HELP ----      |"
    "         Verify PassWord for identifcation  |"
    " OK     : Accepts verified password |"
    " Cancel : Cancel PassWord process.|"
    " Help   : Display this help file.";
constexpr const char* message_help =
    "              --- HELP ----            |"
    "         Message for identifcation  |"
    " OK     : Lets you create a new Message ID|"
    " Cancel : Continuing to programming with no ID.|"
    " Help   : Display this help file.|"
    " Note   :  1. Only up to 23 characters any valid|"
    "            characters are  allowed for message.";
}  // namespace text

// The entry of every option window, white on black at window row 4, column 21.
dialogs::DialogField entry_field(const EntryRules& rules) {
    return dialogs::entry(1, 4, 21, rules.max_length,
                          {.masked = rules.stars, .blanks_allowed = rules.blanks_allowed, .fg = ui::white, .bg = ui::black});
}

// A fresh entry: the focus goes back into it, which empties it.
void restart_entry(dialogs::Dialog& d) { dialogs::focus_to(d, 1); }

// focus_field is 0 while a button has the focus, so Esc typed inside the entry does not count.
bool esc_on_buttons(const dialogs::Dialog& d, int event) { return event == ui::ev_esc && d.focus_field == 0; }

}  // namespace

// The caller owns the returned handle and closes it after its dialog has ended. The window has to
// be open before the prints, whose places are relative to it.
int open_option_window(std::string_view title, std::string_view prompt, std::string_view caption) {
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, window_row1, window_col1, window_row2, window_col2);
    ui::window_line(7);
    dialogs::print_at(0, 25, title);
    dialogs::print_at(2, 2, prompt);
    dialogs::print_at(4, 2, caption);
    return handle;
}

// Nothing set here ends the dialog: the caller must supply a press hook that sets done before it
// calls run_dialog.
dialogs::Dialog option_dialog(const EntryRules& rules) {
    dialogs::Dialog d;
    d.fields = {entry_field(rules)};
    d.esc_button = 0;
    d.help_button = 0;
    // With this setting the press hooks keep the focus right themselves, which is why both begin
    // by storing the pressed button in focus_button.
    d.after_press = dialogs::AfterPress::leave;
    d.open_buttons = open_option_buttons;
    return d;
}

// Runs as the dialog's open_buttons hook, and once more when the password dialog changes to its
// second step.
void open_option_buttons() {
    dialogs::open_push_button(1, ui::button_default, "OK", 8, 14);
    dialogs::open_push_button(2, ui::button_normal, "Cancel", 8, 26);
    dialogs::open_push_button(3, ui::button_normal, "Help", 8, 42);
}

// Both steps run in one dialog and one window, and verifying tells which is on. The first OK
// stores the password in reading_password, and the second step compares against that stored text.
int ask_password_option() {
    auto& st = screens_state::state();
    // Blanks may be typed although a password may hold none: outer ones are trimmed away, and one
    // inside brings up the message about blanks instead of being ignored silently.
    const EntryRules rules{.max_length = static_cast<int>(check::password_length), .stars = true, .blanks_allowed = true};
    const int handle = open_option_window(text::password_title, text::password_prompt, text::password_caption);
    bool verifying = false;
    int attempts = 0;
    // Stays 1 on every way out except a matching verification.
    int result = 1;
    dialogs::Dialog d = option_dialog(rules);
    d.esc_button = 2;  // on the buttons, as Cancel; the verification step has no way out but Cancel
    d.press = [&](int b) {
        d.focus_button = b;
        // Taken before anything below calls restart_entry, which empties the field.
        const std::string typed = dialogs::field_text(d, 1);
        switch (b) {
        case 2: d.done = true; return;
        case 3:
            if (!verifying) {
                ui::message_box(ui::print_newline, text::password_help, 8, 28, 20, 75, "OK");
            } else {
                ui::message_box(ui::print_newline, text::verify_help, 5, 28, 20, 75, "OK");
                ui::set_button_state(3, ui::button_default);
            }
            return;
        default: break;
        }
        if (!verifying) {
            st.reading_password = std::string(data::trim_blanks(typed));
            // The entry takes only printable characters: this refuses an empty one or a blank inside.
            if (!check::password_problem(st.reading_password).empty()) {
                ui::beep();
                ui::message_box(ui::print_centred, text::invalid_password, 9, 40, 12, 73, "Cancel");
            } else {
                // The same window becomes the verification step: title and prompt are overwritten
                // in place, and opening the buttons again puts the highlight back on OK.
                verifying = true;
                d.esc_button = 0;
                dialogs::print_at(0, 25, text::verify_title);
                dialogs::print_at(2, 2, text::verify_prompt);
                open_option_buttons();
            }
            // Reached after a refused password as well as an accepted one; both need an empty
            // entry next.
            restart_entry(d);
            return;
        }
        // Trimmed as in the first step, so "AB " typed here matches a stored "AB".
        if (std::string(data::trim_blanks(typed)) == st.reading_password) {
            result = 0;
            d.done = true;
            return;
        }
        ui::beep();
        // attempts counts the mismatches so far: the first two find 0 and 1 and offer another try,
        // the third finds 2 and ends the dialog with result still 1.
        if (attempts < 2) {
            ui::message_box(ui::print_centred, text::wrong_verify, 9, 20, 13, 73, "Retry");
            ++attempts;
            restart_entry(d);
            return;
        }
        ui::message_box(ui::print_centred, text::verify_failed, 9, 28, 12, 78, "Cancel");
        d.done = true;
    };
    dialogs::run_dialog(d);
    ui::close_window(handle);
    return result;
}

int ask_message_option() {
    auto& st = screens_state::state();
    const EntryRules rules{.max_length = static_cast<int>(check::message_length), .stars = false, .blanks_allowed = true};
    const int handle = open_option_window(text::message_title, text::message_prompt, text::message_caption);
    int result = 1;
    dialogs::Dialog d = option_dialog(rules);
    // Esc is handled here and not through esc_button = 2, because the Cancel branch below would
    // replace message_id with a blank.
    d.key = [&](int event) {
        if (!esc_on_buttons(d, event)) return false;
        d.done = true;  // message_id stays as it was
        return true;
    };
    d.press = [&](int b) {
        d.focus_button = b;
        switch (b) {
        case 1:
            // No check follows: an empty entry is accepted and still gives 0.
            st.message_id = std::string(data::trim_blanks(dialogs::field_text(d, 1)));
            result = 0;
            d.done = true;
            break;
        case 2:
            st.message_id = " ";
            d.done = true;
            break;
        // Help leaves done alone, so the dialog goes on with the entry as it was.
        default:
            ui::set_button_state(3, ui::button_default);
            ui::message_box(ui::print_newline, text::message_help, 8, 28, 20, 75, "OK");
            break;
        }
    };
    dialogs::run_dialog(d);
    ui::close_window(handle);
    return result;
}

}  // namespace option_screens
