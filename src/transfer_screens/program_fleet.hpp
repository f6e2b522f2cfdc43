#pragma once
// Transfer, Program fleet: the Fleet plan step, then one Program per radio, each with the
// same job, checks and boxes as Program (F6), its records and its own identity, until the
// dealer chooses Done (or Esc) in the box shown after each radio; or, hands-free, each radio
// as it answers on the cable until Done, Esc or three failures in a row. That box alone says
// a radio was programmed: F6's success box is not shown in a fleet.
#include <string>
#include <string_view>
#include <vector>

#include "fleet/plan.hpp"
#include "jobs/watch.hpp"
#include "radio_link/passes.hpp"

namespace transfer_screens {

// The shell has made the refusals and the data check of Program already.
void program_fleet();

// The probes' waits of the hands-free run ("Next radio: When changed"); tests shorten them.
jobs::ProbeTiming& hands_free_timing();

// Whether a radio's identity is used up by its Program: it was programmed (also when it
// holds other data after), or a block was sent to it before it failed. Only a radio that
// got nothing written passes its identity on to the next radio.
bool identity_used(radio_link::PassOutcome outcome, bool blocks_sent);

// The first line of the box after a radio: "Radio 3 programmed: U4A7C01, ANI 7001" ("programmed,
// not verified" when its verify did not finish), with the identity it keeps when it got one. A
// radio that did not answer is named by what was heard instead: silence, a garbled answer, no
// echo.
std::string fleet_outcome_line(int radio, radio_link::PassOutcome outcome, const std::string& serial,
                               bool unverified = false,
                               radio_link::AnswerFault fault = radio_link::AnswerFault::silence,
                               const std::string& identity = {});

}  // namespace transfer_screens
