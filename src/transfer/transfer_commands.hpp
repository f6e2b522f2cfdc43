#pragma once
// Program and Read on the screens: over the open link, with the run's programming data,
// and with the records kept (a log line per Program, a backup per successful Read).
#include <optional>
#include <string>
#include <vector>

#include "link/transfer.hpp"

namespace transfer {

class ProgramFront;

// Writes the programming data into the radio after the identity check and the reading-
// protection questions, tells the user the outcome and appends a line to the programming
// log. With SetUp's Backup before Program on it first reads the radio and keeps the
// backup (nothing is written when that read fails); with Verify after Program on it reads
// the radio back and names the fields that differ before the success box would come.
// Returns how it ended.
radio_link::TransferOutcome program_radio();

// Reads the radio and, when the whole read succeeded, replaces the programming data and
// the serial number with what the radio holds and keeps a backup of it.
radio_link::TransferOutcome read_radio();

// --- the pieces Program and Program fleet share ------------------------------------------

struct BackupTaken {
    radio_link::TransferOutcome outcome = radio_link::TransferOutcome::no_answer;
    radio_link::AnswerFault fault = radio_link::AnswerFault::silence;  // no_answer: what was heard
    std::optional<std::string> serial;
    std::string path;  // the backup file; empty when it could not be written
};
// Reads the radio into a fresh data set (the fields it does not carry as a fresh start
// has them) and keeps it as a backup. records_error gets what went wrong with the file.
BackupTaken take_backup(radio_link::Link& link, ProgramFront& front, std::string& records_error);

struct ProgramReport {
    // done; differs when the verify found the radio holding something else; or what broke.
    radio_link::TransferOutcome outcome = radio_link::TransferOutcome::no_answer;
    std::string serial;            // as read by the backup, the verify or the caller
    std::string verified = "no";   // yes, no, differs
    std::string backup;            // path of the backup taken, empty when none
};

struct ProgramSteps {
    bool backup = false;  // take the backup first (unless one is given)
    bool verify = false;
    const BackupTaken* taken = nullptr;   // a backup the caller took already
    std::optional<std::string> serial;    // a serial the caller read already
    std::string identity;                 // what this radio of a fleet gets, for the log
};

// One Program with its records on the open link: the backup, the blocks of d, the verify,
// the boxes, the log line, and a records failure told once at the end.
ProgramReport program_with_records(const data::ProgrammingData& d, ProgramFront& front, const ProgramSteps& steps);

// The verify after a Program: verified yes, or differs (outcome differs) after the box that
// names the differing fields; a verify that could not finish leaves verified "no".
void verify_programmed(radio_link::Link& link, const data::ProgrammingData& d, ProgramFront& front,
                       ProgramReport& report);

// The lines naming what differs between the data sent and what the radio holds.
std::vector<std::string> difference_lines(const radio_link::VerifyResult& verify, const data::ProgrammingData& sent);

// A radio of a fleet that was not programmed (no identity left for it): its log line.
void log_not_programmed(const std::string& serial, const std::string& backup,
                        const std::string& reason = "no row of the fleet plan for this radio");

// The word of the log for an outcome: programmed, failed, interrupted, refused.
std::string log_outcome(radio_link::TransferOutcome outcome);

}  // namespace transfer
