#pragma once
// Program and Read on the screens: over the open link, with the run's programming data,
// and with the records kept (a log line per Program, a backup per successful Read).
#include "link/transfer.hpp"

namespace transfer {

// Writes the programming data into the radio after the identity check and the reading-
// protection questions, tells the user the outcome and appends a line to the programming
// log. Returns how it ended.
radio_link::TransferOutcome program_radio();

// Reads the radio and, when the whole read succeeded, replaces the programming data and
// the serial number with what the radio holds and keeps a backup of it.
radio_link::TransferOutcome read_radio();

}  // namespace transfer
