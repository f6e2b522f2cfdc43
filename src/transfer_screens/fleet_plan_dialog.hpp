#pragma once
// Program fleet's "Fleet plan" step: a plan file of one row per radio, or a first unit
// number (and ANI code) to count up from, or neither; and how the next radio is taken up. Every value is held to the editors'
// rules here, before any radio is touched.
#include <optional>
#include <string>

#include "data/programming_data.hpp"
#include "fleet/plan.hpp"

namespace transfer_screens {

struct FleetPlanChoice {
    std::string plan_file;  // empty: no plan
    fleet::Plan plan;
    fleet::Counting counting;
    // "Next radio: When changed": each radio is programmed when it answers on the cable,
    // with no key between radios; else ("On a key") Next or Done after each radio.
    bool hands_free = false;
    bool neither() const { return plan_file.empty() && !counting.active(); }
};

// False when the dealer cancelled (Cancel, Esc). Enter on the step as it opens, with
// nothing filled in, is "neither": every radio gets the data as loaded.
bool ask_fleet_plan(const data::ProgrammingData& d, FleetPlanChoice& out);

inline constexpr std::string_view fleet_plan_title = "FLEET PLAN";

}  // namespace transfer_screens
