#include "records/records.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/file_errors.hpp"
#include "platform/utf8_path.hpp"
#include "platform/records_place.hpp"
#include "platform/sha256.hpp"
#include "platform/utc_time.hpp"
#include "platform/whole_file.hpp"

namespace records {

namespace fs = std::filesystem;

namespace {

// Two reads of one radio within a second get a counter in the name; the lock keeps two
// transfers of this process from taking the same name.
std::mutex& backup_mutex() {
    static std::mutex m;
    return m;
}
std::mutex& log_mutex() {
    static std::mutex m;
    return m;
}

std::string format_utc(Clock::time_point when, const char* format) {
    const std::time_t t = Clock::to_time_t(when);
    const std::tm tm = platform::utc_calendar(t);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

// Creates dir and its parents; false with error set when it cannot be used.
bool make_directory(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = platform::utf8_text(dir) + ": " + (ec ? ec.message() : std::string("not a directory"));
        return false;
    }
    return true;
}

}  // namespace

std::string csv_field(std::string_view s) {
    // A line of the log is one line: a reason taken from a radio's answer must not end it.
    std::string plain(s);
    for (char& c : plain)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (plain.find_first_of(",\"") == std::string::npos) return plain;
    std::string out = "\"";
    for (char c : plain) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

fs::path records_dir(const fs::path& chosen) {
    if (chosen.empty()) return platform::utf8_path(platform::default_records_dir());
    // The log names backups by this path; a relative one would be lost with the directory.
    std::error_code ec;
    const fs::path absolute = fs::absolute(chosen, ec);
    return ec ? chosen : absolute.lexically_normal();
}

std::string serial_file_stem(std::string_view serial) {
    bool fit = !serial.empty() && serial.size() <= 32;
    for (char c : serial)
        fit = fit && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_');
    return fit ? std::string(serial) : std::string("UNKNOWN");
}

std::string compact_utc(Clock::time_point when) { return format_utc(when, "%Y%m%dT%H%M%SZ"); }
std::string iso_utc(Clock::time_point when) { return format_utc(when, "%Y-%m-%dT%H:%M:%SZ"); }

std::optional<fs::path> keep_backup(const fs::path& records, std::string_view data_file, std::string_view serial,
                                    Clock::time_point when, std::string& error) {
    // A caller that chose no directory gets the default one, never the working directory.
    const fs::path dir = records_dir(records) / "backups";
    if (!make_directory(dir, error)) return std::nullopt;
    const std::string stem = serial_file_stem(serial) + "-" + compact_utc(when);
    std::lock_guard lock(backup_mutex());
    fs::path path = dir / (stem + ".dat");
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = dir / (stem + "-" + std::to_string(n) + ".dat");
    const platform::FileCondition c = platform::write_file_atomically(platform::utf8_text(path), {std::string(data_file)});
    if (c != platform::FileCondition::ok) {
        const std::string reason = platform::condition_reason(c);
        error = platform::utf8_text(path) + ": " + (reason.empty() ? "cannot write the file" : reason);
        return std::nullopt;
    }
    return path;
}

std::string log_line(const LogEntry& e) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", e.seconds);
    std::string line = iso_utc(e.when);
    for (std::string_view f : {std::string_view(e.port), std::string_view(e.serial), std::string_view(e.data_file),
                               std::string_view(e.frames_sha256), std::string_view(e.outcome),
                               std::string_view(e.verified), std::string_view(seconds), std::string_view(e.backup),
                               std::string_view(e.identity), std::string_view(e.reason)}) {
        line += ',';
        line += csv_field(f);
    }
    return line;
}

bool append_log(const fs::path& chosen, const LogEntry& entry, std::string& error) {
    const fs::path dir = records_dir(chosen);
    if (!make_directory(dir, error)) return false;
    const fs::path path = dir / log_file_name;
    // The log outlives the directory a command ran in: the data file is named from the
    // root, as the backup is ("-" stays standard input).
    LogEntry e = entry;
    if (!e.data_file.empty() && e.data_file != "-") {
        std::error_code ec;
        const fs::path absolute = fs::absolute(e.data_file, ec);
        if (!ec) e.data_file = platform::utf8_text(absolute.lexically_normal());
    }
    const std::string line = log_line(e) + "\n";

    std::lock_guard lock(log_mutex());
    // The header goes with the first line in the same write, so a second process that
    // finds the file already there never sees a file without its header.
    return platform::append_synced(platform::utf8_text(path), std::string(log_header) + "\n", line, error);
}

// --- SHA-256 -----------------------------------------------------------------------

std::string sha256_hex(std::string_view bytes) {
    platform::Sha256 hash;
    hash.add(bytes);
    return hash.hex();
}

std::string frames_digest(const std::vector<std::string>& frames) {
    platform::Sha256 hash;
    for (const auto& f : frames) hash.add(f);
    return hash.hex();
}

}  // namespace records
