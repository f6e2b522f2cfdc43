// radios: reads every log and records directory given, merges them by time and shows one
// line per radio. A source that cannot be read is named and the rest still listed.
#include "cli/radios.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "cli/table_cells.hpp"
#include "fleet/identity_text.hpp"
#include "radio_link/passes.hpp"
#include "records/log_reader.hpp"
#include "records/radios.hpp"
#include "platform/utf8_path.hpp"

namespace cli {

namespace {

namespace fs = std::filesystem;

// logs and log_names run in parallel: read_log_into appends to both or to neither, so the index a
// RadioRecord keeps as latest_log also finds the log's name in print_json. Once set, failed stays
// set and turns the exit status to usage at the end.
struct Sources {
    std::vector<records::LogRead> logs;
    std::vector<std::string> log_names;
    std::vector<records::BackupFile> backups;
    bool failed = false;
};

// Adds the log only after its checks pass. On failure it tells the reason, sets failed and leaves
// both lists as they were, so the caller can go on with the next source.
void read_log_into(const Context& c, const fs::path& path, Sources& s) {
    records::LogRead read;
    std::string error;
    if (!records::read_log(path, read, error)) {
        c.message(error);
        s.failed = true;
        return;
    }
    // Refused only when no line was understood and at least one could not be. A read with both
    // lists empty passes and joins as a log without entries.
    if (read.lines.empty() && !read.unreadable.empty()) {
        c.message(platform::utf8_text(path) + ": not a programming log (no line of it gives a time)");
        s.failed = true;
        return;
    }
    if (!read.unreadable.empty()) {
        // The first few are enough to find them; a message stays one short line.
        constexpr std::size_t named = 5;
        std::string lines;
        for (std::size_t i = 0; i < std::min(named, read.unreadable.size()); ++i)
            lines += (i == 0 ? "" : ", ") + std::to_string(read.unreadable[i]);
        if (read.unreadable.size() > named) lines += " and " + std::to_string(read.unreadable.size() - named) + " more";
        c.message(platform::utf8_text(path) + ": line" + (read.unreadable.size() == 1 ? " " : "s ") + lines +
                  " cannot be read; the other lines are listed");
    }
    // The move gives read's contents away, so it has to follow the last use of read.lines and
    // read.unreadable.
    s.logs.push_back(std::move(read));
    s.log_names.push_back(platform::utf8_text(path));
}

// Takes the directory's backups first, then its log. A failed backup list sets failed but does not
// keep the log from being read.
void read_records_dir(const Context& c, const fs::path& dir, Sources& s) {
    std::error_code ec;
    // The error_code forms answer false for a path that cannot be looked at instead of throwing,
    // so one bad directory does not end the whole listing.
    if (!fs::is_directory(dir, ec)) {
        c.message(platform::utf8_text(dir) + ": " + (fs::exists(dir, ec) ? "not a directory" : "no such records directory"));
        s.failed = true;
        return;
    }
    // s.backups may already hold those of earlier directories, so only growth past this count
    // shows that this directory has some.
    const std::size_t backups_before = s.backups.size();
    std::string error;
    if (!records::list_backups(dir, s.backups, error)) {
        c.message(error);
        s.failed = true;
    }
    const fs::path log = dir / records::log_file_name;
    // A bench that only read radios so far has backups and no log yet.
    if (!fs::exists(log, ec) && s.backups.size() > backups_before) return;
    // With neither a log nor a backup the path still goes to read_log, which decides whether that
    // is an error.
    read_log_into(c, log, s);
}

std::string upper(std::string s) {
    // std::toupper is defined only for unsigned char values and EOF; a negative char passed
    // straight in would be undefined behaviour.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// "U123456" also as "u123456" or "123456".
bool serial_matches(const std::string& serial, const std::vector<std::string>& wanted) {
    // No --serial given means no filter.
    if (wanted.empty()) return true;
    const std::string s = upper(serial);
    return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
        const std::string u = upper(w);
        // A wanted "12ab34" becomes "12AB34", six characters, and matches the recorded "U12AB34",
        // seven, by the part after its U.
        return u == s || (s.size() == u.size() + 1 && s[0] == 'U' && s.substr(1) == u);
    });
}

// A log line's time goes before a backup's without comparing the two. A radio with neither gets
// the clock's zero time, so any later --since leaves it out.
records::Clock::time_point last_seen(const records::RadioRecord& r) {
    if (r.latest) return r.latest->when;
    return r.latest_backup ? r.latest_backup->when : records::Clock::time_point{};
}

// The path named by the log line goes first; latest_backup fills in when that line names none or
// there is no line.
std::string backup_of(const records::RadioRecord& r) {
    if (r.latest && !r.latest->backup.empty()) return r.latest->backup;
    return r.latest_backup ? platform::utf8_text(r.latest_backup->path) : std::string();
}

// "2026-12-23 21:30", the minute is enough in a table.
std::string table_time(records::Clock::time_point t) {
    std::string iso = records::iso_utc(t);
    // From "2026-12-23T21:30:05Z" this takes characters 0 to 9 and 11 to 15, skipping the
    // separator at 10. A text shorter than 11 characters would make substr throw.
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

// The last part of a path: the file's name, the device's ("ttyUSB0").
std::string last_part(const std::string& path) {
    if (path.empty()) return "-";
    const std::string name = platform::utf8_text(platform::utf8_path(path).filename());
    // A path that ends in a separator has an empty filename; the whole path is then shown rather
    // than an empty cell.
    return name.empty() ? path : name;
}

// radio points into the Fleet that run_radios keeps, so rows must not outlive it. holds has a
// value only when --file was given.
struct Row {
    const records::RadioRecord* radio;
    std::optional<bool> holds;
};

// One row of the table, one cell a column.
std::vector<Cell> table_cells(const Row& row, bool with_file, platform::TerminalCharset& charset) {
    const records::RadioRecord& r = *row.radio;
    // Null for a radio known from backups alone: its outcome then shows as "read" and the other
    // log columns as "-".
    const records::LoggedProgram* l = r.latest ? &*r.latest : nullptr;
    // The order is that of the header in print_table. column_widths and table_line pick columns 4
    // to 7 by position, so moving a column means changing those as well.
    std::vector<Cell> line = {
        shown(r.serial, charset),
        ascii_cell(table_time(last_seen(r))),
        l ? shown(l->outcome, charset) : ascii_cell("read"),
        l ? shown(l->verified, charset) : ascii_cell("-"),
        l ? shown(last_part(l->data_file), charset) : ascii_cell("-"),
        l ? shown(l->identity, charset) : ascii_cell("-"),
        l ? shown(last_part(l->port), charset) : ascii_cell("-"),
        ascii_cell(std::to_string(r.times_programmed)),
    };
    // holds is read unchecked: with_file may be true only when run_radios has filled it for every
    // row.
    if (with_file) line.push_back(ascii_cell(*row.holds ? "yes" : "no"));
    return line;
}

// The columns' widths within 80: the file, identity and port columns give way, the widest
// of them first, down to its header.
std::vector<std::size_t> column_widths(const std::vector<std::string>& header, const std::vector<std::vector<Cell>>& cells) {
    // FILE, IDENTITY and PORT, by their place in the header.
    const std::vector<std::size_t> flexible = {4, 5, 6};
    std::vector<std::size_t> width(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        width[i] = header[i].size();
        // Indexes each line by the header's columns, so a line needs at least as many cells as the
        // header, HOLDS included.
        for (const auto& line : cells) width[i] = std::max(width[i], width_of(line[i]));
    }
    auto total = [&] {
        // Starts with the single blanks between columns: seven for the eight columns without
        // HOLDS.
        std::size_t t = width.size() - 1;
        for (std::size_t w : width) t += w;
        return t;
    };
    // Takes one column of width per round. Widths 7, 16, 10, 6, 30, 20, 7 and 1 make 97, with
    // blanks 104: the file column gives 10 until it equals the identity's 20, then the two take
    // turns down to 13 each, which makes 80. The port keeps its 7.
    while (total() > 80) {
        std::size_t widest = flexible[0];
        for (std::size_t i : flexible)
            if (width[i] > width[widest] || (width[widest] <= header[widest].size() && width[i] > header[i].size()))
                widest = i;
        // The floors are 4 for FILE, 8 for IDENTITY and 4 for PORT. Stopping here can leave the
        // total above 80, but without it the unsigned width could be taken below zero and wrap.
        if (width[widest] <= std::max<std::size_t>(header[widest].size(), 4)) break;
        --width[widest];
    }
    return width;
}

// One line of the table, cut with '~' where a cell is wider than its column.
std::string table_line(const std::vector<Cell>& line, const std::vector<std::size_t>& width) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::string cell = cut_to(line[i], width[i]);
        // Measured on the uncut cell: when cut_to shortens a cell it fills the column exactly, so
        // no pad is needed. The min keeps the unsigned subtraction from wrapping.
        const std::string pad(width[i] - std::min(width[i], width_of(line[i])), ' ');
        const bool last = i + 1 == line.size();
        // The count is a number: to the right.
        out += i ? " " : "";
        if (i == 7) out += pad + cell;
        else out += last ? cell : cell + pad;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The table fits 80 columns.
void print_table(const Context& c, const std::vector<Row>& rows, bool with_file) {
    platform::TerminalCharset charset;
    std::vector<std::string> header = {"SERIAL", "LAST (UTC)", "OUTCOME", "VERIFY", "FILE", "IDENTITY", "PORT", "#"};
    if (with_file) header.push_back("HOLDS");
    std::vector<std::vector<Cell>> cells;
    for (const Row& row : rows) cells.push_back(table_cells(row, with_file, charset));
    const std::vector<std::size_t> width = column_widths(header, cells);
    std::vector<Cell> header_cells;
    for (const std::string& h : header) header_cells.push_back(ascii_cell(h));
    // The header goes through table_line like the rows, so "#" stands to the right above its
    // numbers.
    c.print(table_line(header_cells, width));
    for (const auto& line : cells) c.print(table_line(line, width));
}

// "42 radios: 40 programmed and verified, 1 failed, 1 differs", broken to fit 80 columns,
// then with --file how many hold it.
std::vector<std::string> count_lines(const std::vector<Row>& rows, const std::optional<std::string>& file) {
    std::map<std::string, int> counts;
    int holding = 0, refusals = 0;
    for (const Row& row : rows) {
        ++counts[records::state_of(*row.radio)];
        // Summed over the listed rows, so --serial and --since narrow this count too.
        refusals += row.radio->refusals_sent_nothing;
        if (row.holds && *row.holds) ++holding;
    }
    const std::string radios = std::to_string(rows.size()) + (rows.size() == 1 ? " radio" : " radios");
    std::vector<std::pair<std::string, std::string>> parts;  // each with what joins it to the one before
    // This list fixes the order of the parts. A state that is not in it would be missing from
    // them, though the total still counts its radio.
    for (const char* state : {"programmed and verified", "programmed", "differs", "failed", "interrupted", "refused",
                              "unknown", "read"}) {
        const int n = counts[state];
        if (n == 0) continue;
        std::string label = state;
        if (label == "programmed") label = "programmed, not verified";
        else if (label == "differs" && n > 1) label = "differ";
        else if (label == "read") label = "only read";
        else if (label == "unknown") label = "of unknown outcome";
        parts.emplace_back(parts.empty() ? ": " : ", ", std::to_string(n) + " " + label);
    }
    // Lines, not radios: they left the radios as their states say.
    if (refusals > 0)
        parts.emplace_back("; ", std::to_string(refusals) + (refusals == 1 ? " refusal" : " refusals") +
                                     " that sent nothing");
    std::vector<std::string> lines = {radios};
    for (const auto& [joint, part] : parts) {
        // The extra 1 keeps a line that fits to 79 columns, so the comma or semicolon added at a
        // later break still lands within 80. The joint's blank is dropped there, as the next line
        // brings its own indent.
        if (lines.back().size() + joint.size() + part.size() + 1 > 80) {
            lines.back() += joint.substr(0, 1);
            lines.push_back("  " + part);
        } else {
            lines.back() += joint + part;
        }
    }
    // Gives for example "3 of 42 radios hold cust_a_v1.dat"; the 42 are the rows left after the
    // filters.
    if (file)
        lines.push_back(std::to_string(holding) + " of " + radios + (holding == 1 ? " holds " : " hold ") +
                        last_part(*file));
    return lines;
}

void print_csv(const Context& c, const std::vector<Row>& rows, bool with_file) {
    // The column names must keep the order of the fields written below: serial and time first,
    // then the loop's list, then holds_file.
    c.print(std::string("serial,time,outcome,verified,data_file,identity,port,times_programmed,backup,reason") +
            (with_file ? ",holds_file" : ""));
    for (const Row& row : rows) {
        const records::RadioRecord& r = *row.radio;
        const records::LoggedProgram* l = r.latest ? &*r.latest : nullptr;
        std::string line = records::csv_field(r.serial) + "," + records::iso_utc(last_seen(r));
        // A radio that was only read has "read" as its outcome and empty log fields, but still its
        // count and its backup. Unlike the table, the file and port keep their full paths.
        for (const std::string& f : {l ? l->outcome : std::string("read"), l ? l->verified : std::string(),
                                     l ? l->data_file : std::string(), l ? l->identity : std::string(),
                                     l ? l->port : std::string(), std::to_string(r.times_programmed), backup_of(r),
                                     l ? l->reason : std::string()})
            line += "," + records::csv_field(f);
        if (with_file) line += *row.holds ? ",yes" : ",no";
        c.print(line);
    }
}

void print_json(const Context& c, const std::vector<Row>& rows, const std::vector<std::string>& log_names) {
    for (const Row& row : rows) {
        const records::RadioRecord& r = *row.radio;
        const records::LoggedProgram* l = r.latest ? &*r.latest : nullptr;
        // Its empty texts take the place of a log line that is not there. It must live as long as
        // p, which may refer to it.
        const records::LoggedProgram none{};
        const records::LoggedProgram& p = l ? *l : none;  // a radio only read has no log line
        Json o = {{"serial", r.serial},
                  {"state", records::state_of(r)},
                  {"time", records::iso_utc(last_seen(r))},
                  {"outcome", l ? l->outcome : std::string("read")},
                  {"verified", text_or_null(p.verified)},
                  {"data_file", text_or_null(p.data_file)},
                  {"identity", text_or_null(p.identity)},
                  {"port", text_or_null(p.port)},
                  {"times_programmed", r.times_programmed},
                  {"log_lines", r.log_lines},
                  {"refusals_sent_nothing", r.refusals_sent_nothing},
                  {"frames_sha256", text_or_null(p.frames_sha256)},
                  {"backup", text_or_null(backup_of(r))},
                  {"reason", text_or_null(p.reason)},
                  {"log", text_or_null(l ? log_names[r.latest_log] : std::string())}};
        // Without --file the key is left out, so a reader can tell "not asked" from false.
        if (row.holds) o["holds_file"] = *row.holds;
        c.json(o);
    }
}

}  // namespace

namespace {

// The file's digests with each identity a log line names, worked out once per identity.
records::FileDigests digests_of(const data::ProgrammingData& file_data,
                                std::map<std::string, std::vector<std::string>>& digests) {
    // The function keeps references to both arguments, so the caller's data and map must outlive
    // it.
    return [&file_data, &digests](const std::string& identity) {
        auto [it, fresh] = digests.try_emplace(identity);
        // An identity that describes nothing keeps its empty list, so it is not worked out again
        // either.
        if (fresh)
            for (const fleet::Identity& id : fleet::identities_described(identity, file_data))
                it->second.push_back(
                    records::frames_digest(radio_link::program_sent_frames(fleet::with_identity(file_data, id))));
        return it->second;
    };
}

}  // namespace

bool radios_holding(const Context& c, const data::ProgrammingData& file_data, std::set<std::string>& serials) {
    const fs::path dir = records::records_dir(c.records);
    std::error_code ec;
    // A bench that never programmed has no records yet: no radio holds anything.
    if (!fs::exists(dir, ec)) return true;
    Sources sources;
    read_records_dir(c, dir, sources);
    // Leaves before any serial is added: with records missing, a radio's newest state could be
    // missing too, and it might wrongly count as holding the file.
    if (sources.failed) return false;
    std::map<std::string, std::vector<std::string>> digests;
    const records::FileDigests file_digests = digests_of(file_data, digests);
    for (const records::RadioRecord& r : records::fleet_from(sources.logs, sources.backups).radios)
        if (records::holds_file(r, file_digests)) serials.insert(r.serial);
    return true;
}

// Checks the options and loads the --file data before it reads any records, so a usage error ends
// the run with nothing listed. A source that fails later only changes the exit status.
int run_radios(const Context& c, const RadiosOptions& o) {
    std::optional<records::Clock::time_point> since;
    if (o.since) {
        since = records::parse_utc(*o.since);
        if (!since) {
            c.message("--since takes a UTC date or time such as 2026-12-23 or 2026-12-23T21:30: " + *o.since);
            return exit_status::usage;
        }
    }
    for (const std::string& serial : o.serials) {
        // "U12AB34" loses its U and leaves six digits. "U12345" has six characters, keeps its U
        // and fails the hexadecimal test; "1234567" fails on its length.
        const std::string digits = serial.size() == 7 && (serial[0] == 'U' || serial[0] == 'u') ? serial.substr(1) : serial;
        if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); })) {
            c.message("--serial takes a radio's serial number, six hexadecimal digits with or without the U: " + serial);
            return exit_status::usage;
        }
    }
    // The file's digests with each identity the log names, worked out once per identity.
    data::ProgrammingData file_data;
    // Must come before any digest is asked for, as file_digests reads file_data by reference when
    // called. Without --file it stays unloaded and file_digests is not called.
    if (o.file && !load_or_tell(c, *o.file, file_data)) return exit_status::usage;
    std::map<std::string, std::vector<std::string>> digests;
    const records::FileDigests file_digests = digests_of(file_data, digests);

    Sources sources;
    // The default directory is read only when neither --records nor --log is given; a single --log
    // turns it off.
    if (o.records_dirs.empty() && o.logs.empty()) read_records_dir(c, records::records_dir(c.records), sources);
    for (const std::string& dir : o.records_dirs) read_records_dir(c, platform::utf8_path(dir), sources);
    for (const std::string& log : o.logs) read_log_into(c, platform::utf8_path(log), sources);

    const records::Fleet fleet = records::fleet_from(sources.logs, sources.backups);
    std::vector<Row> rows;
    for (const records::RadioRecord& r : fleet.radios) {
        if (!serial_matches(r.serial, o.serials)) continue;
        // A radio last seen exactly at the given time stays in the list.
        if (since && last_seen(r) < *since) continue;
        Row row{&r, std::nullopt};
        if (o.file) row.holds = records::holds_file(r, file_digests);
        rows.push_back(row);
    }
    // Counted over all the logs read, whatever --serial or --since leave out, since such a line
    // belongs to no radio.
    if (fleet.unnamed_lines > 0)
        c.result("kt730r: " + std::to_string(fleet.unnamed_lines) + (fleet.unnamed_lines == 1 ? " log line names" : " log lines name") +
                 " no radio (it never gave its serial number)");
    // --json goes before --csv when both are set.
    if (o.json) print_json(c, rows, sources.log_names);
    else if (o.csv) print_csv(c, rows, o.file.has_value());
    else {
        // With no rows the table and its header are left out and the count still says "0 radios".
        if (!rows.empty()) print_table(c, rows, o.file.has_value());
        for (const std::string& line : count_lines(rows, o.file)) c.print(line);
    }
    return sources.failed ? exit_status::usage : exit_status::done;
}

}  // namespace cli
