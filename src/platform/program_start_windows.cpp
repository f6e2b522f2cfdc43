/*
 * Sets up the standard streams and the console, then splits the process's own wide command line,
 * leaving argc and argv unused. The former code pages stay in two globals, where the exit handler
 * finds them.
 */
#include "platform/program_start.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/windows_text.hpp"

namespace platform {

namespace {

UINT g_input_cp = 0, g_output_cp = 0;

void give_back_code_pages() {
    if (g_input_cp) ::SetConsoleCP(g_input_cp);
    if (g_output_cp) ::SetConsoleOutputCP(g_output_cp);
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
    for (std::FILE* f : {stdin, stdout, stderr}) ::_setmode(::_fileno(f), _O_BINARY);
    // Without a console (a pipe, a service) these are 0 and nothing is changed.
    g_input_cp = ::GetConsoleCP();
    g_output_cp = ::GetConsoleOutputCP();
    if (g_input_cp || g_output_cp) {
        ::SetConsoleCP(CP_UTF8);
        ::SetConsoleOutputCP(CP_UTF8);
        // Registered when at least one code page was read; the handler skips the one that is 0.
        std::atexit(give_back_code_pages);
    }
    std::vector<std::string> out;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // A failed split gives an empty list, which looks the same to the caller as a start without
    // arguments.
    if (!wide) return out;
    for (int i = 1; i < count; ++i) out.push_back(narrow(wide[i]));
    ::LocalFree(wide);
    return out;
}

}  // namespace platform
