#pragma once
// kt730r.cfg: the settings of this program that the DOS release never had, kept apart so
// that display.cfg and default.def stay as that release reads and writes them. One
// key=value line per setting; the file is rewritten whole at exit.
#include <string>
#include <string_view>

#include "platform/file_errors.hpp"

namespace files {

inline constexpr std::string_view program_settings_name = "kt730r.cfg";

struct ProgramSettings {
    bool verify_after_program = false;
    bool backup_before_program = false;
    // Devices chosen for COM1 and COM2 (a /dev/serial/by-id name or a device path); empty
    // means the built-in device or what the command line names.
    std::string com1;
    std::string com2;

    bool operator==(const ProgramSettings&) const = default;
};

// Never fails: a line that cannot be read (unknown key, bad value, control characters) is
// passed over and its setting keeps the default. Blank lines and lines starting with '#'
// are ignored; of a key given twice the last readable line counts.
ProgramSettings parse_program_settings(std::string_view text);
// Every setting, one line each, ended by LF.
std::string serialise_program_settings(const ProgramSettings& settings);

// A missing or unreadable file (or a directory in its place) gives the defaults.
ProgramSettings load_program_settings(const std::string& path);
// Whole or not at all; reports nothing.
platform::FileCondition save_program_settings(const std::string& path, const ProgramSettings& settings);

}  // namespace files
