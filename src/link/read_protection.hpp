#pragma once
// Reading protection of a radio: the questions Program asks before it writes, the byte
// writes of the password area (0x07C0..0x07DF) and the password clearance Read needs on
// a protected radio.
#include <string>

namespace radio_link {

// The two digits last read from the protection flag (0x07C8); "AA" means protected.
std::string& protection_flag_text();
// Set after the third wrong password; Read then does nothing for the rest of the run.
int& read_lockout();
// Tests: back to the state of a fresh start.
void reset_protection_state();

// Program, flag "AA": asks whether to update the protection; YES goes on to the inquiry.
void ask_password_acknowledgement();
// Program, flag not "AA" (or YES above): YES sets a new password, anything else clears it.
void ask_password_inquiry();
// The two write procedures (32 byte writes, each after a reset, and a last reset).
void update_password_protection();
void clear_password_protection();

// Read: 0 when reading may go on (radio not protected, or the right password typed),
// 1 when Read must end.
int ask_password_clearance();

}  // namespace radio_link
