#pragma once
// The identity of a radio back from the words describe() gave it, as the programming log
// keeps them.
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"
#include "fleet/plan.hpp"

namespace fleet {

// The identities of d whose describe() is text: one when the words name every system,
// several when "unit 101" leaves open which of d's Motorola systems got it (all of them,
// as a unit_number column or counting gives it, or one alone). An empty text is the empty
// identity; words describe() never gives are none.
std::vector<Identity> identities_described(std::string_view text, const data::ProgrammingData& d);

}  // namespace fleet
