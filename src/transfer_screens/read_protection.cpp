/*
 * Asks the reading-protection questions for Program and checks the password for Read, turning the
 * buttons pressed into a ProtectionChoice or a Clearance. Program starts at the acknowledgement or
 * at the inquiry, and YES to the first leads into the second; Read starts at the clearance window.
 * Besides the returned value, the answers stay in the screens' state (password and message) and in
 * one ProtectionState, whose lockout holds until reset_protection_state.
 */
#include "transfer_screens/read_protection.hpp"

#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "radio_link/protection_area.hpp"
#include "option_screens/option_dialogs.hpp"
#include "transfer_screens/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

namespace {

// A fresh one has an empty flag text and no lockout, which is what reset_protection_state assigns.
struct ProtectionState {
    std::string flag_text;
    int lockout = 0;
};
ProtectionState& protection() {
    static ProtectionState s;
    return s;
}

// Returns the number of the button, 1 for YES. The callers test for 1 only, so any other return
// counts as NO.
int question(std::string_view text) {
    const auto& b = text::protection_question_box;
    return ui::message_box(ui::print_newline, text, b.row1, b.col1, b.row2, b.col2, text::button_yes_caps,
                           text::button_no_caps);
}

int box(std::string_view message, const text::Box& b, std::string_view button) {
    return ui::message_box(ui::print_centred, message, b.row1, b.col1, b.row2, b.col2, button);
}

radio_link::ProtectionChoice update_password_protection() {
    using Action = radio_link::ProtectionChoice::Action;
    auto& st = screens_state::state();
    if (option_screens::ask_password_option() > 0) {
        ui::beep();
        box(text::no_update, text::no_update_box, text::button_ok);
        return {Action::keep, {}, {}};
    }
    // The dialogs hand their results over in the screens' state, so each value is copied only
    // after its own dialog has run: the password here, the message below.
    radio_link::ProtectionChoice choice{Action::set, st.reading_password, {}};
    option_screens::ask_message_option();
    choice.message = st.message_id;
    return choice;
}

radio_link::ProtectionChoice clear_password_protection() {
    auto& st = screens_state::state();
    // "FF" is not "AA", so from here on the screens' copy of the flag no longer says protected.
    // The choice itself carries no password or message.
    protection_flag_text() = "FF";
    st.message_id = "FF";
    st.reading_password = "FF";
    return {radio_link::ProtectionChoice::Action::clear, {}, {}};
}

}  // namespace

std::string& protection_flag_text() { return protection().flag_text; }
int& read_lockout() { return protection().lockout; }
void reset_protection_state() { protection() = ProtectionState{}; }

radio_link::ProtectionChoice ask_password_acknowledgement() {
    if (question(text::acknowledgement) == 1) return ask_password_inquiry();
    return {radio_link::ProtectionChoice::Action::keep, {}, {}};
}

radio_link::ProtectionChoice ask_password_inquiry() {
    if (question(text::inquiry) == 1) return update_password_protection();
    return clear_password_protection();
}

radio_link::Clearance ask_password_clearance(const radio_link::ProtectionArea& area) {
    auto& st = screens_state::state();
    st.reading_password = area.password;
    st.message_id = area.message;

    const int handle = option_screens::open_option_window(text::clearance_title, text::clearance_prompt,
                                                   text::clearance_caption);
    dialogs::print_at(text::clearance_message_row, text::clearance_message_col, st.message_id);

    int tries = 0;
    // Cancel only has to end the dialog: the result changes on a right password or on the third
    // wrong one.
    auto result = radio_link::Clearance::cancelled;
    std::string typed;
    dialogs::Dialog d = option_screens::option_dialog(
        {.max_length = radio_link::protection::password_length, .stars = true, .blanks_allowed = false});
    d.esc_button = 2;  // on the buttons: as Cancel
    // Both handlers hold references to d, tries, typed and result, so the dialog has to finish
    // inside this function.
    d.key = [&](int event) {
        // Only Tab from the last button leads back into the entry, not a click on it.
        if (event == ui::ev_field) return true;
        if (d.focus_field == 1 && (event == ui::ev_enter || event == ui::ev_tab || event == ui::ev_esc)) {
            // Taken before the field is blanked below, because the button handler compares this
            // copy and not the field.
            typed = dialogs::field_text(d, 1);
            // Tab and Esc keep what was typed but take the stars off the screen.
            if (event != ui::ev_enter) ui::set_edit_field_text(d.field(1).handle, "");
        }
        return false;  // the engine ends the entry
    };
    d.press = [&](int b) {
        d.focus_button = b;
        if (b == 2) {
            d.done = true;
            return;
        }
        if (b == 3) {
            const auto& hb = text::clearance_help_box;
            ui::message_box(ui::print_newline, text::clearance_help, hb.row1, hb.col1, hb.row2, hb.col2,
                            text::button_ok);
            return;
        }
        // Clearing the copy makes each entry good for one check; the next one needs a new entry
        // from the field.
        const std::string typed_password = std::string(data::trim_blanks(typed));
        typed.clear();
        if (radio_link::password_matches(typed_password, area)) {
            result = radio_link::Clearance::cleared;
            d.done = true;
            return;
        }
        ui::beep();
        // Counts the wrong passwords already answered with Retry: the first finds 0, the second 1,
        // and the third finds 2 and falls through to the lockout.
        if (tries < 2) {
            box(text::wrong_password, text::wrong_password_box, text::button_retry);
            ++tries;
            dialogs::focus_to(d, 1);  // a fresh entry
            return;
        }
        // Kept outside this window's locals, so that ScreenFront::reading_locked and the next Read
        // still see it once the window is closed.
        read_lockout() = 1;
        box(text::locked_out, text::locked_out_box, text::button_cancel);
        result = radio_link::Clearance::wrong_password;
        d.done = true;
    };
    dialogs::run_dialog(d);
    ui::close_window(handle);
    return result;
}

}  // namespace transfer_screens
