/*
 * Reads inputs whole and replaces files by way of a temporary sibling, using Win32 calls on names
 * converted by widen. write_output first asks output_problem, then hands a path to
 * write_file_atomically, and after a failure probes the target for a better reason. read_input
 * gathers bytes in a local string and moves them to content only at the end, so a refusal leaves
 * content empty.
 */
#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/windows_error_table.hpp"
#include "platform/windows_text.hpp"
#include "platform/write_all_windows.hpp"

namespace platform {

namespace {

// A root keeps its separator, since "C:" alone would mean the current directory of that drive:
// "C:\a.txt" gives "C:\", "C:\d\a.txt" gives "C:\d", and a bare name gives ".".
std::string directory_part(const std::string& path) {
    const std::string::size_type sep = path.find_last_of("/\\");
    if (sep == std::string::npos) return ".";
    if (sep == 0 || (sep == 2 && path[1] == ':')) return path.substr(0, sep + 1);
    return path.substr(0, sep);
}

std::string reason_of(unsigned long code, PathPart where) {
    if (in_use_elsewhere(code)) return "in use by another program";
    const std::string why = condition_reason(file_condition_from_windows_error(code, where));
    return why.empty() ? windows_error_text(code) : why;
}

}  // namespace

FileCondition write_file_atomically(const std::string& path, const std::vector<std::string>& pieces,
                                    const AbortCheck& should_abort) {
    const std::wstring target = widen(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it is ruled out before the directory bit is
    // tested; otherwise a target that does not exist yet would look like a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FileCondition::access_error;
    // The temporary file beside the target, so that the move stays on one volume.
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    // CREATE_NEW fails on a name already taken, so a file found there is left alone and the next
    // number is tried, up to 100 times. With process id 70000 the first number is 70000 & 0xFFFF =
    // 4464, giving ".4464.tmp" after the target's name. Any other error ends the loop at once, its
    // code still there for GetLastError below.
    for (unsigned n = ::GetCurrentProcessId() & 0xFFFF, tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++n, ++tries) {
        temp = target + L"." + std::to_wstring(n) + L".tmp";
        h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return file_condition_from_windows_error(::GetLastError(), PathPart::directory);
    auto fail = [&](FileCondition condition) {
        // Closed before the delete: the handle was opened with no sharing, so the file could not
        // be deleted while it is open.
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        ::DeleteFileW(temp.c_str());
        return condition;
    };
    // The argument is evaluated before fail runs, so the error is read before CloseHandle and
    // DeleteFileW can change it.
    auto fail_now = [&] { return fail(file_condition_from_windows_error(::GetLastError(), PathPart::file)); };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && should_abort && should_abort()) return fail(FileCondition::aborted);
        if (!write_all(h, pieces[i])) return fail_now();
    }
    if (should_abort && should_abort()) return fail(FileCondition::aborted);
    // The content is flushed before the move gives it the target's name. The handle must also be
    // closed by then, as a file opened with no sharing cannot be renamed.
    if (!::FlushFileBuffers(h)) return fail_now();
    ::CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return file_condition_from_windows_error(code, PathPart::file);
    }
    return FileCondition::ok;
}

