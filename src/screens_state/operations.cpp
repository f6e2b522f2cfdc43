/*
 * Resets the run-wide state and extends the systems in use, working on the one RunState that
 * state() returns. Both resets zero system_count and reset the slots 1 to max_systems, but only
 * clear_all_values also applies the common defaults and empties data_file_in_use.
 */
#include "screens_state/operations.hpp"

#include "data/operations.hpp"
#include "screens_state/state.hpp"

namespace screens_state {

void initialise_data() {
    RunState& s = state();
    s.current_system = 1;
    s.data.common.system_count = 0;
    s.serial_number.clear();
    s.message_id.clear();
    s.reading_password.clear();
    for (int i = 1; i <= data::max_systems; ++i) data::reset_system(s.data, i);
}

bool add_system() {
    RunState& s = state();
    int16_t& count = s.data.common.system_count;
    if (count >= data::max_systems) return false;
    // With no system in use, the one being edited counts as the first.
    if (count <= 0) count = 1;
    // From a count of 0, the line above gives 1 and this gives 2, so slot 1 is kept and editing
    // moves to slot 2.
    ++count;
    s.current_system = count;
    return true;
}

void clear_all_values() {
    RunState& s = state();
    s.current_system = 1;
    data::CommonData& c = s.data.common;
    c.system_count = 0;
    data::set_clear_common_defaults(c);
    for (int i = 1; i <= data::max_systems; ++i) data::reset_system(s.data, i);
    s.serial_number.clear();
    s.message_id.clear();
    s.reading_password.clear();
    s.data_file_in_use.clear();
}

}  // namespace screens_state
