#pragma once
// Reading protection on the screens: the questions Program asks before it writes the
// password area, the password clearance Read needs on a protected radio, and the copies of
// the protection state the screens keep for the run.
#include <string>

#include "radio_link/passes.hpp"

namespace transfer_screens {

// The two digits last read from the protection flag; "AA" means protected.
std::string& protection_flag_text();
// Set after the third wrong password; Read then does nothing for the rest of the run.
int& read_lockout();
// Tests: back to the state of a fresh start.
void reset_protection_state();

// Program, flag "AA": asks whether to update the protection; YES goes on to the inquiry,
// NO keeps the radio's password.
radio_link::ProtectionChoice ask_password_acknowledgement();
// Program, flag not "AA" (or YES above): YES sets a new password (after the password and
// message dialogs; keep when the password dialog is cancelled), anything else clears it.
radio_link::ProtectionChoice ask_password_inquiry();

// Read: the clearance window on a protected radio, with three tries; the third wrong
// one locks Read out.
radio_link::Clearance ask_password_clearance(const radio_link::ProtectionArea& area);

}  // namespace transfer_screens
