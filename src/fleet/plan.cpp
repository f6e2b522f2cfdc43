/*
 * Reads a plan of radio identities from CSV, checks it against the loaded data and hands its rows
 * out. parse_plan() takes the first line that is not blank as the header and turns each later one
 * into a PlanRow; the first Fault ends the parse and empties the plan. counted_identity() makes
 * identities from start values instead, under the same ANI and unit number checks. Assigner keeps
 * a taken flag beside each row under its own mutex; take() and peek() both choose through find(),
 * so a preview follows the same rules as the real handout.
 */
#include "fleet/plan.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "check/data_check.hpp"
#include "check/field_rules.hpp"
#include "check/fleet_map.hpp"
#include "data/csv.hpp"
#include "data/text.hpp"

namespace fleet {

namespace {

constexpr std::size_t ani_width = check::ani_code_length;

// The editors' message in one line, without the blanks that pad a box's lines.
std::string squeezed_line(std::string_view message) {
    // A blank is dropped when the last character kept is a blank too, so a run of them shrinks to
    // one. A single blank at the start or end stays.
    std::string squeezed;
    for (char c : check::one_line(message))
        if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    return squeezed;
}

// A plan is a text file from anywhere: tabs and the CR of CR LF lines are blanks too.
constexpr std::string_view plan_blanks = " \t\r";

// Systems count from 1. The range tests stand before the array access, so a number straight from a
// plan's header may be passed in. Both upper bounds are needed, as system_count is itself part of
// the data.
bool is_motorola_in_use(const data::ProgrammingData& d, int s) {
    return s >= 1 && s <= d.common.system_count && s <= data::max_systems &&
           data::system_kind(d.systems[s].system_type) == data::motorola;
}

// One CSV record per line, each cell without the blanks around it.
bool split_csv_line(std::string_view line, char separator, std::vector<std::string>& cells) {
    // Each line is split by itself, so a quoted cell cannot run on over a line end; a quote still
    // open there makes the result false.
    data::CsvLine split = data::split_csv_line(line, separator);
    cells.clear();
    for (const std::string& cell : split.cells) cells.push_back(std::string(data::trim_blanks(cell, plan_blanks)));
    return !split.quote_open;
}

// unit_all sets the number of every Motorola system in use, unit_one that of the single system in
// ColumnDef::system. For the other kinds system stays 0.
enum class Column { ani_code, unit_all, unit_one, port, serial };
struct ColumnDef {
    Column kind;
    int system = 0;
    std::string name;
};

// Three digits in upper case: 26 gives "01A". Higher bits are cut off, so 0x1001 would give "001";
// the caller has to keep v within 0xFFF.
std::string format_unit(int v) {
    static constexpr char hex[] = "0123456789ABCDEF";
    return {hex[(v >> 8) & 0xF], hex[(v >> 4) & 0xF], hex[v & 0xF]};
}

}  // namespace

// Equal unit numbers fold into one: 101 on systems 1 and 2 gives "unit 101", while 101 and 102
// give "unit 1: 101, 2: 102". The folded form no longer tells which systems it stood for. The
// programming log keeps these words and identities_described() finds identities by them, so a
// change of wording cuts off older logs.
std::string describe(const Identity& id) {
    std::string out;
    if (id.ani_code) out = "ANI " + *id.ani_code;
    if (!id.unit_numbers.empty()) {
        if (!out.empty()) out += ", ";
        const std::string& first = id.unit_numbers.begin()->second;
        const bool same = std::all_of(id.unit_numbers.begin(), id.unit_numbers.end(),
                                      [&](const auto& u) { return u.second == first; });
        if (same) {
            out += "unit " + first;
        } else {
            out += "unit";
            bool comma = false;
            for (const auto& [s, u] : id.unit_numbers) {
                out += (comma ? ", " : " ") + std::to_string(s) + ": " + u;
                comma = true;
            }
        }
    }
    return out;
}

// Rows 2 and 5 of p.csv give "p.csv: no radio took rows 2, 5"; with no rows the text is empty, not
// a sentence about none.
std::string rows_not_taken(std::string_view plan_name, const std::vector<int>& rows) {
    if (rows.empty()) return {};
    std::string listed;
    for (int row : rows) listed += (listed.empty() ? "" : ", ") + std::to_string(row);
    return std::string(plan_name) + ": no radio took row" + (rows.size() == 1 ? " " : "s ") + listed;
}

std::vector<int> motorola_systems(const data::ProgrammingData& d) {
    std::vector<int> out;
    for (int s = 1; s <= data::max_systems; ++s)
        if (is_motorola_in_use(d, s)) out.push_back(s);
    return out;
}

// Works on a copy, so the loaded data stay as they are for the next radio. What the identity does
// not name keeps its loaded value.
data::ProgrammingData with_identity(const data::ProgrammingData& d, const Identity& id) {
    data::ProgrammingData out = d;
    if (id.ani_code) out.common.ani_code = *id.ani_code;
    for (const auto& [s, unit] : id.unit_numbers)
        if (s >= 1 && s <= data::max_systems) out.groups[s].unit_number = unit;
    return out;
}

// An empty result means the code is fit. parse_row() and counted_identity() both pass the code in
// upper case already.
std::string ani_code_problem(std::string_view code) {
    if (code.size() > ani_width) return "ANI code holds up to " + std::to_string(ani_width) + " characters";
    for (char c : code)
        if (!check::is_ani_character(c)) return squeezed_line(check::invalid_ani_code_message);
    return check::ani_blank_problem(code);
}

std::string unit_number_problem(const data::ProgrammingData& d, int system, std::string_view unit) {
    if (unit.empty() || !check::hex_field_problem(unit, check::fleet_unit_length).empty())
        return "Unit number must be one to three hexadecimal digits";
    // This test must come before the fleet map is asked, since system is the index into d.groups.
    // The digits are checked earlier still, so the map sees one to three hexadecimal digits.
    if (!is_motorola_in_use(d, system)) return "System " + std::to_string(system) + " is no Motorola system";
    return squeezed_line(check::fleet_map_message(d.groups[system].size_code, check::FleetPart::unit, data::upper(unit)));
}

bool Plan::binds_serials() const {
    // One row with a serial is enough, and the whole run then waits for serials, as any radio
    // might be the one that row names.
    return std::any_of(rows.begin(), rows.end(), [](const PlanRow& r) { return !r.serial.empty(); });
}

namespace {

// Where a plan was refused: the cell's row and column (empty for the whole line) and why.
struct Fault {
    std::string column;
    std::string why;
};
using MaybeFault = std::optional<Fault>;

// The columns stand in file order, so cell i of a row belongs to columns[i]. The name of the
// unit_number column is kept apart because its faults are found after the cells of a row are
// merged, when the column is no longer at hand.
struct Header {
    std::vector<ColumnDef> columns;
    std::string unit_all_name = "unit_number";

