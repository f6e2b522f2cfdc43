#include "records/log_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "data/csv.hpp"
#include "platform/utf8_path.hpp"
#include "platform/whole_file.hpp"

namespace records {

namespace fs = std::filesystem;

namespace {

enum class Column { time, port, serial, data_file, frames_sha256, outcome, verified, seconds, backup, identity, reason, other };

// A new column needs an entry here, a value in Column and a case in fill; without them its fields
// count as other and are dropped.
constexpr std::array<std::pair<std::string_view, Column>, 11> column_names{{
    {"time", Column::time},
    {"port", Column::port},
    {"serial", Column::serial},
    {"data_file", Column::data_file},
    {"frames_sha256", Column::frames_sha256},
    {"outcome", Column::outcome},
    {"verified", Column::verified},
    {"seconds", Column::seconds},
    {"backup", Column::backup},
    {"identity", Column::identity},
    {"reason", Column::reason},
}};

using Columns = std::vector<Column>;

// The fields of one line. A field is complete once its comma (or the line end) is seen;
// in a line the log ends inside, or one that ends inside quotes, the last field is not,
// and is left out.
std::vector<std::string> split_fields(std::string_view line, bool ended) {
    data::CsvLine split = data::split_csv_line(line);
    if (!ended || split.quote_open) split.cells.pop_back();
    return std::move(split.cells);
}

// Gives one column for each name, in order. Unknown names become other instead of being left out,
// because fields are matched to columns by position.
Columns header_columns(const std::vector<std::string>& fields) {
    Columns cols;
    for (const std::string& f : fields) {
        Column c = Column::other;
        for (const auto& [name, column] : column_names)
            if (f == name) c = column;
        cols.push_back(c);
    }
    return cols;
}

Columns current_columns() { return header_columns(split_fields(log_header, true)); }

// Reads exactly n digits, with no sign or blank allowed, so the value cannot be negative. It may
// hold a partial number after false and is good only after true.
bool digits(std::string_view s, std::size_t from, std::size_t n, int& value) {
    if (from + n > s.size()) return false;
    value = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
long days_from_civil(int y, int m, int d) {
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, which happens for January and February of year 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check with 1 January 1970: the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

std::optional<Clock::time_point> utc_of(int y, int mo, int d, int h, int mi, int s) {
    static constexpr int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > month_days[mo - 1] || h > 23 || mi > 59 || s > 60) return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo == 2 && d == 29 && !leap) return std::nullopt;
    const long long t = days_from_civil(y, mo, d) * 86400LL + h * 3600LL + mi * 60LL + s;
    // The clock counts finer than seconds and holds about 292 years either side of 1970: a
    // time past that is none the clock can give, not one to wrap into another.
    using std::chrono::seconds;
    constexpr long long latest = std::chrono::duration_cast<seconds>(Clock::duration::max()).count();
    constexpr long long earliest = std::chrono::duration_cast<seconds>(Clock::duration::min()).count();
    if (t > latest || t < earliest) return std::nullopt;
    return Clock::time_point(seconds(t));
}

// Where a line of the log begins inside text after from: a time followed by its comma.
// A crash that cut a line short leaves the next line written right after it.
bool time_at(std::string_view text, std::size_t p) {
    return p + 21 <= text.size() && text[p + 4] == '-' && text[p + 10] == 'T' && text[p + 19] == 'Z' &&
           text[p + 20] == ',' && parse_utc(text.substr(p, 20));
}

std::size_t next_time_in(std::string_view text, std::size_t from) {
    for (std::size_t p = from; p + 21 <= text.size(); ++p)
        if (time_at(text, p)) return p;
    return std::string_view::npos;
}

bool is_header(std::string_view line) { return line.substr(0, 5) == "time," || line == "time"; }

// Where a header written right after a line begins (cat of a log that lacks its last
// newline, then another log): "time,port," and column names up to the line end or up to
// a line glued after the header in turn.
std::size_t glued_header_in(std::string_view line) {
    auto in_name = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ','; };
    for (std::size_t p = line.find("time,port,", 1); p != std::string_view::npos; p = line.find("time,port,", p + 1)) {
        std::size_t end = p;
        while (end < line.size() && in_name(line[end])) ++end;
        // A glued time's year reads as part of the last name, up to its first '-'.
        if (end == line.size() || (end >= p + 14 && time_at(line, end - 4))) return p;
    }
    return std::string_view::npos;
}

// Moves the texts out of fields, which is spent afterwards. Columns without a field leave their
// members as they were, and fields beyond the last column are ignored.
void fill(LoggedProgram& e, const Columns& cols, std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size() && i < cols.size(); ++i) {
        std::string& f = fields[i];
        switch (cols[i]) {
        case Column::port: e.port = std::move(f); break;
        case Column::serial: e.serial = std::move(f); break;
        case Column::data_file: e.data_file = std::move(f); break;
        case Column::frames_sha256: e.frames_sha256 = std::move(f); break;
        case Column::outcome: e.outcome = std::move(f); break;
        case Column::verified: e.verified = std::move(f); break;
        case Column::seconds: {
            double s = 0;
            // Seconds that do not start with a number leave e.seconds at its default; the entry
            // itself is kept.
            if (std::from_chars(f.data(), f.data() + f.size(), s).ec == std::errc()) e.seconds = s;
            break;
        }
        case Column::backup: e.backup = std::move(f); break;
        case Column::identity: e.identity = std::move(f); break;
        case Column::reason: e.reason = std::move(f); break;
        case Column::time:
        case Column::other: break;
        }
    }
}

