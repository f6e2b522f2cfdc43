// The console backend on a real console (wine's, or Windows'): it draws cells that read
// back as drawn, takes keys and clicks written into its own input buffer, holds keys back
// behind the size notice, and gives the console's modes and buffer back at exit.
// Usage: console_backend_wine.exe [REPORT]. Writes one line per failed check and a summary
// (to REPORT, else stderr); exit 0 when all passed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/backend.hpp"
#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace {

int failures = 0;
FILE* report = stderr;

#define CHECK(cond)                                                           \
    do {                                                                      \
        if (!(cond)) {                                                        \
            std::fprintf(report, "FAILED %s:%d: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                       \
        }                                                                     \
    } while (0)

#define CHECK_EQ(a, b)                                                                          \
    do {                                                                                        \
        const long long va = static_cast<long long>(a), vb = static_cast<long long>(b);         \
        if (va != vb) {                                                                         \
            std::fprintf(report, "FAILED %s:%d: %s == %s (%lld vs %lld)\n", __FILE__, __LINE__, \
                         #a, #b, va, vb);                                                       \
            ++failures;                                                                         \
        }                                                                                       \
    } while (0)

HANDLE active_output() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

INPUT_RECORD key_record(bool down, WORD vk, wchar_t ch, DWORD mods) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.uChar.UnicodeChar = ch;
    r.Event.KeyEvent.dwControlKeyState = mods;
    return r;
}

INPUT_RECORD mouse_record(SHORT x, SHORT y, DWORD buttons, DWORD flags = 0) {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwMousePosition = COORD{x, y};
    r.Event.MouseEvent.dwButtonState = buttons;
    r.Event.MouseEvent.dwEventFlags = flags;
    return r;
}

void inject(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records.data(), static_cast<DWORD>(records.size()), &written);
    CHECK_EQ(written, records.size());
}

// A key pressed and released.
void tap(std::vector<INPUT_RECORD>& to, WORD vk, wchar_t ch = 0, DWORD mods = 0) {
    to.push_back(key_record(true, vk, ch, mods));
    to.push_back(key_record(false, vk, ch, mods));
}

std::wstring row_text(HANDLE out, SHORT x, SHORT y, DWORD len) {
    std::wstring s(len, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(out, s.data(), len, COORD{x, y}, &read);
    s.resize(read);
    return s;
}

WORD attr_at(HANDLE out, SHORT x, SHORT y) {
    WORD a = 0;
    DWORD read = 0;
    ReadConsoleOutputAttribute(out, &a, 1, COORD{x, y}, &read);
    return a;
}

ui::Screen framed_screen() {
    ui::Screen s;
    for (int r = 1; r <= ui::screen_rows; ++r)
        for (int c = 1; c <= ui::screen_cols; ++c) s.at(r, c) = {U' ', 7, 1};
    const char* title = " File Data Transfer";
    for (int i = 0; title[i]; ++i) s.at(1, 1 + i) = {static_cast<char32_t>(title[i]), 0, 7};
    s.at(1, 2).fg = 4;  // the hot letter
    s.at(5, 10) = {U'\u2554', 15, 1};
    for (int c = 11; c < 30; ++c) s.at(5, c) = {U'\u2550', 15, 1};
    s.at(5, 30) = {U'\u2557', 15, 1};
    s.at(6, 10) = {U'\u2551', 15, 1};
    s.at(6, 12) = {U'O', 14, 3};
    s.at(6, 13) = {U'K', 14, 3};
    s.at(25, 80) = {U'Z', 12, 0};
    return s;
}

void run_fit(ui::Backend& be) {
    HANDLE out = active_output();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CHECK(GetConsoleScreenBufferInfo(out, &info));
    CHECK_EQ(info.dwSize.X, 80);
    CHECK_EQ(info.dwSize.Y, 25);
    CHECK_EQ(info.srWindow.Right - info.srWindow.Left + 1, 80);
    CHECK_EQ(info.srWindow.Bottom - info.srWindow.Top + 1, 25);

    ui::Screen s = framed_screen();
    be.present(s);
    CHECK(row_text(out, 0, 0, 19) == L" File Data Transfer");
    CHECK_EQ(attr_at(out, 0, 0), 0x70);
    CHECK_EQ(attr_at(out, 1, 0), 0x74);
    CHECK(row_text(out, 9, 4, 3) == L"\u2554\u2550\u2550");
    CHECK(row_text(out, 29, 4, 1) == L"\u2557");
    CHECK(row_text(out, 9, 5, 4) == L"\u2551 OK");
    CHECK_EQ(attr_at(out, 11, 5), 0x3E);
    CHECK_EQ(attr_at(out, 9, 5), 0x1F);
    CHECK(row_text(out, 79, 24, 1) == L"Z");
    CHECK_EQ(attr_at(out, 79, 24), 0x0C);

    // A change of one cell reaches the console, the rest stays.
    s.at(6, 12).ch = U'N';
    be.present(s);
    CHECK(row_text(out, 9, 5, 4) == L"\u2551 NK");
    CHECK(row_text(out, 0, 0, 5) == L" File");

    // A visible cursor stands where the screen puts it.
    s.cursor_visible = true;
    s.cursor_row = 6;
    s.cursor_col = 13;
    be.present(s);
    CONSOLE_CURSOR_INFO ci{};
    GetConsoleCursorInfo(out, &ci);
    CHECK(ci.bVisible);
    CHECK(GetConsoleScreenBufferInfo(out, &info));
    CHECK_EQ(info.dwCursorPosition.X, 12);
    CHECK_EQ(info.dwCursorPosition.Y, 5);
    s.cursor_visible = false;
    be.present(s);
    GetConsoleCursorInfo(out, &ci);
    CHECK(!ci.bVisible);

    // Keys and clicks as the console reports them.
    std::vector<INPUT_RECORD> in;
    tap(in, VK_F10);
    tap(in, VK_F1);
    tap(in, VK_F10, 0, LEFT_CTRL_PRESSED);
    in.push_back(key_record(true, VK_MENU, 0, LEFT_ALT_PRESSED));  // Alt alone
    in.push_back(key_record(false, VK_MENU, 0, 0));
    in.push_back(key_record(true, VK_MENU, 0, LEFT_ALT_PRESSED));  // Alt+F
    tap(in, 'F', L'f', LEFT_ALT_PRESSED);
    in.push_back(key_record(false, VK_MENU, 0, 0));
    tap(in, VK_TAB, 0, SHIFT_PRESSED);
    tap(in, VK_TAB, L'\t');
    tap(in, VK_ESCAPE, 27);
    tap(in, VK_HOME);
    tap(in, VK_NEXT);
    tap(in, VK_DELETE);
    tap(in, 'S', 0x13, LEFT_CTRL_PRESSED);
    tap(in, 'A', L'a');
    in.push_back(mouse_record(4, 2, FROM_LEFT_1ST_BUTTON_PRESSED));
    in.push_back(mouse_record(5, 2, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED));
    in.push_back(mouse_record(5, 2, 0));
    tap(in, VK_RETURN, 13);
    inject(in);
    namespace k = ui::key;
    const int expected[] = {k::f10, k::f1,  k::ctrl_f10, k::menu,   k::alt('F'), k::shift_tab, k::tab,
                            k::esc, k::home, k::page_down, k::del, k::ctrl_s,    'a'};
    for (int code : expected) {
        const ui::InputEvent e = be.wait_input(2000);
        CHECK_EQ(e.type, ui::InputEvent::key);
        CHECK_EQ(e.code, code);
    }
    ui::InputEvent click = be.wait_input(2000);
    CHECK_EQ(click.type, ui::InputEvent::click);
    CHECK_EQ(click.row, 3);
    CHECK_EQ(click.col, 5);
    ui::InputEvent enter = be.wait_input(-1);  // the blocking wait
    CHECK_EQ(enter.code, k::enter);

    // A timed wait with nothing, or only a release, returns nothing when its time is up.
    CHECK_EQ(be.wait_input(0).type, ui::InputEvent::none);
    inject({key_record(false, 'Q', L'q', 0)});
    const DWORD before = GetTickCount();
    CHECK_EQ(be.wait_input(150).type, ui::InputEvent::none);
    CHECK(GetTickCount() - before >= 100);
    be.beep();
    CloseHandle(out);
}

// A console that will not be 80 x 25 (a Windows Terminal tab) is played by shrinking the
// backend's buffer under it: the notice shows and keys wait until the window is large again.
void run_resized(ui::Backend& be) {
    HANDLE out = active_output();
    SMALL_RECT small{0, 0, 59, 19};
    CHECK(SetConsoleWindowInfo(out, TRUE, &small));
    CHECK(SetConsoleScreenBufferSize(out, COORD{60, 20}));
    be.present(framed_screen());
    bool notice = false, named = false;
    for (SHORT y = 0; y < 20; ++y) {
        const std::wstring row = row_text(out, 0, y, 60);
        if (row.find(L"This program needs 80 x 25 characters.") != std::wstring::npos) notice = true;
        if (row.find(L"Please enlarge the terminal (now 60 x 20).") != std::wstring::npos) named = true;
    }
    CHECK(notice);
    CHECK(named);
    std::vector<INPUT_RECORD> in;
    tap(in, VK_F10);
    inject(in);
    CHECK_EQ(be.wait_input(200).type, ui::InputEvent::none);

    CHECK(SetConsoleScreenBufferSize(out, COORD{80, 25}));
    SMALL_RECT full{0, 0, 79, 24};
    CHECK(SetConsoleWindowInfo(out, TRUE, &full));
    in.clear();
    tap(in, VK_F2);
    inject(in);
    const ui::InputEvent e = be.wait_input(2000);
    CHECK_EQ(e.code, ui::key::f2);
    CHECK(row_text(out, 0, 0, 19) == L" File Data Transfer");  // the screen is back
    CloseHandle(out);
}

// The toolkit's menu bar on the console: Alt alone opens it, as in the DOS release, and
// Alt+letter opens a menu by its hot letter.
void run_menu_bar() {
    ui::start(ui::make_console_backend(false));
    ui::menu_init();
    ui::menu_item_set(1, 0, ui::item_enabled, " File", 2);
    ui::menu_item_set(1, 1, ui::item_enabled, "Open      F3", 1);
    ui::menu_item_set(1, 2, ui::item_enabled, "Save      F2", 1);
    ui::menu_item_set(2, 0, ui::item_enabled, " Data", 2);
    ui::menu_item_set(2, 1, ui::item_enabled, "Common Data    F9", 1);
    ui::menu_on();
    ui::screen_colour(ui::bright_white, ui::blue);
    ui::screen_clear();
    CHECK(ui::show_menu_bar());
    std::vector<INPUT_RECORD> in;
    in.push_back(key_record(true, VK_MENU, 0, LEFT_ALT_PRESSED));
    in.push_back(key_record(false, VK_MENU, 0, 0));
    tap(in, VK_DOWN);
    tap(in, VK_RETURN, 13);
    inject(in);
    ui::menu_key_poll();
    CHECK(ui::choice_pending());
    CHECK_EQ(ui::chosen_menu(), 1);
    CHECK_EQ(ui::chosen_item(), 2);
    HANDLE out = active_output();
    CHECK(row_text(out, 0, 0, 11) == L"  File Data");

    // Alt+D pulls Data down; the console shows its item in a frame under the title.
    in.clear();
    in.push_back(key_record(true, VK_MENU, 0, LEFT_ALT_PRESSED));
    tap(in, 'D', L'd', LEFT_ALT_PRESSED);
    in.push_back(key_record(false, VK_MENU, 0, 0));
    inject(in);
    in.clear();
    tap(in, VK_RETURN, 13);
    // The poll returns only after Enter; the pulled-down menu is looked at from the
    // console once the poll has drawn it, so Enter is written in by a second thread.
    HANDLE writer = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Sleep(300);
            auto* records = static_cast<std::vector<INPUT_RECORD>*>(p);
            HANDLE o = active_output();
            std::wstring row;
            for (SHORT y = 0; y < 6; ++y) row += row_text(o, 0, y, 30) + L"\n";
            CloseHandle(o);
            const bool shown = row.find(L"Common Data    F9") != std::wstring::npos;
            if (!shown) std::fprintf(report, "FAILED: the Data menu is not on the console:\n%ls", row.c_str());
            DWORD written = 0;
            WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records->data(), static_cast<DWORD>(records->size()),
                               &written);
            return shown ? 0 : 1;
        },
        &in, 0, nullptr);
    ui::menu_key_poll();
    WaitForSingleObject(writer, INFINITE);
    DWORD shown = 1;
    GetExitCodeThread(writer, &shown);
    CloseHandle(writer);
    CHECK_EQ(shown, 0);
    CHECK_EQ(ui::chosen_menu(), 2);
    CHECK_EQ(ui::chosen_item(), 1);
    CloseHandle(out);
    ui::stop();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) report = std::fopen(argv[1], "w");
    if (!report) report = stderr;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    // Quick Edit on and line input, as a console commonly starts.
    const DWORD start_mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE |
                             ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS;
    SetConsoleMode(in, start_mode);
    DWORD mode_before = 0;
    CHECK(GetConsoleMode(in, &mode_before));
    HANDLE user_buffer = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO user_info{};
    CHECK(GetConsoleScreenBufferInfo(user_buffer, &user_info));
    const std::wstring user_text = row_text(user_buffer, 0, 0, 10);
    {
        std::unique_ptr<ui::Backend> be;
        try {
            be = ui::make_console_backend(false);
        } catch (const std::exception& e) {
            std::fprintf(report, "FAILED: no backend: %s\n", e.what());
            return 1;
        }
        DWORD mode = 0;
        CHECK(GetConsoleMode(in, &mode));
        CHECK(!(mode & ENABLE_QUICK_EDIT_MODE));
        CHECK(mode & ENABLE_MOUSE_INPUT);
        CHECK(!(mode & ENABLE_LINE_INPUT));
        run_fit(*be);
        run_resized(*be);
        be->shutdown();
        DWORD after = 0;
        CHECK(GetConsoleMode(in, &after));
        CHECK_EQ(after, mode_before);
    }
    run_menu_bar();
    // The user's buffer is shown again, as it was.
    HANDLE out = active_output();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CHECK(GetConsoleScreenBufferInfo(out, &info));
    CHECK_EQ(info.dwSize.X, user_info.dwSize.X);
    CHECK_EQ(info.dwSize.Y, user_info.dwSize.Y);
    CHECK(row_text(out, 0, 0, 10) == user_text);
    if (row_text(out, 0, 0, 10) != user_text)
        std::fprintf(report, "user text [%ls] now [%ls]\n", user_text.c_str(), row_text(out, 0, 0, 10).c_str());
    std::fprintf(report, "console backend under a real console: %d failed\n", failures);
    if (report != stderr) std::fclose(report);
    return failures == 0 ? 0 : 1;
}
