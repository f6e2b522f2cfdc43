#include "platform/whole_file.hpp"

#include "platform/write_all_posix.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The path a write through target reaches: target itself, or the end of its chain of
// symbolic links, also when that end does not exist yet (a link to a file still to be made).
std::string through_links(const std::string& target) {
    std::string path = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat lst {};
        if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return path;
        std::string link(static_cast<std::size_t>(lst.st_size > 0 ? lst.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : directory_part(path) + "/" + link;
    }
    return path;
}

std::string errno_reason(int error_number, PathPart where) {
    std::string why = condition_reason(file_condition_from_errno(error_number, where));
    return why.empty() ? std::string(std::strerror(error_number)) : why;
}

}  // namespace

FileCondition write_file_atomically(const std::string& target, const std::vector<std::string>& pieces,
                                    const AbortCheck& should_abort) {
    // A renamed file would replace a symbolic link itself; the file it points to is the
    // one to replace.
    const std::string path = through_links(target);
    const std::string dir = directory_part(path);
    {
        // Only a regular file may be replaced by a rename: a device, a pipe or a directory
        // in the target's place stays what it is.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileCondition::access_error;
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

FileCondition read_input(const std::string& name, std::string& content, std::string& why, Front front,
                         std::size_t limit, std::FILE* standard_input) {
    content.clear();
    why.clear();
    auto refused = [&](FileCondition c, std::string reason) {
        why = std::move(reason);
        return c;
    };
    auto failed = [&](int error_number, FileCondition c) {
        std::string reason = condition_reason(c);
        return refused(c, reason.empty() ? (error_number ? std::string(std::strerror(error_number)) : "cannot be read")
                                         : reason);
    };
    auto too_large = [&] { return refused(FileCondition::other, "is larger than " + size_text(limit)); };
    std::string out;
    char buf[8192];
    if (front == Front::command_line && name == "-") {
        // Through the FILE, which may hold what was buffered already.
        for (;;) {
            const std::size_t n = std::fread(buf, 1, sizeof buf, standard_input);
            out.append(buf, n);
            if (out.size() > limit) return too_large();
            if (n < sizeof buf) break;
        }
        if (std::ferror(standard_input)) {
            const int err = errno;
            return failed(err, file_condition_from_errno(err, PathPart::file));
        }
        content = std::move(out);
        return FileCondition::ok;
    }
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer, for ever.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return failed(err, file_condition_for_path(err, name));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err, file_condition_from_errno(err, PathPart::file));
    }
    if (!S_ISREG(st.st_mode)) {
        // A directory opens, and would read as an empty input.
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            return refused(FileCondition::access_error, "is a directory");
        }
        if (front == Front::screen || (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))) {
            ::close(fd);
            return refused(FileCondition::other, "is not a regular file");
        }
        // A pipe or a device is read as a writer gives it, to its end.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return failed(err, file_condition_from_errno(err, PathPart::file));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > limit) {
            ::close(fd);
            return too_large();
        }
    }
    ::close(fd);
    content = std::move(out);
    return FileCondition::ok;
}

std::string output_problem(const std::string& target) {
    if (target == "-") return {};
    const std::string path = through_links(target);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a directory";
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            if (::access(path.c_str(), W_OK) != 0) return errno_reason(errno, PathPart::file);
            return {};
        }
        if (!S_ISREG(st.st_mode)) return "is neither a file nor a character device nor a pipe";
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return errno_reason(errno, PathPart::directory);
    }
    // A file is written beside its target and renamed over it: its directory must take a
    // new file.
    const std::string dir = directory_part(path);
    struct stat dst {};
    if (::stat(dir.c_str(), &dst) != 0)
        return errno == ENOENT ? "no such directory" : errno_reason(errno, PathPart::directory);
    if (!S_ISDIR(dst.st_mode)) return dir + " is not a directory";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "cannot create a file in " + dir + ": " + errno_reason(errno, PathPart::directory);
    return {};
}

FileCondition write_output(const std::string& target, const std::vector<std::string>& pieces, std::string& why,
                           std::FILE* standard_output) {
    why.clear();
    auto failed = [&](int error_number) {
        why = errno_reason(error_number, PathPart::file);
        return file_condition_from_errno(error_number, PathPart::file);
    };
    if (target == "-") {
        for (const std::string& piece : pieces)
            if (std::fwrite(piece.data(), 1, piece.size(), standard_output) != piece.size()) return failed(errno);
        if (std::fflush(standard_output) != 0) return failed(errno);
        return FileCondition::ok;
    }
    why = output_problem(target);
    if (!why.empty()) return FileCondition::access_error;
    const std::string path = through_links(target);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        // A device or a pipe is its own reader's: written as it is, never replaced.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return failed(errno);
        for (const std::string& piece : pieces) {
            if (!write_all(fd, piece)) {
                const int err = errno;
                ::close(fd);
                return failed(err);
            }
        }
        if (::close(fd) != 0) return failed(errno);
        return FileCondition::ok;
    }
    const FileCondition c = write_file_atomically(path, pieces);
    if (c != FileCondition::ok) {
        why = condition_reason(c);
        if (why.empty()) why = "cannot be written";
    }
    return c;
}

}  // namespace platform
