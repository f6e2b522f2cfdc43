#pragma once
// The FCC code tools on screen: the code check dialog (F4 in the channel fields) and the
// scrolling code pages.
#include <string>

namespace print {

// Returns the code of the last valid frequency checked, as digits without blanks, or an
// empty text (nothing valid checked, or a border-offset frequency).
std::string check_fcc_code();

// Data, Display FCC code on monitor.
void show_fcc_code_pages();

// The line of channel index n: code (3 digits), receive and transmit frequency.
std::string fcc_channel_line(int index);

}  // namespace print
