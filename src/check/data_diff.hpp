#pragma once
// Field-by-field differences of two sets of programming data, each field named as the
// editors and the printout name it and its values written as the editors show them:
//   System 2 (LTR TRUNK.), Repeater 4: FCC code 612 -> 613
//   Common data: Alert Tone ENABLE -> DISABLE
// Only what the data mean is compared: the systems in use and, of each, the fields its
// kind uses. Slots above the systems in use and fields a kind does not use carry nothing.
#include <string>
#include <vector>

#include "check/fields.hpp"
#include "data/programming_data.hpp"

namespace check {

struct Difference {
    std::string place;   // "Common data", "System 2 (LTR TRUNK.)", "System 2 (LTR TRUNK.), Group"
    std::string field;   // "Alert Tone", "FCC code"
    std::string before;  // the value in the first data set
    std::string after;   // and in the second

    bool operator==(const Difference&) const = default;
};

std::vector<Difference> diff_data(const data::ProgrammingData& a, const data::ProgrammingData& b);

// "place: field before -> after"
std::string difference_line(const Difference& d);


}  // namespace check
