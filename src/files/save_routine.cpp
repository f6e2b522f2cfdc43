/*
 * Writes one of the two settings files, reports the outcome to the user and hands the same
 * condition back to the caller.
 */
#include "files/save_routine.hpp"

#include "files/report_file_error.hpp"
#include "files/settings_files.hpp"

namespace files {

platform::FileCondition save_routine(SettingsFile file, const std::string& directory) {
    const platform::FileCondition result =
        file == SettingsFile::display_cfg ? write_display_cfg(directory) : write_default_def(directory);
    report_file_error(result, FileTask::saving);
    return result;
}

}  // namespace files
