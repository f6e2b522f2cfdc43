// Kept apart from the settings readers and writers: it is the one part that shows messages.
#include "data/state.hpp"
#include "files/report_file_error.hpp"
#include "files/settings_files.hpp"

namespace files {

platform::FileCondition save_routine(const std::string& directory) {
    data::RunState& s = data::state();
    platform::FileCondition result = platform::FileCondition::ok;
    if (s.action_code == action_save_display_cfg) {
        s.error_flag = 0;
        result = write_display_cfg(directory);
    } else if (s.action_code == action_save_default_def) {
        s.error_flag = 0;
        result = write_default_def(directory);
    } else {
        return result;
    }
    report_file_error(result, true);
    return result;
}

}  // namespace files
