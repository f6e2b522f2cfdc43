// The cell screen, the scripted backend and the key helpers: everything of the toolkit that
// needs no terminal.
#include <algorithm>
#include <cctype>

#include "ui/backend.hpp"
#include "ui/keys.hpp"

namespace ui {

namespace {

// Works on cells and input held in memory. Screen::at turns 1-based coordinates into a cell, and
// Screen::text reads through it to give a run of cells back as UTF-8. ScriptedBackend queues keys
// and clicks, hands them out in order, one for each wait, and keeps the last presented screen. The
// shared dummy cell is cleared on every call, so a stray write never shows in a later read.
Cell& dummy_cell() {
    static Cell c;
    c = Cell{};
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 comes here: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Out-of-range cells read as a blank and swallow writes, so a stray coordinate never
// corrupts memory.
Cell& Screen::at(int row, int col) {
    if (!inside(row, col)) return dummy_cell();
    return cells_[static_cast<std::size_t>((row - 1) * screen_cols + (col - 1))];
}

const Cell& Screen::at(int row, int col) const {
    static const Cell blank{};
    if (!inside(row, col)) return blank;
    return cells_[static_cast<std::size_t>((row - 1) * screen_cols + (col - 1))];
}

std::string Screen::text(int row, int col, int len) const {
    std::string out;
    // Columns left of 1 are skipped and the right edge ends the loop, so the result can be shorter
    // than len.
    for (int c = col; c < col + len && c <= screen_cols; ++c) {
        if (c < 1) continue;
        char32_t ch = at(row, c).ch;
        // Straight lines are tested first because they also lie in the range below, which would
        // turn them into '+'.
        if (ch == U'\u2500' || ch == U'\u2550') {
            out += '-';
        } else if (ch == U'\u2502' || ch == U'\u2551') {
            out += '|';
        } else if (ch >= U'\u2500' && ch <= U'\u257F') {
            out += '+';
        } else if (ch == 0) {
            out += ' ';
        } else {
            append_utf8(out, ch);
        }
    }
    return out;
}

void ScriptedBackend::feed_key(int code) { events_.push_back({InputEvent::key, code, 0, 0}); }

void ScriptedBackend::feed_keys(std::string_view text) {
    for (unsigned char c : text) feed_key(c);
}

void ScriptedBackend::feed_click(int row, int col) {
    events_.push_back({InputEvent::click, 0, row, col});
}

void ScriptedBackend::present(const Screen& screen) { shown_ = screen; }

InputEvent ScriptedBackend::wait_input(int timeout_ms) {
    if (events_.empty()) {
        // A negative timeout means waiting without end, which an empty queue could never satisfy.
        if (timeout_ms < 0) throw ScriptExhausted();
        return {};
    }
    InputEvent e = events_.front();
    events_.pop_front();
    return e;
}

namespace key {

namespace {
// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr int letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
}  // namespace

int alt(char letter) {
    unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
    if (c < 'A' || c > 'Z') return 0;
    return ext(letter_scan[c - 'A']);
}

char alt_letter(int code) {
    if (code < extended) return 0;
    // Searches the table alt() uses, so the two stay in step: alt('a') is ext(30) and comes back
    // as 'A'.
    for (int i = 0; i < 26; ++i)
        if (ext(letter_scan[i]) == code) return static_cast<char>('A' + i);
    return 0;
}

}  // namespace key

}  // namespace ui