namespace {

bool is_directory(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Closes the handle on every way out.
struct Handle {
    // Owned: a copy of this struct would close the same handle twice.
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};

}  // namespace

FileCondition read_input(const std::string& name, std::string& content, std::string& why, Front front,
                         std::size_t limit, std::FILE* standard_input) {
    content.clear();
    why.clear();
    auto refused = [&](FileCondition c, std::string reason) {
        why = std::move(reason);
        return c;
    };
    // The reason is the first that applies: in use elsewhere, the condition's own words, the
    // system's text for code, or a fixed phrase when code is 0.
    auto failed = [&](unsigned long code, FileCondition c) {
        if (in_use_elsewhere(code)) return refused(c, "in use by another program");
        std::string reason = condition_reason(c);
        return refused(c, reason.empty() ? (code ? windows_error_text(code) : std::string("cannot be read")) : reason);
    };
    auto too_large = [&] { return refused(FileCondition::other, "is larger than " + size_text(limit)); };
    std::string out;
    char buf[8192];
    if (front == Front::command_line && name == "-") {
        // Bytes as they come: a data file's CR LF stays as it is.
        ::_setmode(::_fileno(standard_input), _O_BINARY);
        for (;;) {
            const std::size_t n = std::fread(buf, 1, sizeof buf, standard_input);
            out.append(buf, n);
            // Checked after each chunk, so at most one buffer beyond limit is ever held; exactly
            // limit bytes are still accepted.
            if (out.size() > limit) return too_large();
            // A short count means the end or an error; ferror below tells which.
            if (n < sizeof buf) break;
        }
        if (std::ferror(standard_input)) {
            const int err = errno;
            const FileCondition c = file_condition_from_errno(err, PathPart::file);
            const std::string reason = condition_reason(c);
            return refused(c, reason.empty() ? "cannot be read" : reason);
        }
        content = std::move(out);
        return FileCondition::ok;
    }
    const std::wstring wide = widen(name);
    // Backup semantics: a folder opens too, and is told from a file that may not be read.
    // A named pipe without a server fails at once; opening never waits.
    Handle file{::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) {
        // Saved at once, because is_directory makes a system call that may set the error again.
        const DWORD code = ::GetLastError();
        if (code == ERROR_ACCESS_DENIED && is_directory(wide)) return refused(FileCondition::access_error, "is a directory");
        // A pipe or a device (\\.\pipe\x, \\.\COM3) that is not there is a missing file:
        // the device namespace has no folder to miss.
        if (name.rfind("\\\\.\\", 0) == 0) return failed(code, file_condition_from_windows_error(code, PathPart::file));
        return failed(code, file_condition_for_windows_path(code, name));
    }
    const DWORD type = ::GetFileType(file.h);
    if (type == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(file.h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return refused(FileCondition::access_error, "is a directory");
        LARGE_INTEGER size{};
        // Refuses a large disk file before reading any of it: with the default limit of 1048576, a
        // size of 1048577 stops here. The loop below counts again, since a file can grow and a
        // pipe has no size to ask for.
        if (::GetFileSizeEx(file.h, &size) && static_cast<unsigned long long>(size.QuadPart) > limit) return too_large();
    } else if (front == Front::screen || (type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR)) {
        return refused(FileCondition::other, "is not a regular file");
    }
    // A pipe or a device is read as its writer gives it, to its end.
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.h, buf, sizeof buf, &n, nullptr)) {
            const DWORD code = ::GetLastError();
            // A pipe whose writer has closed reports an error here, not a read of zero bytes; what
            // was gathered so far is the whole input.
            if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) break;  // the writer's end
            return failed(code, file_condition_from_windows_error(code, PathPart::file));
        }
        if (n == 0) break;
        out.append(buf, n);
        if (out.size() > limit) return too_large();
    }
    content = std::move(out);
    return FileCondition::ok;
}

std::string output_problem(const std::string& path) {
    if (path == "-") return {};
    const DWORD a = ::GetFileAttributesW(widen(path).c_str());
    if (a != INVALID_FILE_ATTRIBUTES) {
        if (a & FILE_ATTRIBUTE_DIRECTORY) return "is a directory";
        // MoveFileExW does not replace a read-only file, so this is found before a temporary file
        // is written.
        if (a & FILE_ATTRIBUTE_READONLY) return "write-protected";
    }
    const std::string dir = directory_part(path);
    const DWORD d = ::GetFileAttributesW(widen(dir).c_str());
    if (d == INVALID_FILE_ATTRIBUTES) return "no such directory";
    if (!(d & FILE_ATTRIBUTE_DIRECTORY)) return dir + " is not a directory";
    return {};
}

FileCondition write_output(const std::string& path, const std::vector<std::string>& pieces, std::string& why,
                           std::FILE* standard_output) {
    why.clear();
    if (path == "-") {
        for (const std::string& piece : pieces)
            if (std::fwrite(piece.data(), 1, piece.size(), standard_output) != piece.size()) {
                why = "cannot be written";
                return FileCondition::other;
            }
        // Buffered bytes may fail to go out only here, so success waits for the flush.
        if (std::fflush(standard_output) != 0) {
            why = "cannot be written";
            return FileCondition::other;
        }
        return FileCondition::ok;
    }
    why = output_problem(path);
    if (!why.empty()) return FileCondition::access_error;
    const FileCondition c = write_file_atomically(path, pieces);
    if (c != FileCondition::ok) {
        // A file another program holds open cannot be replaced: it says so by name.
        HANDLE held = ::CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The probe asks for sole access, so a file open elsewhere for reading or writing gives a
        // sharing violation. OPEN_EXISTING neither creates nor empties the target. The code is
        // taken before CloseHandle can change it.
        const DWORD code = held == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
        if (in_use_elsewhere(code)) {
            why = reason_of(code, PathPart::file);
            // The condition stays the one from the failed write; the probe changes only the
            // wording in why.
            return c;
        }
        why = condition_reason(c);
        if (why.empty()) why = "cannot be written";
    }
    return c;
}

}  // namespace platform
