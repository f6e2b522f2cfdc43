#pragma once
// The group of a Motorola trunking system: fleet, size code, unit, subfleet and failsoft
// channel, held to the fleet map of the size code.
#include <string>
#include <string_view>

#include "editors/group_editors.hpp"

namespace editors {

int edit_motorola_group();

// The fleet map: which fleet, unit and subfleet digits a size code (1..14) permits.
enum class FleetPart { fleet, unit, subfleet };
// The message box text for a hex text (blanks trimmed) that breaks the rule of the size
// code for that part; empty when the text keeps it, when it is empty, or for a size code
// without a rule (0, or one a damaged file brought).
std::string fleet_map_message(int size_code, FleetPart part, std::string_view text);

}  // namespace editors
