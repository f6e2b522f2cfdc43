#include "platform/records_place.hpp"

#include "platform/write_all_posix.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

std::string home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string default_records_dir() {
    // A relative XDG_DATA_HOME is to be ignored.
    namespace fs = std::filesystem;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return (fs::path(x) / "kt730r").string();
    return (fs::path(home_dir()) / ".local" / "share" / "kt730r").string();
}

bool append_synced(const std::string& path, std::string_view header, std::string_view line, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    std::string bytes;
    if (fd >= 0) {
        bytes = std::string(header) + std::string(line);
    } else if (errno == EEXIST) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        bytes = line;
    }
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": not a regular file";
        return false;
    }
    // The line goes in one write: O_APPEND then puts it at the end in one piece, so lines of
    // transfers running at once never interleave. Only a full disk cuts it short.
    const bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
        error = path + ": " + std::strerror(err);
        return false;
    }
    return true;
}

}  // namespace platform
