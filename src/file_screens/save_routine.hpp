#pragma once
// Saving a settings file from the screens: the one part of the settings that shows messages.
#include <string>

#include "files/settings_files.hpp"
#include "platform/file_errors.hpp"

namespace file_screens {

enum class SettingsFile { display_cfg, default_def };

// Writes the settings file from the run state, whole or not at all, and reports a failure
// with report_file_error.
platform::FileCondition save_routine(SettingsFile file, const std::string& directory = ".");

// The start-up settings into the run state: display.cfg's fields, data_path = default_path,
// and default.def's common data.
void load_settings(const std::string& directory = ".");
// The run state's display.cfg fields.
files::DisplaySettings display_settings();

}  // namespace file_screens
