#pragma once
// The program's file conditions and how the platform's error numbers map onto them.
#include <string>

namespace platform {

enum class FileCondition {
    ok,
    disk_full,
    write_protected,
    not_ready,
    path_not_found,  // a directory on the way to the file is missing
    access_error,    // path/file access error; shown as "Path is not found"
    drive_not_found,
    file_not_found,
    already_exists,
    other,           // an error with no condition of its own
    // Found by the program itself, not reported by the system:
    not_data_file,   // the first line is not a data file mark
    damaged,         // a data file that cannot be read whole
    aborted,         // the user pressed Esc; nothing was written
};

// Whether the name that failed is the file itself or a directory leading to it; a missing
// file and a missing directory are different conditions.
enum class PathPart { file, directory };

FileCondition file_condition_from_errno(int error_number, PathPart where);

// Same, deciding for ENOENT whether the file or its directory is missing by looking at
// the directory part of path.
FileCondition file_condition_for_path(int error_number, const std::string& path);

// The reason of a condition in a few words for a one-line message ("no such file", "disk
// full"); empty for ok and for conditions with no reason of their own, where the caller
// says what it could not do.
std::string condition_reason(FileCondition condition);

}  // namespace platform
