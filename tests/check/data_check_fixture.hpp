#pragma once
// The run's data with systems of each kind that pass the data check, for the check's
// tests and its screen's.
#include "screens_state/state.hpp"

namespace check_test {

inline data::ProgrammingData& pd() { return screens_state::state().data; }

// A system of each kind that passes both checks.
inline void good_motorola(int s) {
    pd().systems[s].system_type = data::motorola;
    pd().systems[s].channel_code[3] = 100;
    pd().groups[s].size_code = 2;
}
inline void good_ltr(int s) {
    pd().systems[s].system_type = data::ltr;
    pd().systems[s].channel_code[20] = 200;
    pd().groups[s].rx3_id() = 7;
}
inline void good_conventional(int s) {
    pd().systems[s].system_type = data::conventional;
    pd().groups[s].fcc_channel() = 42;
}

}  // namespace check_test
