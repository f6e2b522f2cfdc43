#include "jobs/result.hpp"

#include "data/fixed_text.hpp"

namespace jobs {

std::string_view word(Outcome o) {
    switch (o) {
    case Outcome::programmed: return "programmed";
    case Outcome::read: return "read";
    case Outcome::verified: return "verified";
    case Outcome::differs: return "differs";
    case Outcome::failed: return "failed";
    case Outcome::interrupted: return "interrupted";
    case Outcome::refused: return "refused";
    }
    return "failed";
}

std::string_view word(Verified v) {
    switch (v) {
    // Empty, so log_program swaps not_asked for no before it asks for the word.
    case Verified::not_asked: return "";
    case Verified::yes: return "yes";
    case Verified::no: return "no";
    case Verified::differs: return "differs";
    }
    return "";
}

Outcome ended_by(radio_link::PassOutcome o) {
    using radio_link::PassOutcome;
    switch (o) {
    case PassOutcome::interrupted: return Outcome::interrupted;
    // Nothing went wrong on the cable: the radio is not one to write, or not without its
    // password. Trying again changes nothing.
    case PassOutcome::another_model:
    case PassOutcome::refused:
    case PassOutcome::wrong_password: return Outcome::refused;
    case PassOutcome::differs: return Outcome::differs;
    case PassOutcome::done:
    case PassOutcome::no_answer:
    case PassOutcome::not_acknowledged: break;
    }
    return Outcome::failed;
}

std::string_view protection_word(const Result& r) {
    using Action = radio_link::ProtectionChoice::Action;
    if (!r.protection_miss || r.protection_chosen == Action::keep) return {};
    return r.protection_chosen == Action::set ? "not set" : "not cleared";
}

std::string protection_words(const Result& r) {
    if (protection_word(r).empty()) return {};
    const radio_link::ProtectionMiss& m = *r.protection_miss;
    // An unanswered flag read leaves it open whether the radio was protected.
    const bool was_protected = r.protection_flag.empty() || r.protection_flag == "AA";
    std::string left;
    if (r.protection_chosen == radio_link::ProtectionChoice::Action::set) {
        // The flag goes last: before it, the radio is as it was, its password perhaps partly new.
        if (m.flag_confirmed) left = "the radio is protected, but did not answer after it";
        else if (m.flag_sent) left = "the radio may not be protected";
        else if (was_protected) left = "the radio may still hold its old protection, its password partly rewritten";
        else left = "the radio is not protected";
    } else {
        // The flag goes first: once it was taken, the radio is no longer protected.
        if (m.flag_confirmed || !was_protected) left = "the radio is not protected";
        else left = "the radio may still be protected";
    }
    return "the protection area was not written (" + std::string(radio_link::outcome_text(m.failure.outcome, m.failure.fault)) +
           " at " + radio_link::address_text(m.failure.address) + "): " + left;
}

std::string radio_message(const radio_link::ProtectionArea& area) {
    std::string out(data::trim_blanks(area.message));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return out;
}

}  // namespace jobs
