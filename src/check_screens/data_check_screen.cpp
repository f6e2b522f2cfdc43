/*
 * Runs the data check behind a status window and shows the first fault in a message box, in one of
 * two sizes by the kind of fault. The window is closed on both outcomes, after any box.
 */
#include "check_screens/data_check_screen.hpp"

#include "check/data_check.hpp"
#include "screens_state/state.hpp"
#include "ui/toolkit.hpp"

namespace check_screens {

namespace {
constexpr const char* checking_text = "...Checking data...";
constexpr const char* wait_text = "Please Wait";
}  // namespace

bool check_data() {
    ui::show_status_window(21, checking_text, "", wait_text);
    const check::Finding finding = check::find_data_fault(screens_state::state().data);
    if (finding.fault != check::Fault::none) {
        // Set before the box goes up; data that passes leaves the current system as it was.
        screens_state::state().current_system = static_cast<int16_t>(finding.system);
        ui::beep();
        if (finding.fault == check::Fault::blank_group)
            ui::message_box(ui::print_centred, check::fault_message(finding), 8, 20, 11, 60, "OK");
        else
            ui::message_box(ui::print_centred, check::fault_message(finding), 12, 24, 16, 56, "OK");
    }
    ui::close_status_window();
    return finding.fault != check::Fault::none;
}

}  // namespace check_screens