// One line into out; false when it gives no time.
bool read_line(std::string_view line, bool ended, std::size_t number, const Columns& cols, LogRead& out) {
    std::vector<std::string> fields = split_fields(line, ended);
    std::optional<Clock::time_point> when;
    std::size_t time_at = 0;
    for (; time_at < cols.size() && cols[time_at] != Column::time; ++time_at) {}
    if (time_at < fields.size()) when = parse_utc(fields[time_at]);
    // More fields than columns, or no time: a line cut short with the next one after it.
    if (!when || fields.size() > cols.size()) {
        // The search starts at 1 so that the time at the front is not found again; both halves are
        // then shorter than the line, which ends the recursion.
        if (const std::size_t next = next_time_in(line, 1); next != std::string_view::npos) {
            // The first half counts as not ended, so its broken last field is left out. Its result
            // is dropped: the later half decides whether the line was readable.
            read_line(line.substr(0, next), false, number, cols, out);
            return read_line(line.substr(next), ended, number, cols, out);
        }
    }
    // A line with a time but too many fields still gets here when no second time is found, and is
    // kept with its extra fields ignored.
    if (!when) return false;
    LoggedProgram e;
    e.when = *when;
    e.line = number;
    e.cut_short = !ended;
    fill(e, cols, fields);
    out.lines.push_back(std::move(e));
    return true;
}

}  // namespace

std::optional<Clock::time_point> parse_utc(std::string_view t) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    // The compact form stands in backup names. A 16-character time with dashes has a digit at
    // place 8, so the two forms cannot be confused.
    if (t.size() == 16 && t[8] == 'T' && t[15] == 'Z') {  // YYYYmmddTHHMMSSZ
        if (digits(t, 0, 4, y) && digits(t, 4, 2, mo) && digits(t, 6, 2, d) && digits(t, 9, 2, h) &&
            digits(t, 11, 2, mi) && digits(t, 13, 2, s))
            return utc_of(y, mo, d, h, mi, s);
        return std::nullopt;
    }
    // The Z is optional here; a time without it is read as UTC all the same.
    if (!t.empty() && t.back() == 'Z') t.remove_suffix(1);
    // The length is tested first because the fixed places are indexed right after it. A date alone
    // passes and means midnight.
    if (t.size() < 10 || !digits(t, 0, 4, y) || t[4] != '-' || !digits(t, 5, 2, mo) || t[7] != '-' ||
        !digits(t, 8, 2, d))
        return std::nullopt;
    if (t.size() > 10) {
        if (t[10] != 'T' && t[10] != ' ') return std::nullopt;
        // 16 characters reach to the minute, 19 to the second; other lengths are refused.
        if (t.size() != 16 && t.size() != 19) return std::nullopt;
        if (!digits(t, 11, 2, h) || t[13] != ':' || !digits(t, 14, 2, mi)) return std::nullopt;
        if (t.size() == 19 && (t[16] != ':' || !digits(t, 17, 2, s))) return std::nullopt;
    }
    return utc_of(y, mo, d, h, mi, s);
}

LogRead parse_log(std::string_view text) {
    LogRead out;
    Columns cols = current_columns();
    std::size_t number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find('\n', pos);
        const bool ended = end != std::string_view::npos;
        std::string_view line = text.substr(pos, ended ? end - pos : std::string_view::npos);
        pos = ended ? end + 1 : text.size();
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (!is_header(line)) {
            const std::size_t header = glued_header_in(line);
            // A line ended by a header glued to it lost its newline: what came last may be cut.
            const bool read = read_line(line.substr(0, header), header == std::string_view::npos && ended, number,
                                        cols, out);
            if (!read) out.unreadable.push_back(number);
            if (header == std::string_view::npos) continue;
            line.remove_prefix(header);
        }
        // A header without its newline has the next line glued to it.
        const std::size_t glued = next_time_in(line, 1);
        cols = header_columns(split_fields(line.substr(0, glued), true));
        if (glued != std::string_view::npos && !read_line(line.substr(glued), ended, number, cols, out))
            out.unreadable.push_back(number);
    }
    return out;
}

bool read_log(const fs::path& path, LogRead& out, std::string& error) {
    // A log grows with every radio programmed: far past what a data file may hold.
    constexpr std::size_t log_limit = std::size_t{256} << 20;
    std::string text, why;
    if (platform::read_input(platform::utf8_text(path), text, why, platform::Front::command_line, log_limit) !=
        platform::FileCondition::ok) {
        error = platform::utf8_text(path) + ": " + why;
        return false;
    }
    out = parse_log(text);
    return true;
}

std::optional<BackupFile> backup_named(const fs::path& path) {
    std::string stem = platform::utf8_text(path.filename());
    if (stem.size() < 4 || stem.substr(stem.size() - 4) != ".dat") return std::nullopt;
    stem.resize(stem.size() - 4);
    // Two reads within a second: "-2", "-3", ... after the time.
    if (const auto dash = stem.rfind('-'); dash != std::string::npos && dash + 1 < stem.size() &&
                                           std::all_of(stem.begin() + static_cast<long>(dash) + 1, stem.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; }))
        stem.resize(dash);
    if (stem.size() < 18 || stem[stem.size() - 17] != '-') return std::nullopt;
    const auto when = parse_utc(std::string_view(stem).substr(stem.size() - 16));
    if (!when) return std::nullopt;
    return BackupFile{stem.substr(0, stem.size() - 17), *when, path};
}

bool list_backups(const fs::path& records, std::vector<BackupFile>& out, std::string& error) {
    const fs::path dir = records / "backups";
    std::error_code ec;
    if (!fs::exists(dir, ec)) return true;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        error = platform::utf8_text(dir) + ": " + ec.message();
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            error = platform::utf8_text(dir) + ": " + ec.message();
            return false;
        }
        if (auto b = backup_named(it->path())) out.push_back(std::move(*b));
    }
    return true;
}

}  // namespace records
