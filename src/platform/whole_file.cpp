#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::string directory_part(const std::string& path) {
    std::string::size_type sep = path.find_last_of('/');
    if (sep == std::string::npos) return ".";
    if (sep == 0) return "/";
    return path.substr(0, sep);
}

// Mode for a new file: the replaced file's mode, or what an ordinary create would give.
mode_t mode_for(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, std::string_view s) {
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        s.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

FileCondition write_file_atomically(const std::string& target, const std::vector<std::string>& pieces,
                                    const AbortCheck& should_abort) {
    // A renamed file would replace a symbolic link itself; the file it points to is the
    // one to replace.
    std::string path = target;
    {
        struct stat lst {};
        if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            if (char* real = ::realpath(target.c_str(), nullptr)) {
                path = real;
                std::free(real);
            }
        }
    }
    const std::string dir = directory_part(path);
    {
        // A directory in the target's place would otherwise only show at the rename.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return FileCondition::access_error;
    }
    const mode_t mode = mode_for(path);
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return file_condition_from_errno(errno, PathPart::directory);
    temp.assign(name.data());

    auto fail = [&](FileCondition condition) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return condition;
    };
    auto fail_errno = [&] {
        int err = errno;
        return fail(file_condition_from_errno(err, PathPart::file));
    };

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && should_abort && should_abort()) return fail(FileCondition::aborted);
        if (!write_all(fd, pieces[i])) return fail_errno();
    }
    if (should_abort && should_abort()) return fail(FileCondition::aborted);
    if (::fchmod(fd, mode) != 0) return fail_errno();
    if (::fsync(fd) != 0) return fail_errno();
    if (::close(fd) != 0) {
        fd = -1;
        return fail_errno();
    }
    fd = -1;
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail_errno();
    // Make the rename itself durable; a failure here no longer affects the content.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return FileCondition::ok;
}

FileCondition read_whole_file(const std::string& path, std::string& content) {
    // Far above any file of the program; a huge file chosen by mistake is not read whole.
    constexpr std::size_t limit = 1 << 20;
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer, for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return file_condition_for_path(errno, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        ::close(fd);
        // Only plain files hold data; a pipe or a device would block or never end.
        return directory ? FileCondition::access_error : FileCondition::other;
    }
    std::string out;
    char buf[8192];
    while (out.size() < limit) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return file_condition_from_errno(err, PathPart::file);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    content = std::move(out);
    return FileCondition::ok;
}

}  // namespace platform
