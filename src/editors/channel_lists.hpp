#pragma once
// The FCC channel lists of the current system: the Motorola control channels (1..10) and
// the LTR repeater channels (1..20) with their Network marks. OK writes the lists into the
// system; Cancel and Esc drop them. border_offset: the system's setting, as its editor
// holds it, for the FCC code check (F4).
#include <string>

namespace editors {

void edit_control_channels(int border_offset);
void edit_repeater_channels(int border_offset);

// A channel code as the lists show it: blank for 0, else three digits with leading zeros.
std::string channel_code_text(int code);

}  // namespace editors
