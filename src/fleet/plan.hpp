#pragma once
// Fleet work: what identifies each radio of a fleet programmed from one file (the ANI code
// and the unit number of every Motorola system), from a plan file of one row per radio or
// counted up from a first value. Every value is held to the editors' own rules before any
// radio is touched. No screen; the assigner may be shared by transfers running at once.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"

namespace fleet {

// What one radio gets on top of the file's data. Nothing set: the data as loaded.
struct Identity {
    std::optional<std::string> ani_code;      // upper case, up to 16 characters
    std::map<int, std::string> unit_numbers;  // system number -> up to three hex digits

    bool empty() const { return !ani_code && unit_numbers.empty(); }
};

// "ANI 1001, unit 101" (one unit when all systems get the same, else "unit 1: 101, 3: 102");
// empty for an empty identity.
std::string describe(const Identity& id);

// The Motorola systems in use, in order.
std::vector<int> motorola_systems(const data::ProgrammingData& d);

// d with the identity put in.
data::ProgrammingData with_identity(const data::ProgrammingData& d, const Identity& id);

// The editors' message for a value ('|' as " / "), empty when it is fit for the system (0:
// the ANI code).
std::string ani_code_problem(std::string_view code);
std::string unit_number_problem(const data::ProgrammingData& d, int system, std::string_view unit);

struct PlanRow {
    int row = 0;         // line of the plan file, the header being 1
    std::string port;    // bound to a cable, empty when not
    std::string serial;  // bound to a radio, empty when not
    Identity identity;
};

struct Plan {
    std::vector<PlanRow> rows;
    bool binds_serials() const;
};

// Reads a plan: a header naming the columns (ani_code, unit_number, system<N>.unit_number,
// port, serial; in any letter case), then one row per radio, the cells separated by ',' or,
// when the header holds ';' and no ',', by ';'. A leading byte order mark is skipped. An
// empty cell keeps the file's value. False with error naming the row, the column (as the
// file spells it) and the editor's message.
bool parse_plan(std::string_view text, std::string_view name, const data::ProgrammingData& d, Plan& plan,
                std::string& error);

// Counting up: radio k (from 1) gets unit number unit_start + k - 1 in every Motorola
// system, and the ANI code ani_start with its trailing digits counted up by k - 1. False
// with error when a value is out of range or breaks a rule.
struct Counting {
    std::optional<int> unit_start;
    std::optional<std::string> ani_start;
    // What the messages call the two values: the options, or the screen's fields.
    std::string_view unit_name = "--unit-start", ani_name = "--ani-start";
    bool active() const { return unit_start || ani_start; }
};
bool counted_identity(const data::ProgrammingData& d, const Counting& counting, int k, Identity& out,
                      std::string& error);
// "--unit-start" text: hexadecimal, up to three digits.
std::optional<int> parse_unit_start(std::string_view text);

// The rows of a plan no radio took, told in one line: "p.csv: no radio took rows 2, 3";
// empty when there are none.
std::string rows_not_taken(std::string_view plan_name, const std::vector<int>& rows);

// Hands out the rows of a plan to radios as they come: a row bound to the radio's port
// first, then a row bound to its serial, then the next unbound row. A row bound to both
// goes only to that radio on that port; a radio that matches only half of such a row gets
// no row. Each row goes to one radio only.
class Assigner {
public:
    explicit Assigner(Plan plan);
    // The radio's row, taken. Nothing when there is none for it; then why (when given) names
    // the row it half matched ("plan row 2 is for U999999 on demo1, this radio is U123456"),
    // or is empty when no row is left for it.
    std::optional<PlanRow> take(std::string_view port, std::string_view serial, std::string* why = nullptr);
    // The row take would give now, left where it is.
    std::optional<PlanRow> peek(std::string_view port, std::string_view serial) const;
    // A row back for another radio: its radio got nothing written.
    void give_back(int row);
    // Whether some radio on port could still get a row, whatever its serial.
    bool open_for(std::string_view port) const;
    // Rows no radio has taken yet: how many, and their lines in the plan file.
    std::size_t left() const;
    std::vector<int> rows_left() const;

private:
    // The index of the row a radio gets; the lock is held.
    std::optional<std::size_t> find(std::string_view port, std::string_view serial, std::string* why) const;

    mutable std::mutex mutex_;
    Plan plan_;
    std::vector<bool> taken_;
};

}  // namespace fleet
