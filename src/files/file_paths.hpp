#pragma once
// Path rules of the file dialogs. "\" and "/" both separate directories; an absolute path
// begins with a separator and plays the part of a drive-qualified DOS path, so "/" is the
// root that "C:\" was. System calls get the path with "/" only.
#include <string>
#include <string_view>
#include <vector>

namespace files {

bool is_separator(char c);
bool has_separator(std::string_view s);
bool ends_with_separator(std::string_view s);
bool is_absolute_path(std::string_view s);

// Drops everything from the first "*" on; true when there was one.
bool cut_at_asterisk(std::string& s);

// The path as the system takes it: every "\" turned into "/".
std::string native_path(std::string_view path);

// The part after the last separator (all of it when there is none).
std::string last_part(std::string_view path);

// The directory a full name lives in, as data_path keeps it: everything up to the last
// separator, without that separator unless it is the root itself.
std::string directory_of(std::string_view full_name);

// dir and name joined with one separator; an empty dir means the working directory.
std::string join_path(std::string_view dir, std::string_view name);

// Whether a directory entry is a data file: "*.dat" in any letter case.
bool matches_data_pattern(std::string_view file_name);

// The directory levels below the root, each ending in its separator: for "/A/B/" these are
// "/A/" and "/A/B/". The path must end in a separator.
std::vector<std::string> directory_levels(std::string_view path);

}  // namespace files
