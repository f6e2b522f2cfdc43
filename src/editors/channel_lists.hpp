#pragma once
// The FCC channel lists of the current system: the Motorola control channels (1..10) and
// the LTR repeater channels (1..20) with their Network marks. OK writes the lists into the
// system; Cancel and Esc drop them.
#include <string>

namespace editors {

void edit_control_channels();
void edit_repeater_channels();

// A channel code as the lists show it: blank for 0, else three digits with leading zeros.
std::string channel_code_text(int code);

}  // namespace editors
