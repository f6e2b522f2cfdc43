#pragma once
// The data sets the benchmarks program: count LTR systems, each with all twenty repeaters
// and a group.
#include "data/programming_data.hpp"

namespace bench_data {

inline data::ProgrammingData ltr_systems(int count) {
    data::ProgrammingData d;
    d.common.system_count = static_cast<int16_t>(count);
    for (int s = 1; s <= count; ++s) {
        auto& sys = d.systems[s];
        sys.system_type = data::ltr;
        for (int k = 1; k <= 20; ++k) {
            sys.channel_code[k] = static_cast<int16_t>(100 + 20 * s + k);
            sys.channel_flags[k] = data::channel_programmed;
        }
        d.groups[s].rx1_id() = static_cast<int16_t>(s);
        d.groups[s].tx_id() = static_cast<int16_t>(s + 10);
        d.groups[s].home_channel() = 1;
    }
    return d;
}

}  // namespace bench_data
