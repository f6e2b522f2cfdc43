/*
 * Shows a transfer on the screens while it runs: the callbacks of the job and the link become a
 * status window, a progress row, boxes and questions, and the button numbers become answers to go
 * on or give up. The blocks step opens the window, each request and answer writes or wipes the
 * progress row, and the end of the step closes it. Failed resets and writes get their boxes as the
 * answer comes in, so the retry question and the final report don't explain them again. The last
 * failure is shared by all fronts, and the lockout and flag text belong to the protection
 * questions.
 */
#include "transfer_screens/screen_front.hpp"

#include "check/data_check.hpp"
#include "transfer_screens/read_protection.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

namespace {

using radio_link::Operation;
using radio_link::AnswerOutcome;
using radio_link::Request;
using radio_link::Step;

int show(const text::Box& box, std::string_view message, std::string_view b1, std::string_view b2 = {}) {
    return ui::message_box(ui::print_centred, message, box.row1, box.col1, box.row2, box.col2, b1, b2);
}

// Resets and block writes of Program and of the identity check: their failures are
// reported as Program's.
bool program_variant(Request r) {
    return r == Request::identity_reset || r == Request::reset || r == Request::block_write;
}
// Writing the protection has its own failure box, with Cancel, in place of Program's.
bool password_variant(Request r) { return r == Request::protection_reset || r == Request::protection_write; }

// An answer wipes the progress text of the status window, when one is open.
void wipe_progress() {
    if (ui::current_window() == 0) return;
    show_status_progress(std::string(text::status_progress_wipe, ' '));
}

void report_cannot_program() {
    ui::beep();
    show(text::cannot_program_box, text::cannot_program, text::button_ok);
}

// There is no default case, so a compiler that warns about switches can point out a new outcome;
// the last return is for a value that no case covers.
std::string transfer_reason(radio_link::PassOutcome o, radio_link::AnswerFault fault) {
    using radio_link::PassOutcome;
    switch (o) {
    case PassOutcome::done: return {};
    case PassOutcome::differs: return "verify found differences";
    case PassOutcome::another_model: return check::one_line(text::not_this_radio);
    case PassOutcome::not_acknowledged: return std::string(text::not_acknowledged);
    case PassOutcome::no_answer:
        return check::one_line(text::cannot_program) + " (" + std::string(radio_link::outcome_text(o, fault)) + ")";
    case PassOutcome::interrupted: return "interrupted";
    case PassOutcome::refused: return "protected against reading";
    case PassOutcome::wrong_password: return "wrong password";
    }
    return {};
}

}  // namespace

// Filled by ScreenFront::retry and emptied when a Program or Read starts, so it has a value only
// once a retry question has been asked.
std::optional<radio_link::Failure>& last_failure() {
    static std::optional<radio_link::Failure> failure;
    return failure;
}

bool ScreenFront::interrupted() { return escape_pressed(); }

bool ScreenFront::reading_locked() { return read_lockout() != 0; }

std::string ScreenFront::reason(const jobs::Result& r) {
    // Another radio answered: the core's words name it.
    if (!r.other_radio.empty()) return default_reason(r);
    switch (r.stage) {
    // No stage broke, so the only thing left to explain is a difference found by the verify;
    // otherwise the reason is empty.
    case jobs::Stage::none:
        return r.verified == jobs::Verified::differs || r.outcome == jobs::Outcome::differs
                   ? transfer_reason(radio_link::PassOutcome::differs, r.fault)
                   : std::string();
    case jobs::Stage::backup:
        // '|' breaks lines in the box texts, and only the first line is wanted here: "A|B" gives
        // "A". Without a '|', find returns npos and substr takes the whole text.
        return std::string(text::no_backup.substr(0, text::no_backup.find('|'))) + " (" +
               std::string(radio_link::outcome_text(r.transfer, r.fault)) + ")";
    case jobs::Stage::serial:
    case jobs::Stage::transfer: return transfer_reason(r.transfer, r.fault);
    case jobs::Stage::verify:
        return "verify did not finish (" + std::string(radio_link::outcome_text(r.transfer, r.fault)) + ")";
    default: return default_reason(r);
    }
}

void ScreenFront::step_begins(Operation op, Step step) {
    // Other steps, such as the serial number read, run without a status window.
    if (step != Step::blocks) return;
    if (op == Operation::program)
        ui::show_status_window(text::program_status_width, text::program_status_title, "", text::status_escape);
    else
        ui::show_status_window(text::read_status_width, text::read_status_title, "", text::status_escape);
}

