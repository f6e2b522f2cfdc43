#pragma once
// kt730r radios: the fleet's state from the records, one line per radio.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.hpp"

namespace cli {

struct RadiosOptions {
    std::vector<std::string> records_dirs;  // --records DIR, any number
    std::vector<std::string> logs;          // --log FILE, any number
    std::optional<std::string> file;        // --file FILE: does each radio hold it now
    std::vector<std::string> serials;       // --serial S, any number
    std::optional<std::string> since;       // --since DATE
    bool json = false;
    bool csv = false;
};

// program --watch --skip-done: the serials whose radios hold file_data now by the records
// directory program writes to (none while it is not there). False, the reason told, when
// the records cannot be read.
bool radios_holding(const Context& c, const data::ProgrammingData& file_data, std::set<std::string>& serials);

// Without --records and --log, the records directory that program writes to.
int run_radios(const Context& c, const RadiosOptions& o);

}  // namespace cli
