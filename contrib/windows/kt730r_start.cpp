// kt730r-start.exe, what the Start menu entry runs: the screens in this console with the
// user's Documents\KT730R as the working folder (made when missing), so that the settings
// and the data files named without a folder are the user's own and never land in Program
// Files. A shortcut alone cannot do it: installed for all users, it cannot name each
// user's Documents (which may also have been moved elsewhere), nor make the folder.
#include <windows.h>
#include <conio.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

namespace {

int fail(const std::wstring& what, DWORD code) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::fwprintf(stderr, L"kt730r: %ls: %ls\n", what.c_str(), text ? text : L"unknown error");
    if (text) ::LocalFree(text);
    // The console closes with this process: the reason stays on it until a key is pressed.
    std::fwprintf(stderr, L"Press a key to close this window.\n");
    _getwch();
    return 1;
}

// What follows the program's own name on its command line, passed on as it stands.
const wchar_t* arguments_after_name(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

}  // namespace

int wmain() {
    wchar_t* documents = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents);
    if (FAILED(found)) return fail(L"the Documents folder", static_cast<DWORD>(found));
    const std::wstring folder = std::wstring(documents) + L"\\KT730R";
    ::CoTaskMemFree(documents);
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return fail(folder, ::GetLastError());

    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (n == 0) return fail(L"this program's folder", ::GetLastError());
        if (n < program.size()) {
            program.resize(n);
            break;
        }
        program.resize(program.size() * 2);
    }
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"kt730r.exe";

    std::wstring line = L"\"" + program + L"\"";
    if (const wchar_t* rest = arguments_after_name(::GetCommandLineW()); *rest) line += L" " + std::wstring(rest);

    // Ctrl-C and Ctrl-Break are the program's to handle; this process only waits for it.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process))
        return fail(program, ::GetLastError());
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
