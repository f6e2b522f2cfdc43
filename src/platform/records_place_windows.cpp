/*
 * Chooses the user's records directory from the environment and appends text to a log with a flush
 * to disk. Each append opens the file, writes and closes it again, so no handle is kept between
 * calls.
 */
#include "platform/records_place.hpp"

#include <windows.h>

#include <cstdlib>

#include "platform/windows_text.hpp"

namespace platform {

std::string default_records_dir() {
    // An empty variable counts as unset; with neither set, the directory is relative to the
    // current one.
    if (const wchar_t* d = ::_wgetenv(L"LOCALAPPDATA"); d && *d) return narrow(d) + "\\kt730r";
    if (const wchar_t* h = ::_wgetenv(L"USERPROFILE"); h && *h) return narrow(h) + "\\AppData\\Local\\kt730r";
    return ".\\kt730r";
}

bool append_synced(const std::string& path, std::string_view header, std::string_view line, std::string& error) {
    const std::wstring name = widen(path);
    // FILE_APPEND_DATA alone: every write goes to the end in one piece, as O_APPEND does.
    HANDLE h = ::CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    // CREATE_NEW fails when the file exists, so of two callers starting together one gets the new
    // file and adds the header, and the other appends its line alone.
    if (h != INVALID_HANDLE_VALUE) {
        bytes = std::string(header) + std::string(line);
    } else if (::GetLastError() == ERROR_FILE_EXISTS) {
        h = ::CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        bytes = line;
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        error = path + ": " + (code == ERROR_SHARING_VIOLATION ? "in use by another program" : windows_error_text(code));
        return false;
    }
    // A device name such as NUL can be opened like a file, but its type is not FILE_TYPE_DISK.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        error = path + ": not a regular file";
        return false;
    }
    DWORD n = 0;
    const bool ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) && n == bytes.size() &&
                    ::FlushFileBuffers(h);
    // Read before CloseHandle, which may replace the last error.
    const DWORD code = ::GetLastError();
    ::CloseHandle(h);
    if (!ok) {
        error = path + ": " + windows_error_text(code);
        return false;
    }
    return true;
}

}  // namespace platform
