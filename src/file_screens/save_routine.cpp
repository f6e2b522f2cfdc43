#include "file_screens/save_routine.hpp"

#include "file_screens/report_file_error.hpp"
#include "files/settings_files.hpp"

namespace file_screens {

platform::FileCondition save_routine(SettingsFile file, const std::string& directory) {
    const platform::FileCondition result =
        file == SettingsFile::display_cfg ? files::write_display_cfg(directory) : files::write_default_def(directory);
    report_file_error(result, FileTask::saving);
    return result;
}

}  // namespace file_screens
