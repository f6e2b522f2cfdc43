#pragma once
// The PASSWORD OPTION and MESSAGE OPTION dialogs that collect the reading password and the
// identification message before a radio is given reading protection, and the pieces they
// share with the password clearance of Read: the window, the buttons and the entry. All of
// them run on the dialog engine.
#include <string>
#include <string_view>

#include "dialogs/dialog_engine.hpp"

namespace option_screens {

// 0 when a password was entered and verified (reading_password holds it); 1 when the
// dialog was cancelled or the verification failed three times. reading_password is set as
// soon as OK is pressed in the first step, so the caller must not use it after a 1.
int ask_password_option();

// 0 after OK (message_id = the typed text without outer blanks, possibly empty), 1 after
// Cancel (message_id = one blank) or Esc (message_id unchanged).
int ask_message_option();

// --- shared pieces ------------------------------------------------------------------------

// The window every option dialog uses: inside rows 5..12, columns 8..72, a separator at
// window row 7, the title on the top frame line at column 25, a prompt at row 2 and the
// entry caption at row 4. Returns the window handle.
int open_option_window(std::string_view title, std::string_view prompt, std::string_view caption);
// Buttons 1 "OK" (highlighted), 2 "Cancel", 3 "Help" on window row 8.
void open_option_buttons();

struct EntryRules {
    int max_length = 8;           // the entry ends by itself after this many characters
    bool stars = true;            // echo "*" instead of the character
    bool blanks_allowed = true;   // code 32 may be typed
};
// An option window's dialog on the engine: the entry (field 1, white on black at window row
// 4, column 21), the three buttons. Esc and F1 do nothing unless the caller sets esc_button
// or help_button, and a press leaves looks and focus to the press hook.
dialogs::Dialog option_dialog(const EntryRules& rules);

}  // namespace option_screens
