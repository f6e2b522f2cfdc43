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

std::string radio_message(const radio_link::ProtectionArea& area) {
    std::string out(data::trim_blanks(area.message));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return out;
}

}  // namespace jobs