void ScreenFront::step_ends(Operation, Step step) {
    // Has to be the same test as in step_begins, so that a window is closed only for the step that
    // opened one.
    if (step != Step::blocks) return;
    ui::close_status_window();
    ui::beep();
}

void ScreenFront::sending(const radio_link::Exchange& e) {
    if (e.request == Request::block_write) {
        // Blocks with an index below program_head_blocks first blank the row over the whole window
        // width; later ones write straight over what is there.
        if (e.index < text::program_head_blocks) show_status_progress(std::string(text::program_status_width, ' '));
        show_status_progress(text::program_progress);
    } else if (e.request == Request::block_read) {
        show_status_progress(text::read_progress);
    }
}

void ScreenFront::answered(const radio_link::Exchange& e, const radio_link::Answer& r) {
    if (e.request == Request::block_read) {
        show_status_progress(std::string(text::read_progress_wipe, ' '));
        return;
    }
    if (program_variant(e.request)) {
        // Only a real reply from the radio, good or refusing, wipes the progress text; after Esc
        // or silence it stays.
        if (r.outcome == AnswerOutcome::ok || r.outcome == AnswerOutcome::nak) wipe_progress();
        // Esc gets no box here, because the retry question follows up an interruption.
        if (r.outcome == AnswerOutcome::ok || r.outcome == AnswerOutcome::escape) return;
        // A nak gets two boxes, first that the radio did not acknowledge and then the general one
        // below; other failures get the general one alone.
        if (r.outcome == AnswerOutcome::nak) {
            ui::beep();
            show(text::not_acknowledged_box, text::not_acknowledged, text::button_ok);
        }
        report_cannot_program();
        return;
    }
    // Nak has its own text; whatever else is neither ok nor Esc is told as a timeout.
    if (password_variant(e.request) && r.outcome != AnswerOutcome::ok && r.outcome != AnswerOutcome::escape) {
        ui::beep();
        show(text::password_failure_box, r.outcome == AnswerOutcome::nak ? text::password_nak : text::password_timeout,
             text::button_cancel);
    }
}

bool ScreenFront::retry_identity(Operation) {
    ui::beep();
    // Only "No" reads again; "Yes" (or closing the box) gives up.
    return show(text::communication_failed_box, text::communication_failed, text::button_yes, text::button_no) == 2;
}

radio_link::ProtectionChoice ScreenFront::protection(const std::string& flag) {
    // Stored before the question, because an answer that clears the protection sets this text to
    // "FF"; storing it afterwards would bring the old flag back.
    protection_flag_text() = flag;
    return flag == "AA" ? ask_password_acknowledgement() : ask_password_inquiry();
}

radio_link::Clearance ScreenFront::clearance(const radio_link::ProtectionArea& area) {
    return ask_password_clearance(area);
}

bool ScreenFront::retry(Operation op, const radio_link::Failure& failure) {
    // Recorded before the box opens, so it is there whatever the user answers.
    last_failure() = failure;
    // Program asks the same question for every failure. In all the questions here button 2 goes
    // on, so closing a box or pressing button 1 gives up.
    if (op == Operation::program)
        return show(text::program_outcome_box, text::abort_programming, text::button_yes, text::button_no) == 2;
    // The question after a failed pass: 2 ("Retry" or "No") reads everything again.
    if (failure.outcome != radio_link::PassOutcome::interrupted)
        return show(text::read_failed_box, text::read_failed, text::button_cancel, text::button_retry) == 2;
    // Only an interrupted read gets here; the request it was in decides between the wording for
    // the serial number and the one for the blocks.
    const auto question = failure.request == Request::serial_read ? text::abort_reading : text::abort_saving;
    return show(text::read_abort_box, question, text::button_yes, text::button_no) == 2;
}

void ScreenFront::report_end(Operation op, radio_link::PassOutcome outcome) {
    using radio_link::PassOutcome;
    if (outcome == PassOutcome::another_model) {
        ui::beep();
        show(text::not_this_radio_box, text::not_this_radio, text::button_cancel);
        return;
    }
    // Other failures were boxed on the way. Of the finished operations only Program and Read have
    // a success box; any other ends silently.
    if (outcome != PassOutcome::done) return;
    if (op == Operation::program) show(text::program_outcome_box, text::programmed, text::button_ok);
    else if (op == Operation::read) show(text::read_success_box, text::read_success, text::button_ok);
}

}  // namespace transfer_screens
