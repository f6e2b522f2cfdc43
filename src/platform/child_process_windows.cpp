#include "platform/child_process.hpp"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/windows_text.hpp"

namespace platform {

namespace {

// One argument as the C runtime's parser reads it back.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

}  // namespace

ChildProcess::~ChildProcess() { stop(3000); }

bool ChildProcess::start(const std::vector<std::string>& args, std::string& error) {
    std::wstring line;
    for (const std::string& a : args) line += (line.empty() ? L"" : L" ") + quoted(widen(a));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE null_in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = null_in;
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    const BOOL ok = ::CreateProcessW(widen(args.at(0)).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    const DWORD code = ::GetLastError();
    if (null_in != INVALID_HANDLE_VALUE) ::CloseHandle(null_in);
    if (!ok) {
        error = windows_error_text(code);
        return false;
    }
    ::CloseHandle(pi.hThread);
    handle_ = pi.hProcess;
    id_ = static_cast<long>(pi.dwProcessId);
    return true;
}

bool ChildProcess::ended() {
    if (!handle_) return true;
    if (::WaitForSingleObject(handle_, 0) != WAIT_OBJECT_0) return false;
    ::CloseHandle(handle_);
    handle_ = nullptr;
    id_ = -1;
    return true;
}

// Windows has no polite request to a console-less child: it is ended at once.
int ChildProcess::stop(int timeout_ms) {
    if (!handle_) return -1;
    int result = -1;
    DWORD code = 0;
    if (::WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0 && ::GetExitCodeProcess(handle_, &code)) {
        result = static_cast<int>(code);
    } else {
        ::TerminateProcess(handle_, 1);
        ::WaitForSingleObject(handle_, static_cast<DWORD>(timeout_ms));
    }
    ::CloseHandle(handle_);
    handle_ = nullptr;
    id_ = -1;
    return result;
}

std::string executable_folder() {
    std::wstring path(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) return {};
    path.resize(n);
    const auto sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? std::string() : narrow(path.substr(0, sep + 1));
}

std::string make_temp_directory(const std::string& prefix, std::string& error) {
    wchar_t base[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
    if (n == 0) {
        error = windows_error_text(::GetLastError());
        return {};
    }
    for (unsigned i = ::GetTickCount() & 0xFFFFF, tries = 0; tries < 100; ++i, ++tries) {
        const std::wstring dir = std::wstring(base, n) + widen(prefix) + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(i);
        if (::CreateDirectoryW(dir.c_str(), nullptr)) return narrow(dir);
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    error = windows_error_text(::GetLastError());
    return {};
}

bool path_resolves(const std::string& path) { return ::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void remove_link(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(widen(path).c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) ::DeleteFileW(widen(path).c_str());
}

void remove_empty_directory(const std::string& dir) { ::RemoveDirectoryW(widen(dir).c_str()); }

}  // namespace platform
