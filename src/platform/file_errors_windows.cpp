#include "platform/file_errors.hpp"

#include <windows.h>

#include <cerrno>

#include "platform/windows_error_table.hpp"
#include "platform/windows_text.hpp"

namespace platform {

FileCondition file_condition_from_windows_error(unsigned long code, PathPart where) {
    switch (code) {
    case ERROR_SUCCESS: return FileCondition::ok;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return FileCondition::disk_full;
    case ERROR_WRITE_PROTECT: return FileCondition::write_protected;
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_DEV_NOT_EXIST: return FileCondition::not_ready;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return FileCondition::drive_not_found;
    case ERROR_FILE_NOT_FOUND:
        return where == PathPart::file ? FileCondition::file_not_found : FileCondition::path_not_found;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE: return FileCondition::path_not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileCondition::access_error;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return FileCondition::already_exists;
    default: return FileCondition::other;
    }
}

// The C runtime's errno, for the few calls that still go through it.
FileCondition file_condition_from_errno(int error_number, PathPart where) {
    switch (error_number) {
    case 0: return FileCondition::ok;
    case ENOSPC:
    case EFBIG: return FileCondition::disk_full;
    case EROFS: return FileCondition::write_protected;
    case EIO:
    case ENXIO:
    case ENODEV: return FileCondition::not_ready;
    case ENOENT: return where == PathPart::file ? FileCondition::file_not_found : FileCondition::path_not_found;
    case ENOTDIR:
    case ENAMETOOLONG: return FileCondition::path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR: return FileCondition::access_error;
    case EEXIST: return FileCondition::already_exists;
    default: return FileCondition::other;
    }
}

FileCondition file_condition_for_path(int error_number, const std::string& path) {
    return file_condition_from_errno(error_number, where_missing(path));
}

PathPart where_missing(const std::string& path) {
    const std::string::size_type sep = path.find_last_of("/\\");
    if (sep == std::string::npos) return PathPart::file;
    const std::string dir = sep == 0 || (sep == 2 && path[1] == ':') ? path.substr(0, sep + 1) : path.substr(0, sep);
    const DWORD a = ::GetFileAttributesW(widen(dir).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) ? PathPart::file : PathPart::directory;
}

FileCondition file_condition_for_windows_path(unsigned long code, const std::string& path) {
    if (code == ERROR_FILE_NOT_FOUND) return file_condition_from_windows_error(code, where_missing(path));
    return file_condition_from_windows_error(code, PathPart::file);
}

bool in_use_elsewhere(unsigned long code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

}  // namespace platform
