// The Windows console backend: cells out with WriteConsoleOutputW, records in with
// ReadConsoleInputW; no VT sequences, which wine's console does not render. What the records
// and cells mean is decided in console_translate.cpp; this file moves them and keeps the
// console's state. Only the Windows build compiles it.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/backend.hpp"
#include "ui/console_translate.hpp"
#include "ui/keys.hpp"

namespace ui {

namespace {

// A held key repeats within one record; more than this many at once is a stuck key.
constexpr WORD max_repeat = 32;

// The input mode to put back if Ctrl+Break ends the program; 0 while none is saved.
std::atomic<DWORD> saved_input_mode{0};
std::atomic<HANDLE> saved_input_handle{nullptr};

BOOL WINAPI on_console_break(DWORD type) {
    if (type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT) {
        if (HANDLE in = saved_input_handle.load(); in) SetConsoleMode(in, saved_input_mode.load());
    }
    return FALSE;  // the default handler ends the program
}

// Quick Edit and Insert only take effect with the extended-flags bit.
DWORD restorable_mode(DWORD mode) {
    if (mode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)) mode |= ENABLE_EXTENDED_FLAGS;
    return mode;
}

struct Geometry {
    bool fits = false;
    SHORT x = 0, y = 0;       // buffer cell of the window's top-left
    int cols = 0, rows = 0;   // the window's size
};

class ConsoleBackend final : public Backend {
public:
    explicit ConsoleBackend(bool monochrome);
    ~ConsoleBackend() override { shutdown(); }
    ConsoleBackend(const ConsoleBackend&) = delete;
    ConsoleBackend& operator=(const ConsoleBackend&) = delete;

    void present(const Screen& screen) override;
    InputEvent wait_input(int timeout_ms) override;
    void beep() override;
    void shutdown() override;

private:
    Geometry geometry() const;
    void set_size(HANDLE buffer);
    void show_size_notice(const Geometry& g);
    void redraw_all();
    void take(const INPUT_RECORD& r);
    void show_cursor(bool visible);

    HANDLE in_ = INVALID_HANDLE_VALUE;
    HANDLE out_ = INVALID_HANDLE_VALUE;  // the buffer the console showed before
    HANDLE buf_ = INVALID_HANDLE_VALUE;  // the buffer drawn in
    bool own_buffer_ = false;
    bool active_ = false;
    bool monochrome_ = false;
    DWORD saved_in_mode_ = 0;
    CONSOLE_SCREEN_BUFFER_INFO saved_info_{};
    CONSOLE_CURSOR_INFO saved_cursor_{};

    Screen last_;  // what the console shows now
    bool last_valid_ = false;
    SHORT drawn_x_ = 0, drawn_y_ = 0;
    Screen wanted_;  // the latest screen given, redrawn after a resize
    bool have_wanted_ = false;
    bool notice_shown_ = false;
    bool fitted_ = true;
    int cursor_shown_ = -1;  // unknown at first

    wincon::KeyReader keys_;
    wincon::MouseReader mouse_;
    std::deque<InputEvent> pending_;
};

ConsoleBackend::ConsoleBackend(bool monochrome) : monochrome_(monochrome) {
    in_ = GetStdHandle(STD_INPUT_HANDLE);
    if (in_ == INVALID_HANDLE_VALUE || !in_ || !GetConsoleMode(in_, &saved_in_mode_))
        throw std::runtime_error("standard input must be a console");
    CONSOLE_SCREEN_BUFFER_INFO probe{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &probe))
        throw std::runtime_error("standard output must be a console");
    // The buffer shown now, by a handle of its own: wine's standard output stands for
    // whichever buffer is active, which cannot be made active again.
    out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    if (out_ == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out_, &saved_info_))
        throw std::runtime_error("the console's screen buffer cannot be opened");
    GetConsoleCursorInfo(out_, &saved_cursor_);

    // A buffer of our own is the console's alternate screen: the user's buffer, its size
    // and its text are untouched, and showing it again at exit gives them all back.
    buf_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buf_ != INVALID_HANDLE_VALUE && SetConsoleActiveScreenBuffer(buf_)) {
        own_buffer_ = true;
    } else {
        if (buf_ != INVALID_HANDLE_VALUE) CloseHandle(buf_);
        buf_ = out_;
    }
    active_ = true;
    set_size(buf_);
    SetConsoleMode(buf_, ENABLE_PROCESSED_OUTPUT);  // the bell rings; nothing wraps or scrolls

    // Quick Edit off so that clicks reach the program; no line editing, echo or Ctrl-C
    // processing: Ctrl-S and Ctrl-X and the rest come as keys, as in the terminal's raw mode.
    saved_input_handle = in_;
    saved_input_mode = restorable_mode(saved_in_mode_);
    SetConsoleCtrlHandler(on_console_break, TRUE);
    SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
    show_cursor(false);
    fitted_ = geometry().fits;
}

