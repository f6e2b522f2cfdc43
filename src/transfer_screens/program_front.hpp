#pragma once
// The screens' front for a Program with its records: the backup read before it, the
// verify after it, and, in a fleet, the answers of the first radio given to the next.
#include <optional>
#include <string>

#include "transfer_screens/screen_front.hpp"

namespace transfer_screens {

class ProgramFront : public ScreenFront {
public:
    // Fleet: the protection question is asked for the first radio only; its answer goes to
    // every radio of the run.
    bool reuse_protection_answer = false;

    // The inquiry's answer; a new password is remembered for the clearance of the verify.
    radio_link::ProtectionChoice protection(const std::string& flag) override;
    // A password this run has given or been given clears a radio that has it without a
    // question; a radio that refuses it gets the clearance window.
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override;
    // The verify runs in a status window of its own.
    void step_begins(radio_link::Operation op, radio_link::Step step) override;

    const std::optional<std::string>& known_password() const { return password_; }

private:
    std::optional<radio_link::ProtectionChoice> answer_;
    std::optional<std::string> password_;
};

}  // namespace transfer_screens
