#include "platform/directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileCondition probe_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return file_condition_for_path(errno, path);
    struct stat st {};
    bool is_dir = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return is_dir ? FileCondition::other : FileCondition::ok;  // a directory is no data file
}

FileCondition plain_files(const std::string& dir, const std::function<bool(const std::string&)>& wanted,
                          const std::function<bool(const std::string&)>& found) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return file_condition_from_errno(errno, PathPart::directory);
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (!wanted(n)) continue;
        struct stat st {};
        if (::stat((dir + "/" + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!found(n)) break;
    }
    ::closedir(d);
    return FileCondition::ok;
}

FileCondition try_new_file(const std::string& path) {
    // O_EXCL: a file of that name that was already there is the user's, not ours.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return FileCondition::ok;
    }
    const int err = errno;
    if (err == EEXIST) return FileCondition::already_exists;
    return file_condition_for_path(err, path);
}

void make_directory(const std::string& path) { ::mkdir(path.c_str(), 0777); }

FileCondition remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? FileCondition::ok : file_condition_for_path(errno, path);
}

bool directory_takes_files(const std::string& dir, std::string& reason) {
    if (::access(dir.c_str(), W_OK | X_OK) == 0) return true;
    reason = errno == EROFS ? "write-protected" : "permission denied";
    return false;
}

}  // namespace platform
