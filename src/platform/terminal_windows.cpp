#include "platform/terminal.hpp"

#include <io.h>
#include <windows.h>

namespace platform {

namespace {

HANDLE handle_of(std::FILE* stream) {
    return stream ? reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))) : INVALID_HANDLE_VALUE;
}

}  // namespace

// A console, not merely a character device (NUL is one too).
bool is_terminal(std::FILE* stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle_of(stream), &mode) != 0;
}

int terminal_columns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(handle_of(stream), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace platform
