/*
 * Runs two modal entry dialogs, one for a reading password typed twice and one for a message, and
 * keeps what was entered in data::state(). Each opens a window and then moves between two loops:
 * run_entry takes the keys while text is typed, and run_button_row waits on OK, Cancel and Help
 * and can send the user back to the field. A new run_entry starts empty, so its result replaces
 * the earlier text. focus_button passes between both loops and must match the highlighted button.
 * Both dialogs return 0 for an accepted entry and 1 otherwise.
 */
#include "options/option_dialogs.hpp"

#include "data/state.hpp"
#include "dialogs/dialog_helpers.hpp"
#include "ui/toolkit.hpp"

namespace options {

namespace {

// Screen places of the entry: window row 4 of a window whose inside starts at row 5,
// column 8; the typed cells start at window column 21.
constexpr int entry_row = 8;
constexpr int entry_clear_col = 25;
constexpr int entry_col = 28;

// The entry constants above are screen coordinates, while titles and captions are placed relative
// to the window, so moving the window means moving entry_row and both entry columns too.
constexpr int window_row1 = 5, window_col1 = 8, window_row2 = 12, window_col2 = 72;

namespace text {
constexpr const char* password_title = "PASSWORD OPTION";
constexpr const char* password_prompt = "Enter up to 8 characters PASSWORD code! ";
constexpr const char* password_caption = "Enter PASSWORD:";
constexpr const char* verify_title = "VERIFY PASSWORD";
// Padded with blanks because it is printed over password_prompt in the same window; a shorter text
// would leave the old ending visible.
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

// One key, waiting for it; clicks are not keys and are dropped.
int next_key() {
    for (;;) {
        // Flushed on each pass, so that what the caller has just printed is on screen before the
        // wait blocks.
        ui::flush();
        ui::InputEvent ev = ui::backend().wait_input(-1);
        if (ev.type == ui::InputEvent::key) return ev.code;
    }
}

void set_cursor(int row, int col, bool visible) {
    ui::screen().cursor_row = row;
    ui::screen().cursor_col = col;
    ui::screen().cursor_visible = visible;
}

// Sets all three drawn states together with focus_button, since the number and the highlight must
// agree when the button row takes over.
void highlight_ok(int& focus_button) {
    ui::set_button_state(1, ui::button_default);
    ui::set_button_state(2, ui::button_normal);
    ui::set_button_state(3, ui::button_normal);
    focus_button = 1;
}

}  // namespace

// Leaves the window open; the caller has to pass the returned handle to close_window on each way
// out.
int open_option_window(std::string_view title, std::string_view prompt, std::string_view caption) {
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, window_row1, window_col1, window_row2, window_col2);
    ui::window_line(7);
    dialogs::print_at(0, 25, title);
    dialogs::print_at(2, 2, prompt);
    dialogs::print_at(4, 2, caption);
    return handle;
}

// The numbers 1 to 3 are the ones run_button_row turns into actions, so both must change together.
void open_option_buttons() {
    dialogs::open_push_button(1, ui::button_default, "OK", 8, 14);
    dialogs::open_push_button(2, ui::button_normal, "Cancel", 8, 26);
    dialogs::open_push_button(3, ui::button_normal, "Help", 8, 42);
}

// Returns the text untrimmed. The mouse is hidden and the cursor shown while typing, so each way
// out breaks from the loop to reach the lines that restore both.
std::string run_entry(const EntryRules& rules, int& focus_button) {
    ui::mouse_hide();
    ui::screen_colour(ui::black, ui::white);
    // The wider patch goes first because the entry cells overlap it: with 10 cells to clear and 8
    // to type, columns 25 to 34 are blanked, then 28 to 35 are drawn over them.
    ui::screen_locate(entry_row, entry_clear_col);
    ui::screen_print(std::string(static_cast<std::size_t>(rules.clear_cells), ' '));
    ui::screen_colour(ui::white, ui::black);
    ui::screen_locate(entry_row, entry_col);
    ui::screen_print(std::string(static_cast<std::size_t>(rules.max_length), ' '));
    set_cursor(entry_row, entry_col, true);

    std::string typed;
    // Code 32 is the blank and 33 the first visible character, so without blanks allowed the space
    // bar falls through and is ignored.
    const int lowest = rules.blanks_allowed ? 32 : 33;
    for (;;) {
        const int key = next_key();
        if (key >= lowest && key <= 126) {
            typed.push_back(static_cast<char>(key));
            // The size already counts the new character: the third one lands in column 28 + 3 - 1
            // = 30 and the cursor moves on to 31.
            ui::screen_locate(entry_row, entry_col + static_cast<int>(typed.size()) - 1);
            ui::screen_print(rules.stars ? std::string_view("*") : std::string_view(&typed.back(), 1));
            set_cursor(entry_row, entry_col + static_cast<int>(typed.size()), true);
            // A full field ends the entry without Enter, so the last character can't be taken back
            // with backspace.
            if (static_cast<int>(typed.size()) >= rules.max_length) break;
        } else if (key == ui::key::backspace) {
            if (!typed.empty()) {
                typed.pop_back();
                // After the pop the size is the offset of the erased cell: from three characters
                // to two, column 30 is blanked.
                ui::screen_locate(entry_row, entry_col + static_cast<int>(typed.size()));
                ui::screen_print(" ");
            }
            set_cursor(entry_row, entry_col + static_cast<int>(typed.size()), true);
        } else if (key == ui::key::enter) {
            break;
        } else if (key == ui::key::esc || key == ui::key::tab) {
            // Leaving by Esc or Tab ends only the entry, not the dialog. The wipe clears the cells
            // on screen; the typed text is still returned.
            if (rules.wipe_on_leave) {
                ui::screen_locate(entry_row, entry_col);
                ui::screen_print(std::string(static_cast<std::size_t>(rules.max_length), ' '));
            }
            break;
        }
        // every other key, extended keys included, is ignored
    }
    ui::screen().cursor_visible = false;
    ui::mouse_show();
    highlight_ok(focus_button);
    return typed;
}

// Blocks until an event amounts to an action, and keeps focus_button at the button that was
// chosen. With esc_ends false, Esc is swallowed and the wait goes on.
ButtonAction run_button_row(int& focus_button, bool esc_ends) {
    auto act = [](int button) {
        switch (button) {
        case 1: return ButtonAction::ok;
        case 2: return ButtonAction::cancel;
        default: return ButtonAction::help;
        }
    };
    for (;;) {
        ui::wait_for_dialog_event(focus_button, 0, ui::mode_none, 0);
        switch (ui::dialog_query(0)) {
        case ui::ev_esc:
            if (esc_ends) return ButtonAction::esc;
            break;
        case ui::ev_enter: {
            const int b = dialogs::take_default_button(3);
            if (b >= 1 && b <= 3) {
                focus_button = b;
                return act(b);
            }
            break;
        }
        case ui::ev_button: {
            const int b = ui::dialog_query(1);
            // This break leaves the switch, not the loop, so a number outside the row just waits
            // for the next event.
            if (b < 1 || b > 3) break;
            dialogs::take_default_button(3);
            focus_button = b;
            return act(b);
        }
        case ui::ev_tab: {
            int field = 0;
            dialogs::tab_focus(field, focus_button, 3, 1, 1);
            // A field other than 0 means Tab has moved off the buttons, and the caller must run
            // the entry again.
            if (field != 0) return ButtonAction::back_to_entry;
            break;
        }
        default:
            break;
        }
    }
}

// One loop serves both phases, told apart by verifying. The first accepted OK stores the password
// and switches to the second typing; result becomes 0 only when that one matches.
int ask_password_option() {
    auto& st = data::state();
    const EntryRules rules{8, true, true, false, 10};
    const int handle = open_option_window(text::password_title, text::password_prompt, text::password_caption);
    open_option_buttons();
    int focus_button = 1;
    bool verifying = false;
    int attempts = 0;
    int result = 1;
    std::string typed = run_entry(rules, focus_button);
    for (;;) {
        // Esc ends the dialog only before verification starts; from then on Cancel is the way to
        // give up.
        const ButtonAction action = run_button_row(focus_button, !verifying);
        if (action == ButtonAction::esc || action == ButtonAction::cancel) break;
        if (action == ButtonAction::back_to_entry) {
            typed = run_entry(rules, focus_button);
            continue;
        }
        if (action == ButtonAction::help) {
            if (!verifying) {
                ui::message_box(ui::print_newline, text::password_help, 8, 28, 20, 75, "OK");
            } else {
                ui::message_box(ui::print_newline, text::verify_help, 5, 28, 20, 75, "OK");
                ui::set_button_state(3, ui::button_default);
            }
            continue;
        }
        // OK
        if (!verifying) {
            // Stored before it is verified, because the second typing is compared with it. Callers
            // must therefore go by the return value to know whether it was confirmed.
            st.reading_password = dialogs::trim(typed);
            // Blanks left after trimming are inner ones, so "AB CD" is refused, as is an empty
            // entry.
            if (st.reading_password.empty() || st.reading_password.find(' ') != std::string::npos) {
                ui::beep();
                ui::message_box(ui::print_centred, text::invalid_password, 9, 40, 12, 73, "Cancel");
            } else {
                verifying = true;
                dialogs::print_at(0, 25, text::verify_title);
                dialogs::print_at(2, 2, text::verify_prompt);
                open_option_buttons();
            }
            // Reached from both branches: a refused password is typed anew, an accepted one is
            // typed a second time.
            typed = run_entry(rules, focus_button);
            continue;
        }
        if (dialogs::trim(typed) == st.reading_password) {
            result = 0;
            break;
        }
        ui::beep();
        // Allows three tries: the first two mismatches raise attempts to 1 and 2 and offer a
        // retry, the third ends the dialog with result still 1.
        if (attempts < 2) {
            ui::message_box(ui::print_centred, text::wrong_verify, 9, 20, 13, 73, "Retry");
            ++attempts;
            typed = run_entry(rules, focus_button);
            continue;
        }
        ui::message_box(ui::print_centred, text::verify_failed, 9, 28, 12, 78, "Cancel");
        break;
    }
    ui::close_window(handle);
    return result;
}

// Unlike the password, the message is taken on the first OK without a check, so an empty one is
// accepted too.
int ask_message_option() {
    auto& st = data::state();
    const EntryRules rules{23, false, true, false, 25};
    const int handle = open_option_window(text::message_title, text::message_prompt, text::message_caption);
    open_option_buttons();
    int focus_button = 1;
    int result = 1;
    std::string typed = run_entry(rules, focus_button);
    for (;;) {
        const ButtonAction action = run_button_row(focus_button, true);
        // Esc leaves message_id as it was, whereas Cancel below overwrites it with a single blank;
        // both return 1.
        if (action == ButtonAction::esc) break;
        if (action == ButtonAction::back_to_entry) {
            typed = run_entry(rules, focus_button);
            continue;
        }
        if (action == ButtonAction::help) {
            ui::set_button_state(3, ui::button_default);
            ui::message_box(ui::print_newline, text::message_help, 8, 28, 20, 75, "OK");
            continue;
        }
        if (action == ButtonAction::ok) {
            st.message_id = dialogs::trim(typed);
            result = 0;
        } else {
            st.message_id = " ";
        }
        break;
    }
    ui::close_window(handle);
    return result;
}

}  // namespace options