void ConsoleBackend::shutdown() {
    if (!active_) return;
    active_ = false;
    SetConsoleMode(in_, restorable_mode(saved_in_mode_));
    SetConsoleCtrlHandler(on_console_break, FALSE);
    saved_input_handle = nullptr;
    if (own_buffer_) {
        SetConsoleActiveScreenBuffer(out_);
        CloseHandle(buf_);
    } else {
        // The user's own buffer was resized: its size and window as they were, the
        // window shrunk first where the buffer is to be smaller than it is now.
        SMALL_RECT w = saved_info_.srWindow;
        if (!SetConsoleScreenBufferSize(out_, saved_info_.dwSize)) {
            SetConsoleWindowInfo(out_, TRUE, &w);
            SetConsoleScreenBufferSize(out_, saved_info_.dwSize);
        }
        SetConsoleWindowInfo(out_, TRUE, &w);
        SetConsoleTextAttribute(out_, saved_info_.wAttributes);
        SetConsoleCursorPosition(out_, saved_info_.dwCursorPosition);
    }
    SetConsoleCursorInfo(out_, &saved_cursor_);
    CloseHandle(out_);
    buf_ = out_ = INVALID_HANDLE_VALUE;
}

// 80 x 25 where the console allows it (a Windows Terminal tab does not): the window shrunk
// first, as a buffer may not be smaller than its window, then the buffer, then the window.
void ConsoleBackend::set_size(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO i{};
    if (!GetConsoleScreenBufferInfo(buffer, &i)) return;
    const SHORT w = static_cast<SHORT>(std::min<int>(i.srWindow.Right - i.srWindow.Left, screen_cols - 1));
    const SHORT h = static_cast<SHORT>(std::min<int>(i.srWindow.Bottom - i.srWindow.Top, screen_rows - 1));
    SMALL_RECT smaller{0, 0, w, h};
    SetConsoleWindowInfo(buffer, TRUE, &smaller);
    SetConsoleScreenBufferSize(buffer, COORD{static_cast<SHORT>(screen_cols), static_cast<SHORT>(screen_rows)});
    SMALL_RECT full{0, 0, static_cast<SHORT>(screen_cols - 1), static_cast<SHORT>(screen_rows - 1)};
    SetConsoleWindowInfo(buffer, TRUE, &full);
}

Geometry ConsoleBackend::geometry() const {
    Geometry g;
    CONSOLE_SCREEN_BUFFER_INFO i{};
    if (!GetConsoleScreenBufferInfo(buf_, &i)) return g;
    g.x = i.srWindow.Left;
    g.y = i.srWindow.Top;
    g.cols = i.srWindow.Right - i.srWindow.Left + 1;
    g.rows = i.srWindow.Bottom - i.srWindow.Top + 1;
    g.fits = g.cols >= screen_cols && g.rows >= screen_rows;
    return g;
}

void ConsoleBackend::show_cursor(bool visible) {
    if (cursor_shown_ == static_cast<int>(visible)) return;
    CONSOLE_CURSOR_INFO ci{};
    GetConsoleCursorInfo(buf_, &ci);
    if (ci.dwSize == 0) ci.dwSize = 25;
    ci.bVisible = visible ? TRUE : FALSE;
    SetConsoleCursorInfo(buf_, &ci);
    cursor_shown_ = visible;
}

