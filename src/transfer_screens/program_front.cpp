/*
 * Extends the screen front with answers remembered from one radio to the next, so that a run need
 * not ask the same thing again. What it cannot answer from memory goes to ScreenFront, whose
 * answer is then kept.
 */
#include "transfer_screens/program_front.hpp"

#include "screens_state/state.hpp"
#include "transfer_screens/read_protection.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

using radio_link::Operation;
using radio_link::Step;

radio_link::ProtectionChoice ProgramFront::protection(const std::string& flag) {
    if (reuse_protection_answer && answer_) {
        // The flag text is set even when nothing is asked, since it belongs to the radio at hand.
        protection_flag_text() = flag;
        return *answer_;
    }
    radio_link::ProtectionChoice choice = ScreenFront::protection(flag);
    if (reuse_protection_answer) answer_ = choice;
    if (choice.action == radio_link::ProtectionChoice::Action::set) password_ = choice.password;
    return choice;
}

radio_link::Clearance ProgramFront::clearance(const radio_link::ProtectionArea& area) {
    // A password set or cleared earlier opens an area it matches without a question.
    if (password_ && radio_link::password_matches(*password_, area)) {
        screens_state::state().reading_password = area.password;
        return radio_link::Clearance::cleared;
    }
    const radio_link::Clearance answer = ScreenFront::clearance(area);
    if (answer == radio_link::Clearance::cleared) password_ = area.password;
    return answer;
}

void ProgramFront::step_begins(Operation op, Step step) {
    // Returns early so that the base class does not show its own display for this step.
    if (op == Operation::verify && step == Step::blocks) {
        ui::show_status_window(text::verify_status_width, text::verify_status_title, "", text::status_escape);
        return;
    }
    ScreenFront::step_begins(op, step);
}

}  // namespace transfer_screens
