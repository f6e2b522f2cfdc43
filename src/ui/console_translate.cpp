// The Windows console backend's translation of records and cells; no Windows header, so
// it builds and is tested on every platform.
#include "ui/console_translate.hpp"

#include <algorithm>

#include "ui/keys.hpp"

namespace ui::wincon {

namespace {

// Keys that only change other keys: key_code answers 0 to a press of one, before it looks at the
// character.
bool is_modifier_key(uint16_t v) {
    switch (v) {
    case vk::shift:
    case vk::control:
    case vk::menu:
    case vk::capital:
    case vk::numlock:
    case vk::scroll:
    case vk::lshift:
    case vk::rshift:
    case vk::lcontrol:
    case vk::rcontrol:
    case vk::lmenu:
    case vk::rmenu:
    case vk::lwin:
    case vk::rwin: return true;
    default: return false;
    }
}

// 0 is free to mean "not one of these", since each code given here is 256 or more.
int cursor_key(uint16_t v) {
    switch (v) {
    case vk::up: return key::up;
    case vk::down: return key::down;
    case vk::left: return key::left;
    case vk::right: return key::right;
    case vk::home: return key::home;
    case vk::end: return key::end;
    case vk::prior: return key::page_up;
    case vk::next: return key::page_down;
    case vk::insert: return key::insert;
    case vk::del: return key::del;
    default: return 0;
    }
}

// A character the program takes as a key: ASCII, as from the terminal.
int char_key(char16_t ch) {
    if (ch == 127) return key::backspace;  // Ctrl+Backspace
    // Control characters pass through as their own codes, so 19 is key::ctrl_s. NUL and all beyond
    // ASCII give 0.
    if (ch >= 1 && ch < 127) return ch;
    return 0;
}

}  // namespace

int key_code(const KeyRecord& k) {
    if (!k.down || is_modifier_key(k.vk)) return 0;
    const bool alt = k.modifiers & any_alt, ctrl = k.modifiers & any_ctrl, shifted = k.modifiers & shift;
    // Asked before the modifiers count, so Ctrl+Left is still key::left.
    if (int c = cursor_key(k.vk)) return c;
    if (k.vk >= vk::f1 && k.vk <= vk::f10) {
        // The F1 to F10 codes run without a gap on both sides: vk::f1 + 2 becomes key::f1 + 2,
        // which is key::f3.
        const int f = key::f1 + (k.vk - vk::f1);
        if (!alt && !ctrl && !shifted) return f;
        if (f == key::f10 && ctrl && !alt && !shifted) return key::ctrl_f10;
        return 0;
    }
    // Decided by the key and not by its character, since Tab must see Shift to become
    // key::shift_tab. Alt is not tested yet, so Alt+Enter is key::enter.
    switch (k.vk) {
    case vk::tab: return shifted ? key::shift_tab : key::tab;
    case vk::escape: return key::esc;
    case vk::enter: return key::enter;
    case vk::back: return key::backspace;
    default: break;
    }
    // Right Alt as AltGr comes with Left Ctrl and types a character: that is no Alt key.
    if (alt && !ctrl && k.vk >= 'A' && k.vk <= 'Z') return key::alt(static_cast<char>(k.vk));
    // Alt with a digit or a sign ends here; otherwise its character would be taken as typed.
    if (alt && !ctrl) return 0;
    if (int c = char_key(k.ch)) return c;
    // Ctrl+letter where the console gave no control character.
    if (ctrl && !alt && k.ch == 0 && k.vk >= 'A' && k.vk <= 'Z') return k.vk - 'A' + 1;
    return 0;
}

int KeyReader::feed(const KeyRecord& k) {
    if (k.vk == vk::menu || k.vk == vk::lmenu || k.vk == vk::rmenu) {
        if (k.down) {
            // A held Alt repeats its press; AltGr is Right Alt with Ctrl held.
            if (!alt_held_) alt_alone_ = !(k.modifiers & (any_ctrl | shift));
            // Set after the test above, so that only the first press decides. Otherwise a repeat
            // after Alt+F would mark Alt as alone again, and its release would open the menu.
            alt_held_ = true;
            return 0;
        }
        const bool alone = alt_alone_;
        alt_alone_ = alt_held_ = false;
        if (int c = char_key(k.ch)) return c;  // typed as Alt and keypad digits
        return alone ? key::menu : 0;
    }
    // Only a press spoils a lone Alt; the late release of a key pressed before Alt does not.
    if (k.down) alt_alone_ = false;
    return key_code(k);
}

InputEvent MouseReader::feed(const MouseRecord& m, int origin_x, int origin_y) {
    // Leaves before left_down_ is touched, so a wheel turn can neither start nor end a press.
    if (m.flags & (mouse_wheeled | mouse_hwheeled)) return {};
    const bool down = m.buttons & left_button;
    const bool pressed = down && !left_down_;
    // Stored before the returns below, so that a release, or a press outside the screen, is
    // remembered too. A drag from outside onto the screen is then no click.
    left_down_ = down;
    if (!pressed) return {};
    const int col = m.x - origin_x + 1, row = m.y - origin_y + 1;
    if (row < 1 || row > screen_rows || col < 1 || col > screen_cols) return {};
    return {InputEvent::click, 0, row, col};
}

char16_t console_char(char32_t ch) {
    if (ch < 32 || ch == 127 || (ch >= 0x80 && ch < 0xA0)) return u'?';
    if (ch >= 0xD800 && ch <= 0xDFFF) return u'?';
    // Such a character takes two UTF-16 units, and a cell holds one.
    if (ch > 0xFFFF) return u'?';
    return static_cast<char16_t>(ch);
}

uint16_t console_attribute(uint8_t fg, uint8_t bg, bool monochrome) {
    // The background loses its bright bit: 12 becomes 4. With colours, 14 on 1 gives 14 | 16 =
    // 0x1E.
    const uint16_t f = fg & 15, b = bg & 7;
    if (!monochrome) return static_cast<uint16_t>(f | (b << 4));
    const bool bright = f & fg_intensity;
    const uint16_t white = fg_red | fg_green | fg_blue;
    if (b != 0) return static_cast<uint16_t>((white << 4) | (bright ? bg_intensity : 0));
    return static_cast<uint16_t>(white | (bright ? fg_intensity : 0));
}

ConsoleCell console_cell(const Cell& c, bool monochrome) {
    return {console_char(c.ch), console_attribute(c.fg, c.bg, monochrome)};
}

DirtyRect dirty_rect(const Screen& before, const Screen& after) {
    // Starts inside out, so the first differing cell sets all four sides. A lone difference at row
    // 3, column 5 gives top and bottom 2, left and right 4.
    DirtyRect r{screen_rows, screen_cols, -1, -1};
    for (int row = 1; row <= screen_rows; ++row)
        for (int col = 1; col <= screen_cols; ++col) {
            if (before.at(row, col) == after.at(row, col)) continue;
            r.top = std::min(r.top, row - 1);
            r.bottom = std::max(r.bottom, row - 1);
            r.left = std::min(r.left, col - 1);
            r.right = std::max(r.right, col - 1);
        }
    // bottom is still -1 when no cell differed; the default rectangle is returned, for which
    // empty() is true.
    if (r.bottom < 0) return {};
    return r;
}

std::array<std::string, 2> size_notice(int cols, int rows) {
    return {"This program needs 80 x 25 characters.",
            "Please enlarge the terminal (now " + std::to_string(cols) + " x " + std::to_string(rows) + ")."};
}

}  // namespace ui::wincon
