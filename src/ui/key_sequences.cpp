#include "ui/key_sequences.hpp"

#include "ui/keys.hpp"

namespace ui::keyseq {

namespace {

constexpr char esc = '\x1b';

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

Decoded give(int code, std::size_t used) { return {Decoded::key, code, used}; }
Decoded drop(std::size_t used) { return {Decoded::drop, 0, used}; }
Decoded wait_or_drop(std::size_t have, bool complete) {
    if (complete || have >= max_length) return drop(have);
    return {Decoded::need_more, 0, 0};
}

// The numbers of a parameter text "n;m"; absent numbers are 1, which is what they mean for
// keys. False for anything but digits and semicolons (private forms, mouse reports).
bool numbers_of(std::string_view text, std::vector<int>& out) {
    out.clear();
    if (text.empty()) return true;
    int value = 0;
    bool digits = false;
    for (char c : text) {
        if (c == ';') {
            out.push_back(digits ? value : 1);
            value = 0;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            if (value > 9999) return false;
            value = value * 10 + (c - '0');
            digits = true;
        } else {
            return false;
        }
    }
    out.push_back(digits ? value : 1);
    return true;
}

int cursor_key(char final) {
    switch (final) {
    case 'A': return key::up;
    case 'B': return key::down;
    case 'C': return key::right;
    case 'D': return key::left;
    case 'H': return key::home;
    case 'F': return key::end;
    default: return 0;
    }
}

int pf_key(char final) { return final >= 'P' && final <= 'S' ? key::f1 + (final - 'P') : 0; }

// The numeric keypad in application mode (ESC O and a letter), which curses' keypad mode
// turns on: its keys are what they are labelled, so that numbers typed on the keypad are
// numbers. ESC O l is the key at the place of a PC keypad's "+".
int keypad_char(char final) {
    if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
    switch (final) {
    case 'j': return '*';
    case 'k':
    case 'l': return '+';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
    }
}

// rxvt's Shift and Ctrl arrows, lower-case finals.
int rxvt_arrow(char final) { return final >= 'a' && final <= 'd' ? cursor_key(static_cast<char>(final - 32)) : 0; }

// The modifier of a letter-final key: none, "1;m" as xterm sends it, or "m" alone as older
// terminals did. 0 when the parameters fit neither.
int letter_modifier(const std::vector<int>& n) {
    if (n.empty()) return 1;
    if (n.size() == 1) return n[0];
    if (n.size() == 2 && n[0] == 1) return n[1];
    return 0;
}

constexpr int plain = 1, ctrl = 5;

// A key with a letter final (ESC [ or ESC O, parameters, the letter).
Decoded letter_key(const std::vector<int>& n, char final, bool ss3, std::size_t used) {
    const int modifier = letter_modifier(n);
    if (modifier == 0) return drop(used);
    // The cursor and editing keys are the plain key whatever modifier is held.
    if (int k = cursor_key(final)) return give(k, used);
    if (int k = rxvt_arrow(final); k && n.empty()) return give(k, used);
    // A function key with a modifier is another key, which the program has no use for.
    if (int k = pf_key(final); k && modifier == plain) return give(k, used);
    if (final == 'Z' && !ss3 && modifier == plain) return give(key::shift_tab, used);
    if (final == 'M' && ss3 && modifier == plain) return give(key::enter, used);  // keypad Enter
    if (int c = keypad_char(final); c && ss3 && modifier == plain) return give(c, used);
    return drop(used);
}

// ESC [ n ~ and rxvt's ESC [ n ^ (Ctrl), ESC [ n $ (Shift), ESC [ n @ (Ctrl+Shift).
Decoded tilde_key(const std::vector<int>& n, char final, std::size_t used) {
    if (n.empty() || n.size() > 2 || (n.size() == 2 && final != '~')) return drop(used);
    int modifier = n.size() == 2 ? n[1] : plain;
    if (final == '^') modifier = ctrl;
    else if (final == '$') modifier = 2;
    else if (final == '@') modifier = 6;
    switch (n[0]) {
    case 1:
    case 7: return give(key::home, used);
    case 2: return give(key::insert, used);
    case 3: return give(key::del, used);
    case 4:
    case 8: return give(key::end, used);
    case 5: return give(key::page_up, used);
    case 6: return give(key::page_down, used);
    default: break;
    }
    int f = 0;
    if (n[0] >= 11 && n[0] <= 15) f = n[0] - 10;
    else if (n[0] >= 17 && n[0] <= 21) f = n[0] - 11;
    if (f == 10 && modifier == ctrl) return give(key::ctrl_f10, used);
    if (f != 0 && modifier == plain) return give(key::f1 + f - 1, used);
    return drop(used);  // F11, F12, modified function keys and numbers of no key
}

// bytes begins with ESC [ or ESC O; from is the index after those two.
Decoded control_sequence(std::string_view bytes, bool complete, bool ss3) {
    const std::size_t from = 2;
    std::size_t i = from;
    while (i < bytes.size() && is_parameter(bytes[i])) ++i;
    const std::string_view parameters = bytes.substr(from, i - from);
    bool intermediates = false;
    // rxvt ends Shift+key with '$', which would otherwise be an intermediate.
    const bool rxvt_shift = !ss3 && i < bytes.size() && bytes[i] == '$' && !parameters.empty();
    if (!rxvt_shift) {
        while (i < bytes.size() && is_intermediate(bytes[i])) {
            ++i;
            intermediates = true;
        }
    }
    if (i == bytes.size()) {
        if (ss3 && i == from && complete) return give(key::alt('O'), 2);  // Alt+Shift+O
        return wait_or_drop(bytes.size(), complete);
    }
    const char last = bytes[i];
    if (!rxvt_shift && !is_final(last)) {
        // A byte that cannot be part of a sequence cuts it off and is the next input;
        // after a bare ESC O that was Alt+Shift+O.
        if (ss3 && i == from) return give(key::alt('O'), 2);
        return drop(i);
    }
    const std::size_t used = i + 1;
    std::vector<int> n;
    if (intermediates || !numbers_of(parameters, n)) return drop(used);
    if (!ss3 && (last == '~' || last == '^' || last == '$' || last == '@')) return tilde_key(n, last, used);
    return letter_key(n, last, ss3, used);
}

}  // namespace

Decoded decode(std::string_view bytes, bool complete) {
    if (bytes.empty() || bytes[0] != esc) return drop(bytes.empty() ? 0 : 1);
    if (bytes.size() == 1) return complete ? give(key::esc, 1) : Decoded{};
    const char second = bytes[1];
    if (second == '[') {
        if (bytes.size() >= 3 && bytes[2] == '[') {
            // The Linux console's F1 .. F5: ESC [ [ A .. ESC [ [ E.
            if (bytes.size() == 3) return wait_or_drop(3, complete);
            const char c = bytes[3];
            if (c >= 'A' && c <= 'E') return give(key::f1 + (c - 'A'), 4);
            return drop(is_final(c) ? 4 : 3);
        }
        if (bytes.size() >= 3 && bytes[2] == 'M') {
            // A mouse report that curses did not take: ESC [ M and three bytes.
            if (bytes.size() < 6) return wait_or_drop(bytes.size(), complete);
            return drop(6);
        }
        return control_sequence(bytes, complete, false);
    }
    if (second == 'O') return control_sequence(bytes, complete, true);
    if (int a = key::alt(second)) return give(a, 2);
    return give(key::esc, 1);
}

std::vector<std::string> key_sequences() {
    std::vector<std::string> out;
    const std::string csi = "\x1b[", ss3 = "\x1bO";
    const std::string modifiers[] = {"2", "3", "4", "5", "6", "7", "8"};
    for (const char* f : {"A", "B", "C", "D", "H", "F"}) {
        out.push_back(csi + f);
        out.push_back(ss3 + f);
        for (const auto& m : modifiers) {
            out.push_back(csi + "1;" + m + f);
            out.push_back(ss3 + m + f);
        }
    }
    for (const char* f : {"a", "b", "c", "d"}) {
        out.push_back(csi + f);
        out.push_back(ss3 + f);
    }
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        out.push_back(csi + n + "~");
        for (const char* rxvt : {"^", "$", "@"}) out.push_back(csi + n + rxvt);
        for (const auto& m : modifiers) out.push_back(csi + n + ";" + m + "~");
    }
    for (const char* n : {"11", "12", "13", "14", "15", "17", "18", "19", "20", "21"}) out.push_back(csi + n + "~");
    for (const char* f : {"P", "Q", "R", "S"}) out.push_back(ss3 + f);
    for (const char* f : {"A", "B", "C", "D", "E"}) out.push_back(csi + "[" + f);
    out.push_back(csi + "21;5~");
    out.push_back(csi + "21^");
    out.push_back(csi + "Z");
    out.push_back(ss3 + "M");
    for (const char f : std::string_view("pqrstuvwxyjklmnoX")) out.push_back(ss3 + f);
    return out;
}

}  // namespace ui::keyseq
