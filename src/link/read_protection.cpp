/*
 * Sets, clears and checks the read protection stored in the radio, one byte at a time over the
 * open link. The two questions lead either to writing a password, a message and the flag, or to
 * overwriting all of them with FF. Each byte written is preceded by an acknowledged reset, and the
 * first failure abandons the rest. Before a read, the clearance check fetches the stored password
 * and compares it on this side with what the user types. The password and message pass through the
 * shared program state, while the lockout and flag text live in a static of their own.
 */
#include "link/read_protection.hpp"

#include <cstdio>
#include <string_view>

#include "data/state.hpp"
#include "dialogs/dialog_helpers.hpp"
#include "link/radio_link.hpp"
#include "options/option_dialogs.hpp"
#include "ui/toolkit.hpp"

namespace radio_link {

namespace {

// The three fields adjoin: 8 + 1 + 23 = 32 bytes, 07C0 to 07DF. protection_area.hpp holds the same
// values for the emulated radio, so a change must be made in both.
constexpr int password_address = 0x07C0;
constexpr int flag_address = 0x07C8;
constexpr int message_address = 0x07C9;
constexpr int password_length = 8;
constexpr int message_length = 23;

namespace text {
constexpr const char* acknowledgement =
    "             PASSWORD ACKNOWLDGEMENT          |"
    "    _____________________________________________|"
    "    Would you like to update password protection? |";
constexpr const char* inquiry =
    "                  PASSWORD INQUIRY          |"
    "         ___________________________________|"
    "         Would you like password protection?|";
constexpr const char* no_update = "No update to previous password protection|";
constexpr const char* clearance_title = "PASSWORD CLEARENCE";
constexpr const char* clearance_prompt = "What's your PASSWORD? :";
constexpr const char* clearance_caption = "Enter PASSWORD:";
constexpr const char* wrong_password = "You have entered wrong PASSWORD.|Please try again.|";
constexpr const char* locked_out = "Cancel: Verify did not match password|";
constexpr const char* clearance_help =
    "             --- HELP ----      |"
    "         Verify PassWord for identifcation  |"
    " OK     : Accepts PassWord input|"
    " Cancel : Cancel PassWord process.|"
    " Help   : Display this help file.|"
    " Note   :  1. Only up to 8 characters any valid |"
    "            characters are allowed for password.|"
    "            2. No blanks in the password. |";
}  // namespace text

struct ProtectionState {
    std::string flag_text;
    int lockout = 0;
};
ProtectionState& protection() {
    static ProtectionState s;
    return s;
}

std::string byte_digits(unsigned value) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFFu);
    return buf;
}

// Also cuts: "ABC" gets five blanks at width 8, and a longer text loses its end. The write loops
// rely on exactly this length.
std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// One reset and one byte write; false when the radio was lost (its message is shown).
bool write_pair(int address, unsigned value) {
    // The byte is written only after the radio has acknowledged the reset.
    if (!send_reset(AckVariant::password)) return false;
    return write_radio_byte(address_text(address), byte_digits(value));
}

// The character a byte of the password area holds; a missing or damaged answer reads as
// a blank.
char area_char(std::string_view digits) {
    // The check also keeps std::stoi from throwing on an empty answer. "41" gives 'A'.
    if (!is_hex_digits(digits, 2)) return ' ';
    return static_cast<char>(std::stoi(std::string(digits), nullptr, 16));
}

// One request per byte. The result always has length characters, since a failed read still adds a
// blank.
std::string read_area_text(int address, int length) {
    std::string s;
    for (int k = 0; k < length; ++k) s.push_back(area_char(short_read_radio_byte(address_text(address + k))));
    return s;
}

}  // namespace

std::string& protection_flag_text() { return protection().flag_text; }
int& read_lockout() { return protection().lockout; }
void reset_protection_state() { protection() = ProtectionState{}; }

// Anything but YES leaves the radio's protection as it is.
void ask_password_acknowledgement() {
    if (ui::message_box(ui::print_newline, text::acknowledgement, 8, 15, 14, 65, "YES", "NO") == 1)
        ask_password_inquiry();
}

// Here the other answer is not neutral: any result but YES clears the protection in the radio.
void ask_password_inquiry() {
    if (ui::message_box(ui::print_newline, text::inquiry, 8, 15, 14, 65, "YES", "NO") == 1)
        update_password_protection();
    else
        clear_password_protection();
}

