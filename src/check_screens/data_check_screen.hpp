#pragma once
// The data check as the screens run it before Program: its status window, and the
// check's message box for the first fault found.

namespace check_screens {

// Checks the run's data. On a fault: a beep, the message box (OK), and current_system
// points at the faulty system. True when a fault was found and shown.
bool check_data();

}  // namespace check_screens
