#pragma once
// The two settings files of the working directory: display.cfg (monitor, COM port, default
// data path) and default.def (the common data a fresh data set starts with). Both use the
// line forms of the data file.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/programming_data.hpp"
#include "platform/file_errors.hpp"

namespace files {

inline constexpr std::string_view display_cfg_name = "display.cfg";
inline constexpr std::string_view default_def_name = "default.def";

struct DisplaySettings {
    int16_t colour_monitor = 0;  // monochrome
    int16_t com_port = 1;        // COM1
    std::string default_path;

    bool operator==(const DisplaySettings&) const = default;
};

// A damaged or short file never stops the start: every line that can be read is used, the
// others keep the defaults. A path line holding control characters is such a line: the
// default path is then empty, and a path holding them is written as an empty line.
DisplaySettings parse_display_cfg(std::string_view text);
std::string serialise_display_cfg(const DisplaySettings& settings);
// Common fields 2..6; missing or unreadable lines take the start-up defaults.
void parse_default_def(std::string_view text, data::CommonData& common);
std::string serialise_default_def(const data::CommonData& common);

// A default path as stored in display.cfg, made usable here. Files of the DOS release may
// hold a drive prefix ("C:\DATA"). There are no drives on this system: the prefix "X:" is
// dropped and every "\" becomes "/", so "C:\DATA" is "/DATA" and "C:DATA" (relative to the
// drive's current directory) is "DATA", relative to the working directory. A trailing
// separator is dropped except for the root itself. Paths without a drive prefix are kept
// as they are.
std::string path_from_settings(std::string_view stored);

// Start-up: display.cfg, then default.def into common, both from directory (the working
// directory in the program). What cannot be read keeps its default; never reports anything.
void read_settings(DisplaySettings& display, data::CommonData& common, const std::string& directory = ".");

// Writes the file whole or not at all; reports nothing.
platform::FileCondition write_display_cfg(const DisplaySettings& display, const std::string& directory = ".");
platform::FileCondition write_default_def(const data::CommonData& common, const std::string& directory = ".");

}  // namespace files
