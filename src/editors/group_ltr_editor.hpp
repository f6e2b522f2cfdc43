#pragma once
// The group of an LTR trunking system: home repeater, the LTR IDs it sends and receives,
// the block decode range and the group type.
#include "editors/group_editors.hpp"

namespace editors {

int edit_ltr_group();

}  // namespace editors
