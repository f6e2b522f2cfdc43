/*
 * Carries settings between the run state and their files: load_settings fills the state,
 * save_routine writes one file from it and reports the result.
 */
#include "file_screens/save_routine.hpp"

#include "file_screens/report_file_error.hpp"
#include "screens_state/state.hpp"
#include "files/settings_files.hpp"

namespace file_screens {

platform::FileCondition save_routine(SettingsFile file, const std::string& directory) {
    // Any value other than display_cfg writes default.def, so a new enumerator would land there
    // too.
    const platform::FileCondition result =
        file == SettingsFile::display_cfg ? files::write_display_cfg(display_settings(), directory)
                                          : files::write_default_def(screens_state::state().data.common, directory);
    // Called on success as well, since ok shows no message.
    report_file_error(result, FileTask::saving);
    return result;
}

void load_settings(const std::string& directory) {
    screens_state::RunState& s = screens_state::state();
    files::DisplaySettings display;
    files::read_settings(display, s.data.common, directory);
    s.colour_monitor = display.colour_monitor;
    s.com_port = display.com_port;
    s.default_path = display.default_path;
    // Must follow the default_path assignment, or data_path would take the previous default.
    s.data_path = s.default_path;
}

files::DisplaySettings display_settings() {
    const screens_state::RunState& s = screens_state::state();
    // Positional: the order must match DisplaySettings.
    return {s.colour_monitor, s.com_port, s.default_path};
}

}  // namespace file_screens
