#pragma once
// The group of a Motorola trunking system: fleet, size code, unit, subfleet and failsoft
// channel, held to the fleet map of the size code.
#include <string>
#include <string_view>

#include "check/fleet_map.hpp"
#include "editors/group_editors.hpp"

namespace editors {

int edit_motorola_group(int border_offset);

// The fleet map rules the editor holds the group to.
using check::FleetPart;
using check::fleet_map_message;

}  // namespace editors