void ConsoleBackend::show_size_notice(const Geometry& g) {
    CONSOLE_SCREEN_BUFFER_INFO i{};
    GetConsoleScreenBufferInfo(buf_, &i);
    DWORD done = 0;
    const DWORD all = static_cast<DWORD>(i.dwSize.X) * static_cast<DWORD>(i.dwSize.Y);
    FillConsoleOutputCharacterW(buf_, L' ', all, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(buf_, 0x07, all, COORD{0, 0}, &done);
    const auto lines = wincon::size_notice(g.cols, g.rows);
    for (int n = 0; n < 2; ++n) {
        const int width = std::max(1, g.cols);
        const std::string shown = lines[static_cast<std::size_t>(n)].substr(0, static_cast<std::size_t>(width));
        const std::wstring text(shown.begin(), shown.end());  // ASCII
        const int row = std::max(0, g.rows / 2 - 1 + n);
        const int col = std::max(0, (width - static_cast<int>(text.size())) / 2);
        if (row >= g.rows) continue;
        WriteConsoleOutputCharacterW(buf_, text.c_str(), static_cast<DWORD>(text.size()),
                                     COORD{static_cast<SHORT>(g.x + col), static_cast<SHORT>(g.y + row)}, &done);
    }
    show_cursor(false);
    notice_shown_ = true;
    last_valid_ = false;
}

void ConsoleBackend::present(const Screen& screen) {
    if (!active_) return;
    wanted_ = screen;
    have_wanted_ = true;
    const Geometry g = geometry();
    fitted_ = g.fits;
    if (!g.fits) {
        show_size_notice(g);
        return;
    }
    if (notice_shown_) {
        CONSOLE_SCREEN_BUFFER_INFO i{};
        GetConsoleScreenBufferInfo(buf_, &i);
        DWORD done = 0;
        const DWORD all = static_cast<DWORD>(i.dwSize.X) * static_cast<DWORD>(i.dwSize.Y);
        FillConsoleOutputCharacterW(buf_, L' ', all, COORD{0, 0}, &done);
        FillConsoleOutputAttribute(buf_, 0x07, all, COORD{0, 0}, &done);
        notice_shown_ = false;
    }
    // The screen stands at the window's top-left; a scrolled window draws it anew there.
    if (g.x != drawn_x_ || g.y != drawn_y_) last_valid_ = false;
    wincon::DirtyRect r{0, 0, screen_rows - 1, screen_cols - 1};
    if (last_valid_) r = wincon::dirty_rect(last_, screen);
    if (!r.empty()) {
        const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
        std::vector<CHAR_INFO> cells(static_cast<std::size_t>(w * h));
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const wincon::ConsoleCell c = wincon::console_cell(screen.at(r.top + row + 1, r.left + col + 1), monochrome_);
                CHAR_INFO& ci = cells[static_cast<std::size_t>(row * w + col)];
                ci.Char.UnicodeChar = static_cast<WCHAR>(c.ch);
                ci.Attributes = c.attr;
            }
        SMALL_RECT region{static_cast<SHORT>(g.x + r.left), static_cast<SHORT>(g.y + r.top),
                          static_cast<SHORT>(g.x + r.right), static_cast<SHORT>(g.y + r.bottom)};
        WriteConsoleOutputW(buf_, cells.data(), COORD{static_cast<SHORT>(w), static_cast<SHORT>(h)}, COORD{0, 0},
                            &region);
    }
    last_ = screen;
    last_valid_ = true;
    drawn_x_ = g.x;
    drawn_y_ = g.y;
    if (screen.cursor_visible && screen.inside(screen.cursor_row, screen.cursor_col)) {
        SetConsoleCursorPosition(buf_, COORD{static_cast<SHORT>(g.x + screen.cursor_col - 1),
                                             static_cast<SHORT>(g.y + screen.cursor_row - 1)});
        show_cursor(true);
    } else {
        show_cursor(false);
    }
}

