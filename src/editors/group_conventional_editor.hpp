#pragma once
// The group of a conventional system: its FCC channel, simplex, the receive and transmit
// squelch tones (kept compatible with each other), tone lockout, squelch tail elimination
// and the ANI transmit sequence.
#include "editors/group_editors.hpp"

namespace editors {

int edit_conventional_group(int border_offset);

}  // namespace editors
