#include "files/file_format.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/state.hpp"
#include "files/data_file_layout.hpp"

namespace files {

namespace {

constexpr std::string_view line_end = "\r\n";

static_assert(1 + common_layout.size() + data::max_systems * system_layout.size() +
                      data::max_systems * group_layout.size() ==
                  data_file_line_count);
static_assert(system_layout.size() == system_block_lines);
static_assert(group_layout.size() == group_block_lines);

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

std::string number_line(int value) {
    std::string s = std::to_string(value);
    if (value >= 0) s.insert(s.begin(), ' ');
    s += ' ';
    return s;
}

bool read_number(std::string_view line, int16_t& value) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    std::size_t digits = 0;
    long v = 0;
    for (; i < line.size() && line[i] != ' '; ++i) {
        char c = line[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 32768) return false;  // past any 16-bit value; also stops overflow
        ++digits;
    }
    if (digits == 0) return false;
    if (negative) v = -v;
    if (v < -32768 || v > 32767) return false;
    value = static_cast<int16_t>(v);
    return true;
}

std::string read_text(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    line.remove_prefix(i);
    std::size_t comma = line.find(',');
    if (comma != std::string_view::npos) line = line.substr(0, comma);
    return std::string(line);
}

bool has_control_characters(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

std::vector<std::string> serialise_data_pieces(const data::ProgrammingData& pd) {
    // One piece per record; the mark goes with the common data.
    std::vector<std::string> pieces;
    pieces.reserve(1 + 2 * data::max_systems);
    std::string mark(data_file_mark);
    mark += line_end;
    for_each_record(pd, [&](const auto& record, auto layout) {
        std::string piece = pieces.empty() ? mark : std::string();
        write_lines(piece, layout, record);
        pieces.push_back(std::move(piece));
    });
    return pieces;
}

std::string serialise_data(const data::ProgrammingData& pd) {
    std::string out;
    for (const std::string& piece : serialise_data_pieces(pd)) out += piece;
    return out;
}

platform::FileCondition parse_data(std::string_view text, data::ProgrammingData& out) {
    const std::vector<std::string_view> lines = split_lines(text);
    if (lines.empty()) return platform::FileCondition::not_data_file;
    std::string mark = read_text(lines[0]);
    while (!mark.empty() && mark.back() == ' ') mark.pop_back();
    if (mark != data_file_mark && mark != old_data_file_mark) return platform::FileCondition::not_data_file;

    // Into a copy: the run's data changes only when the whole file was good.
    data::ProgrammingData pd = out;
    std::size_t at = 1;  // line 1 is the mark
    bool ok = true;
    for_each_record(pd, [&](auto& record, auto layout) {
        if (!read_lines(lines, at, layout, record)) ok = false;
    });
    if (!ok) return platform::FileCondition::damaged;
    const data::CommonData& c = pd.common;
    if (c.system_count < 0 || c.system_count > data::max_systems) return platform::FileCondition::damaged;
    out = pd;
    return platform::FileCondition::ok;
}

platform::FileCondition write_file_atomically(const std::string& target,
                                        const std::vector<std::string>& pieces,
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
            return platform::FileCondition::access_error;
    }
    const mode_t mode = mode_for(path);
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return platform::file_condition_from_errno(errno, platform::PathPart::directory);
    temp.assign(name.data());

    auto fail = [&](platform::FileCondition condition) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return condition;
    };
    auto fail_errno = [&] {
        int err = errno;
        return fail(platform::file_condition_from_errno(err, platform::PathPart::file));
    };

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && should_abort && should_abort()) return fail(platform::FileCondition::aborted);
        if (!write_all(fd, pieces[i])) return fail_errno();
    }
    if (should_abort && should_abort()) return fail(platform::FileCondition::aborted);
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
    return platform::FileCondition::ok;
}

platform::FileCondition read_whole_file(const std::string& path, std::string& content) {
    // Far above any file of the program; a huge file chosen by mistake is not read whole.
    constexpr std::size_t limit = 1 << 20;
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer, for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return platform::file_condition_for_path(errno, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        ::close(fd);
        // Only plain files hold data; a pipe or a device would block or never end.
        return directory ? platform::FileCondition::access_error : platform::FileCondition::other;
    }
    std::string out;
    char buf[8192];
    while (out.size() < limit) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return platform::file_condition_from_errno(err, platform::PathPart::file);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    content = std::move(out);
    return platform::FileCondition::ok;
}

platform::FileCondition write_data_file(const std::string& path, const data::ProgrammingData& pd,
                                  const AbortCheck& should_abort) {
    return write_file_atomically(path, serialise_data_pieces(pd), should_abort);
}

platform::FileCondition read_data_file(const std::string& path, data::ProgrammingData& pd) {
    std::string content;
    platform::FileCondition c = read_whole_file(path, content);
    if (c != platform::FileCondition::ok) return c;
    return parse_data(content, pd);
}

platform::FileCondition write_data_file(const std::string& path, const AbortCheck& should_abort) {
    return write_data_file(path, data::state().data, should_abort);
}

platform::FileCondition read_data_file(const std::string& path) {
    return read_data_file(path, data::state().data);
}

}  // namespace files