void ConsoleBackend::redraw_all() {
    last_valid_ = false;
    if (have_wanted_) {
        const Screen s = wanted_;
        present(s);
    } else if (const Geometry g = geometry(); !g.fits) {
        show_size_notice(g);
    }
}

void ConsoleBackend::beep() {
    if (!active_) return;
    DWORD done = 0;
    WriteConsoleW(buf_, L"\a", 1, &done, nullptr);
}

// One input record into the events it makes.
void ConsoleBackend::take(const INPUT_RECORD& r) {
    switch (r.EventType) {
    case KEY_EVENT: {
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        wincon::KeyRecord rec;
        rec.down = k.bKeyDown;
        rec.repeat = k.wRepeatCount;
        rec.vk = k.wVirtualKeyCode;
        rec.ch = static_cast<char16_t>(k.uChar.UnicodeChar);
        rec.modifiers = k.dwControlKeyState;
        if (int code = keys_.feed(rec)) {
            const WORD times = std::clamp<WORD>(k.wRepeatCount, 1, max_repeat);
            for (WORD n = 0; n < times; ++n) pending_.push_back({InputEvent::key, code, 0, 0});
        }
        break;
    }
    case MOUSE_EVENT: {
        const MOUSE_EVENT_RECORD& m = r.Event.MouseEvent;
        const wincon::MouseRecord rec{m.dwMousePosition.X, m.dwMousePosition.Y, m.dwButtonState, m.dwControlKeyState,
                                      m.dwEventFlags};
        const InputEvent e = mouse_.feed(rec, drawn_x_, drawn_y_);
        if (e.type == InputEvent::click) {
            keys_.interrupt();
            pending_.push_back(e);
        }
        break;
    }
    case FOCUS_EVENT:
        if (!r.Event.FocusEvent.bSetFocus) keys_.focus_lost();
        break;
    default: break;  // buffer sizes are looked at after every batch
    }
}

InputEvent ConsoleBackend::wait_input(int timeout_ms) {
    if (!active_) {
        if (timeout_ms < 0) throw std::runtime_error("console closed");
        return {};
    }
    // Records that are no event (a release, a move, a resize) do not end a timed wait
    // early: it runs to its deadline.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeout_ms));
    for (;;) {
        if (!pending_.empty()) {
            const InputEvent e = pending_.front();
            pending_.pop_front();
            return e;
        }
        DWORD wait_ms = INFINITE;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait_ms = static_cast<DWORD>(std::max<long long>(0, left.count()));
        }
        const DWORD w = WaitForSingleObject(in_, wait_ms);
        if (w == WAIT_TIMEOUT) return {};
        if (w != WAIT_OBJECT_0) throw std::runtime_error("the console input is closed");
        DWORD available = 0;
        if (!GetNumberOfConsoleInputEvents(in_, &available))
            throw std::runtime_error("the console input is closed");
        if (available == 0) {
            if (timeout_ms >= 0 && Clock::now() >= deadline) return {};
            available = 1;  // ReadConsoleInputW blocks until a record comes
        }
        INPUT_RECORD records[64];
        DWORD got = 0;
        if (!ReadConsoleInputW(in_, records, std::min<DWORD>(available, 64), &got))
            throw std::runtime_error("the console input is closed");
        for (DWORD n = 0; n < got; ++n) take(records[n]);
        // A resized window: the screen or the notice anew; nothing acts while the user
        // cannot see the screen.
        const Geometry g = geometry();
        if (g.fits != fitted_ || (g.fits && (g.x != drawn_x_ || g.y != drawn_y_)) || (!g.fits && notice_shown_)) {
            fitted_ = g.fits;
            redraw_all();
        }
        if (!g.fits) pending_.clear();
    }
}

}  // namespace

std::unique_ptr<Backend> make_console_backend(bool monochrome) {
    return std::make_unique<ConsoleBackend>(monochrome);
}

}  // namespace ui

#endif  // _WIN32
