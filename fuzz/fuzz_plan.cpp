// The fleet plan reader on arbitrary bytes: a plan comes from a dealer's spreadsheet. It
// must never crash; a plan it takes holds only values the radios can be given, and a plan
// it refuses says which row.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "fleet/plan.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Two Motorola systems of different fleet maps and an LTR one, as a fleet's file holds them.
data::ProgrammingData fleet_data() {
    data::ProgrammingData d;
    d.common.system_count = 3;
    d.systems[1].system_type = 1;
    d.groups[1].size_code = 4;
    d.systems[2].system_type = 2;
    d.systems[3].system_type = 1;
    d.groups[3].size_code = 1;
    return d;
}

bool is_serial(const std::string& s) {
    if (s.size() != 7 || s[0] != 'U') return false;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])) || std::islower(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const data::ProgrammingData d = fleet_data();
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    fleet::Plan plan;
    std::string error;
    if (!fleet::parse_plan(text, "p.csv", d, plan, error)) {
        check(error.rfind("p.csv: row ", 0) == 0);
        check(plan.rows.empty());
        return 0;
    }
    check(!plan.rows.empty());
    std::set<std::string> ports, serials;
    int last_row = 1;
    for (const fleet::PlanRow& r : plan.rows) {
        check(r.row > last_row);
        last_row = r.row;
        if (r.identity.ani_code) check(fleet::ani_code_problem(*r.identity.ani_code).empty());
        for (const auto& [system, unit] : r.identity.unit_numbers)
            check(fleet::unit_number_problem(d, system, unit).empty());
        if (!r.port.empty()) check(ports.insert(r.port).second);
        if (!r.serial.empty()) check(is_serial(r.serial) && serials.insert(r.serial).second);
        (void)fleet::with_identity(d, r.identity);
    }
    // Every row goes to some radio at most once, whatever radios come.
    fleet::Assigner assigner(plan);
    std::size_t taken = 0;
    for (const fleet::PlanRow& r : plan.rows)
        if (assigner.take(r.port, r.serial)) ++taken;
    while (assigner.take("", "")) ++taken;
    check(taken <= plan.rows.size());
    check(assigner.rows_left().size() == plan.rows.size() - taken);
    return 0;
}
