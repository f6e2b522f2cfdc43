#pragma once
// The screens' front of the jobs and the link's transfers: the status window, the progress
// row, the failure boxes and the questions, as the screens have always shown them.
#include <optional>
#include <string>

#include "jobs/job.hpp"
#include "radio_link/passes.hpp"

namespace transfer_screens {

class ScreenFront : public jobs::JobFront {
public:
    // Three wrong passwords lock reading out for the run, a backup's reading too.
    bool reading_locked() override;
    // The log's reason in the words of the box that told it; an unanswered request also
    // says what was heard instead, which the box does not.
    std::string reason(const jobs::Result& r) override;

    // Esc, taken from the keyboard.
    bool interrupted() override;
    // The blocks step runs in the status window; it closes with a beep.
    void step_begins(radio_link::Operation op, radio_link::Step step) override;
    void step_ends(radio_link::Operation op, radio_link::Step step) override;
    // The progress row, and the boxes of a failed reset or write.
    void sending(const radio_link::Exchange& e) override;
    void answered(const radio_link::Exchange& e, const radio_link::Answer& r) override;

    // "Communication failed|Abort programming process": "No" reads again.
    bool retry_identity(radio_link::Operation op) override;
    // The acknowledgement or inquiry question, and the password and message dialogs.
    radio_link::ProtectionChoice protection(const std::string& flag) override;
    // The clearance window.
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override;
    // "Abort programming process", "Communication failed" (Retry), "Abort reading /
    // saving process".
    bool retry(radio_link::Operation op, const radio_link::Failure& failure) override;

    // The box of how a transfer ended: success, or another model; nothing for the others
    // (their boxes were shown on the way).
    void report_end(radio_link::Operation op, radio_link::PassOutcome outcome);
};

// The failure the last Program or Read asked its retry question about; reset when one
// starts.
std::optional<radio_link::Failure>& last_failure();

}  // namespace transfer_screens
