#pragma once
namespace editors {

// The TX time-out timer dialog of system current_system. OK writes the timer, its time
// and TX Inhibit straight into the system.
void edit_tx_timeout();

}  // namespace editors
