/*
 * Runs the radio transfers from the data check to the closing of the link. Both programming
 * commands stop if the check finds a fault; Program and Read go on only if the Monitor prompt
 * returns 1 and the link opens, and they close the link after the transfer.
 */
#include "check_screens/data_check_screen.hpp"
#include "data/state.hpp"
#include "editors/system_editors.hpp"
#include "shell/commands.hpp"
#include "transfer_screens/program_fleet.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_commands.hpp"

namespace shell {

namespace {
// False after a fault, which was shown already; the user mends the system in its editor.
bool data_checked() {
    auto& st = data::state();
    if (st.data.common.system_count > 0) {
        // True means a fault. current_system is read after the check, so the editor opens on the
        // system selected at that point.
        if (check_screens::check_data()) {
            editors::edit_systems_from(st.current_system);
            return false;
        }
    }
    return true;
}
}  // namespace

void command_program() {
    if (!data_checked()) return;
    if (transfer_screens::prompt_monitor_button() != 1) return;
    if (!transfer_screens::open_radio_link()) return transfer_screens::log_unopened_program();
    transfer_screens::program_radio();
    transfer_screens::close_radio_link();
}

void command_program_fleet() {
    if (!data_checked()) return;
    transfer_screens::program_fleet();
}

void command_read() {
    if (transfer_screens::prompt_monitor_button() != 1) return;
    if (!transfer_screens::open_radio_link()) return;
    transfer_screens::read_radio();
    transfer_screens::close_radio_link();
}

}  // namespace shell
