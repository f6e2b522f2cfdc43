#pragma once
// Saving a settings file from the screens: the one part of the settings that shows messages.
#include <string>

#include "platform/file_errors.hpp"

namespace file_screens {

enum class SettingsFile { display_cfg, default_def };

// Writes the settings file from the run state, whole or not at all, and reports a failure
// with report_file_error.
platform::FileCondition save_routine(SettingsFile file, const std::string& directory = ".");

}  // namespace file_screens
