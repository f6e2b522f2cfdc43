#include "platform/whole_file.hpp"

#include <windows.h>

#include <cstdio>

#include "platform/windows_error_table.hpp"
#include "platform/windows_text.hpp"

namespace platform {

namespace {

std::string directory_part(const std::string& path) {
    const std::string::size_type sep = path.find_last_of("/\\");
    if (sep == std::string::npos) return ".";
    if (sep == 0 || (sep == 2 && path[1] == ':')) return path.substr(0, sep + 1);
    return path.substr(0, sep);
}

bool write_all(HANDLE h, std::string_view s) {
    while (!s.empty()) {
        DWORD n = 0;
        const DWORD chunk = s.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(s.size());
        if (!::WriteFile(h, s.data(), chunk, &n, nullptr)) return false;
        s.remove_prefix(n);
    }
    return true;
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
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FileCondition::access_error;
    // The temporary file beside the target, so that the move stays on one volume.
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned n = ::GetCurrentProcessId() & 0xFFFF, tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++n, ++tries) {
        temp = target + L"." + std::to_wstring(n) + L".tmp";
        h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return file_condition_from_windows_error(::GetLastError(), PathPart::directory);
    auto fail = [&](FileCondition condition) {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        ::DeleteFileW(temp.c_str());
        return condition;
    };
    auto fail_now = [&] { return fail(file_condition_from_windows_error(::GetLastError(), PathPart::file)); };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && should_abort && should_abort()) return fail(FileCondition::aborted);
        if (!write_all(h, pieces[i])) return fail_now();
    }
    if (should_abort && should_abort()) return fail(FileCondition::aborted);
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

FileCondition read_whole_file(const std::string& path, std::string& content) {
    constexpr std::size_t limit = 1 << 20;
    HANDLE h = ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A folder cannot be opened as a file: Windows says access denied, as for a folder.
        return file_condition_for_windows_path(code, path);
    }
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return FileCondition::other;
    }
    std::string out;
    char buf[8192];
    while (out.size() < limit) {
        DWORD n = 0;
        if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) {
            const DWORD code = ::GetLastError();
            ::CloseHandle(h);
            return file_condition_from_windows_error(code, PathPart::file);
        }
        if (n == 0) break;
        out.append(buf, n);
    }
    ::CloseHandle(h);
    content = std::move(out);
    return FileCondition::ok;
}

std::string output_problem(const std::string& path) {
    if (path == "-") return {};
    const DWORD a = ::GetFileAttributesW(widen(path).c_str());
    if (a != INVALID_FILE_ATTRIBUTES) {
        if (a & FILE_ATTRIBUTE_DIRECTORY) return "is a directory";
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
        const DWORD code = held == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
        if (in_use_elsewhere(code)) {
            why = reason_of(code, PathPart::file);
            return c;
        }
        why = condition_reason(c);
        if (why.empty()) why = "cannot be written";
    }
    return c;
}

}  // namespace platform
