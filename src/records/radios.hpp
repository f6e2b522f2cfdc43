#pragma once
// The fleet's state from the records: one entry per radio (serial) from its latest log
// line that touched it across every log given, several benches' logs merged by time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/log_reader.hpp"

namespace records {

struct RadioRecord {
    std::string serial;
    // The line its state comes from: its latest line that may have changed what it holds
    // (a refusal that sent nothing, with no digest, left it as it was), else its latest
    // line; none for a radio only read.
    std::optional<LoggedProgram> latest;
    std::size_t latest_log = 0;  // which of the logs given that line is in
    int times_programmed = 0;       // lines with the outcome programmed
    int refusals_sent_nothing = 0;  // refused lines without a digest, counted apart from the state
    int log_lines = 0;              // every Program of it the logs hold
    std::optional<BackupFile> latest_backup;
};

struct Fleet {
    std::vector<RadioRecord> radios;  // by serial
    std::size_t unnamed_lines = 0;    // log lines of radios that never gave their serial
};

// The radios of the logs (in the order given, each in file order) and of the backups.
// Lines that appear in two logs (one log given twice, or copied into another) count once.
// A radio only read, with a backup and no log line, is an entry without a latest line.
Fleet fleet_from(const std::vector<LogRead>& logs, const std::vector<BackupFile>& backups);

// What the radio is, for the count: "programmed and verified", "programmed" (not
// verified), "differs", "failed", "interrupted", "refused" (only ever refused before a
// frame went out), "read" (never programmed), or "unknown" (a line cut short before its
// outcome).
std::string state_of(const RadioRecord& radio);

// The digests of the frames a file gives with the identity a log line names ("ANI 1001,
// unit 101"); several when the words leave open which systems got a unit number.
using FileDigests = std::function<std::vector<std::string>(const std::string& identity)>;

// Whether the radio holds the file now: the line its state comes from programmed it,
// the verify did not find it holding other data, and the frames sent are the file's with
// that radio's identity.
bool holds_file(const RadioRecord& radio, const FileDigests& digests);

}  // namespace records
