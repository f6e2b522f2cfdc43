#include "platform/file_errors.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

FileCondition file_condition_from_errno(int error_number, PathPart where) {
    switch (error_number) {
    case 0: return FileCondition::ok;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileCondition::disk_full;
    case EROFS: return FileCondition::write_protected;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return FileCondition::not_ready;
    case ENOENT:
        return where == PathPart::file ? FileCondition::file_not_found
                                       : FileCondition::path_not_found;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return FileCondition::path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return FileCondition::access_error;
    case EEXIST: return FileCondition::already_exists;
    default: return FileCondition::other;
    }
}

FileCondition file_condition_for_path(int error_number, const std::string& path) {
    PathPart where = PathPart::file;
    if (error_number == ENOENT) {
        std::string::size_type sep = path.find_last_of('/');
        if (sep != std::string::npos) {
            std::string dir = sep == 0 ? std::string("/") : path.substr(0, sep);
            struct stat st {};
            if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) where = PathPart::directory;
        }
    }
    return file_condition_from_errno(error_number, where);
}

}  // namespace platform