    std::string name_of(Column kind) const {
        for (const auto& c : columns)
            if (c.kind == kind) return c.name;
        return {};
    }
};

MaybeFault parse_column(const std::string& raw, const data::ProgrammingData& d, bool has_motorola, Header& header) {
    // Names in any letter case; messages keep the file's spelling.
    const std::string h = data::lower(raw);
    ColumnDef c{Column::port, 0, raw};
    if (h == "ani_code") {
        c.kind = Column::ani_code;
    } else if (h == "unit_number") {
        if (!has_motorola) return Fault{raw, "the data hold no Motorola system"};
        c.kind = Column::unit_all;
        header.unit_all_name = raw;
    } else if (h.rfind("system", 0) == 0 && h.size() > 18 && h.compare(h.size() - 12, 12, ".unit_number") == 0) {
        // "system" has 6 characters and ".unit_number" 12, and the size test above leaves at least
        // one between them: in "system3.unit_number", 19 long, the view is "3". It points into h,
        // so h must outlive it.
        const std::string_view digits(h.data() + 6, h.size() - 18);
        int n = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The end pointer is compared as well, as from_chars() would otherwise accept "3x" as 3. A
        // number of no system in use passes here and is refused on the next line.
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return Fault{raw, "unknown column"};
        if (!is_motorola_in_use(d, n)) return Fault{raw, "system " + std::to_string(n) + " is no Motorola system in use"};
        c.kind = Column::unit_one;
        c.system = n;
    } else if (h == "port") {
        c.kind = Column::port;
    } else if (h == "serial") {
        c.kind = Column::serial;
    } else {
        return Fault{raw.empty() ? "(empty)" : raw, "unknown column"};
    }
    // Compared in lower case, so "Port" and "PORT" are the same column.
    for (const auto& other : header.columns)
        if (data::lower(other.name) == h) return Fault{raw, "column given twice"};
    header.columns.push_back(c);
    return std::nullopt;
}

MaybeFault parse_header(const std::vector<std::string>& cells, const data::ProgrammingData& d, Header& header) {
    const bool has_motorola = !motorola_systems(d).empty();
    for (const std::string& raw : cells)
        if (auto fault = parse_column(raw, d, has_motorola, header)) return fault;
    return std::nullopt;
}

// As the radio gives it: U and six hexadecimal digits; the U may be left out.
MaybeFault parse_serial(const ColumnDef& c, const std::string& cell, PlanRow& r) {
    std::string serial = data::upper(cell);
    // Brings both spellings to one form: "12ab34" is stored as "U12AB34". bound_twice() and
    // Assigner::find() compare serials as plain text and rely on it.
    if (serial.size() == 6) serial.insert(serial.begin(), 'U');
    if (serial.size() != 7 || serial[0] != 'U' ||
        !std::all_of(serial.begin() + 1, serial.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
        return Fault{c.name, "a serial number is six hexadecimal digits, with or without the U in front (U123456): " + cell};
    r.serial = serial;
    return std::nullopt;
}

MaybeFault parse_row(const std::vector<std::string>& cells, const Header& header, const data::ProgrammingData& d,
                     PlanRow& r) {
    // A row may be shorter than the header; the cells it lacks count as empty. A longer one is
    // refused, since columns[i] would have no entry for the extra cells.
    if (cells.size() > header.columns.size()) return Fault{"", "more cells than the header names"};
    const std::vector<int> motorola = motorola_systems(d);
    std::map<int, std::string> all_units, one_units;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string& cell = cells[i];
        const ColumnDef& c = header.columns[i];
        // An empty cell says nothing: an identity value stays as loaded, and a port or serial
        // binds nothing.
        if (cell.empty()) continue;
        switch (c.kind) {
        case Column::ani_code: {
            const std::string code = data::upper(cell);
            if (auto why = ani_code_problem(code); !why.empty()) return Fault{c.name, why};
            r.identity.ani_code = code;
            break;
        }
        case Column::unit_all:
            // Only noted here, without a check, because a later cell of the same row may give one
            // of these systems its own number.
            for (int s : motorola) all_units[s] = cell;
            break;
        case Column::unit_one:
            if (auto why = unit_number_problem(d, c.system, cell); !why.empty()) return Fault{c.name, why};
            one_units[c.system] = data::upper(cell);
            break;
        case Column::port: r.port = cell; break;
        case Column::serial:
            if (auto fault = parse_serial(c, cell, r)) return fault;
            break;
        }
    }
    // A system's own column wins over the column for every system, which is held to the
    // rules of the systems it then applies to.
    for (const auto& [s, u] : all_units) {
        // With unit_number 101 and system2.unit_number 102 on systems 1 and 2, 101 goes to system
        // 1 alone and is never held against the fleet map of system 2.
        if (one_units.count(s)) continue;
        if (auto why = unit_number_problem(d, s, u); !why.empty())
            return Fault{header.unit_all_name, "system " + std::to_string(s) + ": " + why};
        r.identity.unit_numbers[s] = data::upper(u);
    }
    for (const auto& [s, u] : one_units) r.identity.unit_numbers[s] = u;
    return std::nullopt;
}

// A port or a serial may stand in one row at most, even when the other half of the two rows
// differs, so a radio cannot match two rows by the same port or the same serial. Empty cells bind
// nothing and may repeat.
MaybeFault bound_twice(const PlanRow& r, const Plan& plan, const Header& header) {
    for (const PlanRow& other : plan.rows) {
        if (!r.port.empty() && other.port == r.port) return Fault{header.name_of(Column::port), "port bound twice: " + r.port};
        if (!r.serial.empty() && other.serial == r.serial)
            return Fault{header.name_of(Column::serial), "serial bound twice: " + r.serial};
    }
    return std::nullopt;
}

}  // namespace

bool parse_plan(std::string_view text, std::string_view name, const data::ProgrammingData& d, Plan& plan,
                std::string& error) {
    plan.rows.clear();
    // Builds messages such as "p.csv: row 3, column port: port bound twice: COM1". The rows read
    // so far are dropped, so a refused plan never leaves a part of itself behind.
    auto fail = [&](int row, const Fault& fault) {
        error = std::string(name) + ": row " + std::to_string(row) +
                (fault.column.empty() ? std::string() : ", column " + fault.column) + ": " + fault.why;
        plan.rows.clear();
        return false;
    };

    // Spreadsheets saving "CSV UTF-8" put a byte order mark first.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    // Many spreadsheets save CSV with ';' where the decimal mark is a comma; no value of a
    // plan holds either, so the header tells which one the file uses.
    char separator = ',';
    Header header;
    std::vector<std::string> cells;
    bool have_header = false;
    int row = 0;
    std::size_t pos = 0;
    // With "<=" a last line without LF is still read, and an empty text passes through once and
    // then fails for want of a header.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, and the header counts too, so the number is the
        // line of the file as a text editor shows it. Messages, PlanRow::row and give_back() all
        // use this number.
        ++row;
        if (data::trim_blanks(line, plan_blanks).empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Decided before the header is split and kept for the rest of the file. A header with both
        // characters, or with neither, keeps the comma.
        if (!have_header && line.find(';') != std::string_view::npos && line.find(',') == std::string_view::npos)
            separator = ';';
        if (!split_csv_line(line, separator, cells)) return fail(row, {"", "a quote is not closed"});
        if (!have_header) {
            if (auto fault = parse_header(cells, d, header)) return fail(row, *fault);
            have_header = true;
        } else {
            PlanRow r;
            r.row = row;
            if (auto fault = parse_row(cells, header, d, r)) return fail(row, *fault);
            // Checked before the row joins the plan, or it would be found as its own double.
            if (auto fault = bound_twice(r, plan, header)) return fail(row, *fault);
            plan.rows.push_back(std::move(r));
        }
        if (end == text.size()) break;
    }
    if (!have_header) return fail(1, {"", "the plan has no header"});
    if (plan.rows.empty()) return fail(row, {"", "the plan has no rows"});
    return true;
}

std::optional<int> parse_unit_start(std::string_view text) {
    const std::string t(data::trim_blanks(text, plan_blanks));
    // The digit test keeps out a minus sign, which from_chars() would accept, and the length keeps
    // the value within FFF. "1a" gives 26.
    if (t.empty() || t.size() > 3 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

bool counted_identity(const data::ProgrammingData& d, const Counting& counting, int k, Identity& out,
                      std::string& error) {
    // Starts from an empty identity. After a failure out may hold the systems done so far, so it
    // counts only when the result is true.
    out = {};
    if (counting.unit_start) {
        const std::vector<int> motorola = motorola_systems(d);
        if (motorola.empty()) {
            error = std::string(counting.unit_name) + ": the data hold no Motorola system";
            return false;
        }
        // k counts from 1, so the first radio gets the start value itself: start 0FE and k = 3
        // give 100. The limit is tested before format_unit(), which would turn 1000 into "000".
        const int v = *counting.unit_start + k - 1;
        if (v > 0xFFF) {
            error = "radio " + std::to_string(k) + ": unit number beyond FFF";
            return false;
        }
        // Every Motorola system gets the same number, and it has to fit the fleet map of each; the
        // first that refuses it ends the count.
        for (int s : motorola) {
            const std::string unit = format_unit(v);
            if (auto why = unit_number_problem(d, s, unit); !why.empty()) {
                error = "radio " + std::to_string(k) + ", system " + std::to_string(s) + ": unit number " + unit +
                        ": " + why;
                return false;
            }
            out.unit_numbers[s] = unit;
        }
    }
    if (counting.ani_start) {
        std::string code = data::upper(data::trim_blanks(*counting.ani_start, plan_blanks));
        std::size_t digits_from = code.size();
        while (digits_from > 0 && std::isdigit(static_cast<unsigned char>(code[digits_from - 1]))) --digits_from;
        if (auto why = ani_code_problem(code); !why.empty()) {
            error = std::string(counting.ani_name) + ": " + why;
            return false;
        }
        // Refused even for the first radio, where nothing would be added yet, so the mistake shows
        // at once.
        if (digits_from == code.size()) {
            error = std::string(counting.ani_name) + ": the ANI code must end in digits to count up";
            return false;
        }
        // Count in the trailing digits, keeping their width: 0099 -> 0100.
        std::string run = code.substr(digits_from);
        // The carry starts as the whole amount to add, not just 0 or 1. For 0098 and k = 5 it is
        // 4: 8 + 4 writes 2 and carries 1, 9 + 1 writes 0 and carries 1, 0 + 1 writes 1, giving
        // 0102.
        int carry = k - 1;
        for (std::size_t i = run.size(); i > 0 && carry > 0; --i) {
            const int digit = run[i - 1] - '0' + carry;
            run[i - 1] = static_cast<char>('0' + digit % 10);
            carry = digit / 10;
        }
        // A run too short for the sum grows at its front: 99 and k = 2 give 100. That is why the
        // length is tested again below, after ani_code_problem() has already passed the start
        // value.
        if (carry > 0) run.insert(0, std::to_string(carry));
        code = code.substr(0, digits_from) + run;
        if (code.size() > ani_width) {
            error = "radio " + std::to_string(k) + ": the ANI code outgrows " + std::to_string(ani_width) + " characters";
            return false;
        }
        out.ani_code = code;
    }
    return true;
}

// taken_ takes its size from plan_, as the parameter is already moved from; plan_ must therefore
// be declared before taken_ in the class.
Assigner::Assigner(Plan plan) : plan_(std::move(plan)), taken_(plan_.rows.size(), false) {}

// Picks a free row without marking it; take() and peek() hold the lock around the call. The order
// is a match by port, a match by serial, refusal on a half match, then a row that names neither.
// Within a step the first in file order wins. The serial is compared in upper case, the port
// exactly as written.
std::optional<std::size_t> Assigner::find(std::string_view port, std::string_view serial, std::string* why) const {
    const std::string radio_serial = data::upper(serial);
    auto first = [&](auto&& fits) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < plan_.rows.size(); ++i)
            if (!taken_[i] && fits(plan_.rows[i])) return i;
        return std::nullopt;
    };
    // A row that names both a port and a serial must match both.
    if (!port.empty())
        if (auto i = first([&](const PlanRow& r) {
                return r.port == port && (r.serial.empty() || r.serial == radio_serial);
            }))
            return i;
    if (!radio_serial.empty())
        if (auto i = first([&](const PlanRow& r) {
                return r.serial == radio_serial && (r.port.empty() || r.port == port);
            }))
            return i;
    // Half of such a row matching is a radio on the wrong cable, or the wrong radio on a
    // cable: it gets no row at all rather than one meant for any radio.
    const auto half = first([&](const PlanRow& r) {
        return !r.port.empty() && !r.serial.empty() &&
               ((!port.empty() && r.port == port) || (!radio_serial.empty() && r.serial == radio_serial));
    });
    // A row for U123456 on COM1 stops that radio on COM2, even when rows for any radio are free.
    // peek() passes no why, hence the null test.
    if (half) {
        if (why) {
            const PlanRow& r = plan_.rows[*half];
            *why = "plan row " + std::to_string(r.row) + " is for " + r.serial + " on " + r.port + ", this radio ";
            // The port is named first when it differs; when it agrees, the serial must be what
            // kept the row from matching.
            if (r.port != port)
                *why += "is on " + (port.empty() ? std::string("another port") : std::string(port));
            else
                *why += radio_serial.empty() ? "gave no serial" : "is " + radio_serial;
        }
        return std::nullopt;
    }
    // When this finds nothing either, why is left untouched, and after take() cleared it an empty
    // why means that no row was left.
    return first([](const PlanRow& r) { return r.port.empty() && r.serial.empty(); });
}

// Choosing and marking happen under one lock, so two threads cannot get the same row.
std::optional<PlanRow> Assigner::take(std::string_view port, std::string_view serial, std::string* why) {
    std::lock_guard lock(mutex_);
    if (why) why->clear();
    const auto i = find(port, serial, why);
    if (!i) return std::nullopt;
    taken_[*i] = true;
    return plan_.rows[*i];
}

// Marks nothing, so the row shown may have gone to another radio by the time take() is called.
std::optional<PlanRow> Assigner::peek(std::string_view port, std::string_view serial) const {
    std::lock_guard lock(mutex_);
    if (auto i = find(port, serial, nullptr)) return plan_.rows[*i];
    return std::nullopt;
}

// row is the line number in the file, not an index into the plan. A number the plan does not hold
// changes nothing.
void Assigner::give_back(int row) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < plan_.rows.size(); ++i)
        if (plan_.rows[i].row == row) taken_[i] = false;
}

// A row bound to a serial counts as open, since its radio may still turn up on this port.
bool Assigner::open_for(std::string_view port) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < plan_.rows.size(); ++i)
        if (!taken_[i] && (plan_.rows[i].port.empty() || plan_.rows[i].port == port)) return true;
    return false;
}

// Counts free rows whatever their port. IdentitySource::used_up() uses it to tell a plan that is
// finished from one with rows for other ports.
std::size_t Assigner::left() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(taken_.begin(), taken_.end(), false));
}

// Gives line numbers in file order, ready for rows_not_taken() to list. A row handed out but not
// yet settled counts as taken here.
std::vector<int> Assigner::rows_left() const {
    std::lock_guard lock(mutex_);
    std::vector<int> out;
    for (std::size_t i = 0; i < plan_.rows.size(); ++i)
        if (!taken_[i]) out.push_back(plan_.rows[i].row);
    return out;
}

}  // namespace fleet
