#include "check/data_check.hpp"
#include "data/state.hpp"
#include "editors/system_editors.hpp"
#include "link/program_radio.hpp"
#include "link/radio_link.hpp"
#include "link/read_radio.hpp"
#include "shell/commands.hpp"

namespace shell {

void command_program() {
    auto& st = data::state();
    if (st.data.common.system_count > 0) {
        check::check_failed = 0;
        // A fault was shown already; the user mends the system in its editor.
        if (check::check_data()) {
            editors::edit_systems_from(st.current_system);
            return;
        }
    }
    if (radio_link::prompt_monitor_button() != 1) return;
    if (!radio_link::open_radio_link()) return;
    st.action_code = 0;
    radio_link::program_radio();
    radio_link::close_radio_link();
}

void command_read() {
    if (radio_link::prompt_monitor_button() != 1) return;
    if (!radio_link::open_radio_link()) return;
    radio_link::read_radio();
    radio_link::close_radio_link();
}

}  // namespace shell
