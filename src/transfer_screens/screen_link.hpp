#pragma once
// The screens' one open link: the port of the chosen COM port, opened by a Transfer
// command and closed when it ends, and the small screen pieces every transfer shares.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "radio_link/radio_link.hpp"

namespace transfer_screens {

// Opens the port of screens_state::state().com_port; on failure beeps, names the device and the
// reason in a box with "Cancel", restores the mouse pointer and returns false. When the
// device is missing, the box names the serial devices that are present, and says so when
// it is the one chosen in SetUp, Serial ports.
bool open_radio_link();
// Why the last open_radio_link failed, in one line as its box said it; empty after one that
// opened.
const std::string& open_failure_line();
void close_radio_link();  // safe to call when nothing is open
// The devices named then: this machine's; tests give a fake list (an empty function goes
// back to this machine's).
using PresentDevices = std::function<std::vector<std::string>()>;
void set_present_devices(PresentDevices lister);
bool radio_link_open();
radio_link::Link* current_link();  // nullptr when closed

// "COM port is unavailable", after a beep.
void report_no_port();

int prompt_monitor_button();

// Writes s on the progress row of the status window (the current window while Program
// or Read runs).
void show_status_progress(std::string_view s);
// True when Esc is waiting in the keyboard; takes the key.
bool escape_pressed();

}  // namespace transfer_screens
