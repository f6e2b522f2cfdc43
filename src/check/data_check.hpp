#pragma once
// The check that runs before the data are programmed into a radio: every trunked system
// needs a channel and every system a group that is not blank. It stops at the first fault,
// tells the user and points current_system at the faulty system.
#include <cstdint>
#include <string>

#include "data/records.hpp"

namespace check {

// 0 before the check, 1 when it found a fault. The caller clears it before check_data.
extern int16_t check_failed;

// Runs the check with its status window and message. Returns true when a fault was found
// (check_failed is then 1 and current_system the faulty system).
bool check_data();

// The fault the check would report, without any screen: 0 when none, else the faulty
// system's number; fault tells which message applies.
enum class Fault { none, blank_motorola, blank_ltr, blank_group };
struct Finding {
    Fault fault = Fault::none;
    int system = 0;
};
Finding find_data_fault();
// The same on given data: no screen, no run-wide state.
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
