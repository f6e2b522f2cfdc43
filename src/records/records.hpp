#pragma once
// The dealer's records: a backup of every read taken from a radio, and the programming
// log. Both live under one records directory; every file is written whole or not at all,
// and several transfers may write at the same time (log lines never interleave).
// No screen and no run-wide state: the fronts pass in what they know.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"

namespace records {

using Clock = std::chrono::system_clock;

// The records directory a front runs with: the chosen one (--records DIR) as an absolute
// path; when none was chosen (empty), $XDG_DATA_HOME/kt730r, else $HOME/.local/share/kt730r.
std::filesystem::path records_dir(const std::filesystem::path& chosen);

// "YYYYmmddTHHMMSSZ" and "YYYY-mm-ddTHH:MM:SSZ" of a UTC time.
std::string compact_utc(Clock::time_point when);
std::string iso_utc(Clock::time_point when);

// The serial number as the stem of a file name: the serial itself when it is 1..32
// letters, digits, "-" and "_", else "UNKNOWN". Backups and the command line's reads are
// named by it.
std::string serial_file_stem(std::string_view serial);

// Keeps a data file's content (files::serialise_data of the read) as
// <records>/backups/<serial>-<compact UTC>.dat. A serial that is empty or holds characters
// unfit for a file name is written as "UNKNOWN". Creates the directories it needs. The
// path of the file, or nullopt with error set to one line naming the path and the reason.
std::optional<std::filesystem::path> keep_backup(const std::filesystem::path& records, std::string_view data_file,
                                                 std::string_view serial, Clock::time_point when, std::string& error);

// One Program as the log records it.
struct LogEntry {
    Clock::time_point when{};
    std::string port;           // the device the radio was on
    std::string serial;         // as read from the radio ("U123456"), may be empty
    std::string data_file;      // as given (the log names it from the root); empty when the data were not loaded from a file
    std::string frames_sha256;  // of the frames sent, in order (frames_digest)
    std::string outcome;        // programmed, failed, interrupted, refused
    std::string verified;       // yes, no, differs
    double seconds = 0;
    std::string backup;         // path of the backup taken before, empty when none
    std::string identity;       // what this radio got of a fleet plan ("ANI 1001, unit 101")
    std::string reason;         // why it was not programmed and verified, one line; empty when it was
};

inline constexpr std::string_view log_file_name = "programming-log.csv";
inline constexpr std::string_view log_header =
    "time,port,serial,data_file,frames_sha256,outcome,verified,seconds,backup,identity,reason";

// Appends one line to <records>/programming-log.csv (the header first when the file is
// new) with a single write. False with error set when the line could not be written.
bool append_log(const std::filesystem::path& records, const LogEntry& entry, std::string& error);
// The CSV line of entry, without its line end (fields quoted where CSV needs it; control
// characters of a field, line ends included, written as blanks).
std::string log_line(const LogEntry& entry);

// One CSV field as the log writes it: quoted where CSV needs it, control characters (line
// ends included) as blanks, so that a field never ends its line.
std::string csv_field(std::string_view s);

// SHA-256 as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);
// The digest of the frames a Program sends: SHA-256 of the frames concatenated in order.
std::string frames_digest(const std::vector<std::string>& frames);

}  // namespace records
