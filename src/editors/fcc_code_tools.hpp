#pragma once
// The FCC code tools on screen: the code check dialog (F4 in the channel fields) and the
// scrolling code pages.
#include <string>

namespace editors {

// Returns the code of the last valid frequency checked, as digits without blanks, or an
// empty text (nothing valid checked, or a border-offset frequency). A border-offset
// frequency warns unless border_offset (the system's setting) is on.
std::string check_fcc_code(int border_offset);

// Data, Display FCC code on monitor.
void show_fcc_code_pages();

}  // namespace editors
