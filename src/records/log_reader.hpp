#pragma once
// Reading the records back: the programming log's lines and the backups, as they lie in
// one or more records directories (several benches' copied onto one machine). A line
// from before a column was added, or cut short by a crash, is read as far as it goes;
// nothing in a log stops the reading of the rest.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.hpp"

namespace records {

// One line of a programming log as read back.
struct LoggedProgram : LogEntry {
    std::size_t line = 0;     // its line in the log, the header being 1
    bool cut_short = false;   // the log ends inside this line: its last field is dropped
};

struct LogRead {
    std::vector<LoggedProgram> lines;  // in the order of the file
    std::vector<std::size_t> unreadable;  // lines that give no time, so no place in the order
};

// The lines of a log's text. The header names the columns (the first header, or the one
// before each line when logs were joined end to end); without one the columns are those
// of log_header. Unknown columns are passed over, missing ones stay empty.
LogRead parse_log(std::string_view text);

// The whole log file; false with error "PATH: reason" when it cannot be read.
bool read_log(const std::filesystem::path& path, LogRead& out, std::string& error);

// A backup as its name tells it: <serial>-<YYYYmmddTHHMMSSZ>[-N].dat.
struct BackupFile {
    std::string serial;  // "UNKNOWN" for a radio that gave none
    Clock::time_point when{};
    std::filesystem::path path;
};

// The name of a backup read back; nothing for a file that is not one.
std::optional<BackupFile> backup_named(const std::filesystem::path& path);
// The backups under <records>/backups; none when that directory does not exist. False
// with error when it exists and cannot be listed.
bool list_backups(const std::filesystem::path& records, std::vector<BackupFile>& out, std::string& error);

// "YYYY-mm-ddTHH:MM:SSZ" (as the log writes it), "YYYYmmddTHHMMSSZ" (as a backup's name),
// also "YYYY-mm-dd" or "YYYY-mm-ddTHH:MM" for a day or minute given by a person. UTC.
std::optional<Clock::time_point> parse_utc(std::string_view text);

}  // namespace records
