#include "platform/terminal.hpp"

#include <io.h>
#include <windows.h>

#include <algorithm>

#include "platform/windows_text.hpp"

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

void write_placed_lines(std::FILE* stream, const std::vector<PlacedLine>& lines, int cursor_row) {
    std::fflush(stream);
    const HANDLE h = handle_of(stream);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(h, &info)) {
        // A file or a pipe: the text alone, in rows and columns of spaces.
        std::vector<PlacedLine> sorted = lines;
        std::stable_sort(sorted.begin(), sorted.end(), [](const PlacedLine& a, const PlacedLine& b) { return a.row < b.row; });
        std::string out;
        int row = 1;
        for (const PlacedLine& l : sorted) {
            for (; row < l.row; ++row) out += "\n";
            out += std::string(static_cast<std::size_t>(std::max(l.col - 1, 0)), ' ') + l.text;
        }
        for (; row < cursor_row; ++row) out += "\n";
        std::fwrite(out.data(), 1, out.size(), stream);
        std::fflush(stream);
        return;
    }
    // The window's rows, drawn by the console itself: no escape sequence to be shown as
    // text where the console does not take them.
    const SHORT top = info.srWindow.Top, left = info.srWindow.Left;
    const DWORD width = static_cast<DWORD>(info.srWindow.Right - info.srWindow.Left + 1);
    const WORD plain = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    DWORD n = 0;
    for (SHORT y = top; y <= info.srWindow.Bottom; ++y) {
        const COORD at{left, y};
        ::FillConsoleOutputCharacterW(h, L' ', width, at, &n);
        ::FillConsoleOutputAttribute(h, plain, width, at, &n);
    }
    for (const PlacedLine& l : lines) {
        const COORD at{static_cast<SHORT>(left + l.col - 1), static_cast<SHORT>(top + l.row - 1)};
        const std::wstring text = widen(l.text);
        ::FillConsoleOutputAttribute(h, static_cast<WORD>(l.colour & 0x0F), static_cast<DWORD>(text.size()), at, &n);
        ::WriteConsoleOutputCharacterW(h, text.data(), static_cast<DWORD>(text.size()), at, &n);
    }
    ::SetConsoleTextAttribute(h, plain);
    ::SetConsoleCursorPosition(h, COORD{left, static_cast<SHORT>(top + cursor_row - 1)});
}

}  // namespace platform
