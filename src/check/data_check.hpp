#pragma once
// The check that runs before the data are programmed into a radio: every trunked system
// needs a channel and every system a group that is not blank. It stops at the first fault
// and returns it; the fronts show it (the screens' boxes in check_screens/).
#include <string>
#include <string_view>

#include "data/programming_data.hpp"

namespace check {

// The first fault of the data: which system, and which of its fields is blank (its
// control channels, its repeater channels or its group). system is 0 when there is none.
enum class Fault { none, blank_motorola, blank_ltr, blank_group };
struct Finding {
    Fault fault = Fault::none;
    int system = 0;
};
Finding find_data_fault(const data::ProgrammingData& pd);

// The text of the message for a finding ('|' separates lines).
std::string fault_message(const Finding& finding);
// The finding in one line for a log or a terminal: "system 3: " and the message with its
// '|' line breaks as " / ". Empty when there is no fault.
std::string fault_line(const Finding& finding);

// A message box's text in one line for a log or a terminal: its '|' line breaks as " / ",
// with the breaks and blanks at its end dropped.
std::string one_line(std::string_view box_text);

}  // namespace check
