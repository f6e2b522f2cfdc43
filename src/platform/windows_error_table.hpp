#pragma once
// Windows only: the file conditions from the system's error codes (GetLastError), the
// counterpart of file_condition_from_errno.
#include <string>

#include "platform/file_errors.hpp"

namespace platform {

FileCondition file_condition_from_windows_error(unsigned long code, PathPart where);
// ERROR_FILE_NOT_FOUND told apart from a missing directory by looking at path's directory.
FileCondition file_condition_for_windows_path(unsigned long code, const std::string& path);
PathPart where_missing(const std::string& path);
// A sharing or lock violation: another program holds the file open.
bool in_use_elsewhere(unsigned long code);

}  // namespace platform
