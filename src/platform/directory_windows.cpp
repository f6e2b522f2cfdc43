#include "platform/directory.hpp"

#include <windows.h>

#include "platform/windows_error_table.hpp"
#include "platform/windows_text.hpp"

namespace platform {

FileCondition probe_file(const std::string& path) {
    HANDLE h = ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD a = ::GetFileAttributesW(widen(path).c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) return FileCondition::other;
        return file_condition_for_windows_path(::GetLastError(), path);
    }
    ::CloseHandle(h);
    return FileCondition::ok;
}

FileCondition plain_files(const std::string& dir, const std::function<bool(const std::string&)>& wanted,
                          const std::function<bool(const std::string&)>& found) {
    WIN32_FIND_DATAW entry{};
    HANDLE h = ::FindFirstFileW(widen(dir + "\\*").c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? FileCondition::ok  // an empty folder
                                            : file_condition_from_windows_error(code, PathPart::directory);
    }
    do {
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
        const std::string n = narrow(entry.cFileName);
        if (!wanted(n)) continue;
        if (!found(n)) break;
    } while (::FindNextFileW(h, &entry));
    ::FindClose(h);
    return FileCondition::ok;
}

FileCondition try_new_file(const std::string& path) {
    const std::wstring name = widen(path);
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        ::DeleteFileW(name.c_str());
        return FileCondition::ok;
    }
    return file_condition_for_windows_path(::GetLastError(), path);
}

void make_directory(const std::string& path) { ::CreateDirectoryW(widen(path).c_str(), nullptr); }

FileCondition remove_file(const std::string& path) {
    return ::DeleteFileW(widen(path).c_str()) ? FileCondition::ok : file_condition_for_windows_path(::GetLastError(), path);
}

bool directory_takes_files(const std::string& dir, std::string& reason) {
    // Windows tells write access by trying: a file made and removed at once.
    for (unsigned n = ::GetCurrentProcessId() & 0xFFFF, tries = 0; tries < 100; ++n, ++tries) {
        const FileCondition c = try_new_file(dir + "\\kt730r-" + std::to_string(n) + ".tmp");
        if (c == FileCondition::ok) return true;
        if (c == FileCondition::already_exists) continue;
        reason = c == FileCondition::write_protected ? "write-protected" : "permission denied";
        return false;
    }
    return true;
}

}  // namespace platform
