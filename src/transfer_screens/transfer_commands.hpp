#pragma once
// Program and Read on the screens: the core's jobs over the open link, with the run's
// programming data, their questions asked and their results shown by the screens' boxes.
#include <string>

#include "jobs/job.hpp"
#include "radio_link/passes.hpp"

namespace transfer_screens {

class ScreenFront;

// Writes the programming data into the radio after the identity check and the reading-
// protection questions, tells the user the outcome and appends a line to the programming
// log. With SetUp's Backup before Program on it first reads the radio and keeps the
// backup (nothing is written when that read fails); with Verify after Program on it reads
// the radio back and names the fields that differ before the success box would come.
// Returns how it ended.
radio_link::PassOutcome program_radio();

// Reads the radio and, when the whole read succeeded, replaces the programming data and
// the serial number with what the radio holds and keeps a backup of it.
radio_link::PassOutcome read_radio();

// A Program whose port could not be opened (its box was shown): its line in the programming
// log, failed, with the box's reason.
void log_unopened_program();

// --- the pieces Program and Program fleet share ------------------------------------------

// A Program of prepared with SetUp's switches, the port and the file in use; base is what a
// backup read keeps of the fields the radio does not carry.
jobs::ProgramJob program_job(const data::ProgrammingData& prepared, const data::ProgrammingData& base);

// The boxes of how F6's Program ended: no backup, the differing fields, a verify that did
// not finish, another model or the success box, and a records failure last.
void show_program_end(const jobs::Result& r, ScreenFront& front);
// What the boxes after a Program would say beyond its outcome, as lines for the one box
// Program fleet shows after each radio: no backup, the differences, the verify unfinished,
// another model.
std::vector<std::string> program_end_lines(const jobs::Result& r);
// A records directory that could not be written, told in its own box.
void report_records_error(const jobs::Result& r);

// How a Program ended as the transfers say it: done, differs after the verify, or what broke.
radio_link::PassOutcome program_outcome(const jobs::Result& r);

}  // namespace transfer_screens