void update_password_protection() {
    auto& st = data::state();
    // A result above 0 ends the update before anything is written to the radio.
    if (options::ask_password_option() > 0) {
        ui::beep();
        ui::message_box(ui::print_centred, text::no_update, 9, 28, 12, 78, "OK");
        return;
    }
    // Copied and padded to all 8 bytes, so a short new password leaves no characters of a longer
    // old one behind.
    const std::string password = padded(st.reading_password, password_length);
    options::ask_message_option();
    const std::string message = padded(st.message_id, message_length);

    // The flag goes last: a radio lost halfway is never left protected by a password that
    // was only partly written.
    for (int k = 0; k < password_length; ++k)
        if (!write_pair(password_address + k, static_cast<unsigned char>(password[k]))) return;
    for (int k = 0; k < message_length; ++k)
        if (!write_pair(message_address + k, static_cast<unsigned char>(message[k]))) return;
    // The value ask_password_clearance looks for, as "AA", to decide that the radio is protected.
    if (!write_pair(flag_address, 0xAA)) return;
    // Ends the series with a reset of its own. Its result is not used, because every byte is
    // already acknowledged and a failure shows its own message.
    send_reset(AckVariant::password);
}

void clear_password_protection() {
    auto& st = data::state();
    // The program's own copies change before the radio is written, so they read "FF" even when a
    // write below fails.
    protection_flag_text() = "FF";
    st.message_id = "FF";
    st.reading_password = "FF";
    // The flag goes first, so the radio is unprotected before its password is wiped.
    if (!write_pair(flag_address, 0xFF)) return;
    for (int k = 0; k < password_length; ++k)
        if (!write_pair(password_address + k, 0xFF)) return;
    for (int k = 0; k < message_length; ++k)
        if (!write_pair(message_address + k, 0xFF)) return;
    send_reset(AckVariant::password);
}

// Returns 0 when reading may go on, because the flag is not set or the right password was typed,
// and 1 when the user cancelled or was locked out.
int ask_password_clearance() {
    auto& st = data::state();
    // Emptied first, so that an unprotected radio does not leave the texts of an earlier one in
    // the state.
    st.reading_password.clear();
    st.message_id.clear();

    if (short_read_radio_byte(address_text(flag_address)) != "AA") return 0;
    // Trailing blanks are only padding and are taken off, so a stored "ABC" followed by five
    // blanks matches a typed "ABC".
    std::string password = read_area_text(password_address, password_length);
    while (!password.empty() && password.back() == ' ') password.pop_back();
    st.reading_password = password;
    st.message_id = read_area_text(message_address, message_length);

    const int handle = options::open_option_window(text::clearance_title, text::clearance_prompt,
                                                   text::clearance_caption);
    // Shows the stored message beside the prompt, before anything is typed.
    dialogs::print_at(6, 23, st.message_id);
    options::open_option_buttons();

    const options::EntryRules rules{password_length, true, false, true, 10};
    int tries = 0;
    int focus_button = 1;
    // Starts as refused; only a matching password changes it, so every other way out of the loop
    // returns 1.
    int result = 1;
    std::string typed = options::run_entry(rules, focus_button);
    for (;;) {
        const auto action = options::run_button_row(focus_button, true);
        if (action == options::ButtonAction::cancel || action == options::ButtonAction::esc) break;
        if (action == options::ButtonAction::back_to_entry) {
            typed = options::run_entry(rules, focus_button);
            continue;
        }
        if (action == options::ButtonAction::help) {
            ui::message_box(ui::print_newline, text::clearance_help, 5, 28, 20, 75, "OK");
            continue;
        }
        std::string typed_password = dialogs::trim(typed);
        // Does not carry a rejected entry over to the next attempt.
        typed.clear();
        if (typed_password == st.reading_password) {
            result = 0;
            break;
        }
        ui::beep();
        // Two wrong entries offer Retry (tries 0 and 1); the third finds tries at 2 and locks out.
        // Help and going back to the entry do not count as tries.
        if (tries < 2) {
            ui::message_box(ui::print_centred, text::wrong_password, 9, 20, 13, 73, "Retry");
            ++tries;
            typed = options::run_entry(rules, focus_button);
            continue;
        }
        // Outlives this dialog, so callers can tell a lockout from a plain cancel, which also
        // returns 1. reset_protection_state sets it back to 0.
        read_lockout() = 1;
        ui::message_box(ui::print_centred, text::locked_out, 9, 28, 12, 78, "Cancel");
        break;
    }
    // Every way out of the loop comes through here, so the window is always closed.
    ui::close_window(handle);
    return result;
}

}  // namespace radio_link
