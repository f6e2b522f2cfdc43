// The terminal backend over ncursesw. The only file that includes curses.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/backend.hpp"
#include "ui/key_sequences.hpp"
#include "ui/keys.hpp"

namespace ui {

namespace {

// Esc followed by a letter within this time is Alt+letter; a lone Esc waits no longer.
constexpr int escape_delay_ms = 25;
// Once ESC [ or ESC O came, the rest of the sequence may be a little slower (a remote
// terminal); no one types a sequence's bytes by hand this fast.
constexpr int sequence_gap_ms = 100;

// PC colour numbers (blue = 1, red = 4) to curses colour numbers (red = 1, blue = 4).
constexpr std::array<short, 8> pc_to_curses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour pair of a PC foreground and background. With only 64 pairs white on black is
// pair 0; with room to spare every colour has a pair of its own and pair 0 is not drawn.
short pair_of(int fg, int bg, bool pair0_white_on_black) {
    const int idx = fg * 8 + bg;
    constexpr int white_on_black = 7 * 8;
    if (!pair0_white_on_black) return static_cast<short>(idx + 1);
    if (idx == white_on_black) return 0;
    return static_cast<short>(idx < white_on_black ? idx + 1 : idx);
}

class TerminalBackend final : public Backend {
public:
    explicit TerminalBackend(bool monochrome);
    ~TerminalBackend() override { shutdown(); }
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const Screen& screen) override;
    InputEvent wait_input(int timeout_ms) override;
    void beep() override {
        if (active_) ::beep();
    }
    void shutdown() override;

private:
    enum class ColourScheme { mono, eight, sixteen };
    bool fits() const { return LINES >= screen_rows && COLS >= screen_cols; }
    void draw_cell(int row, int col, const Cell& c);
    void show_size_notice();
    void redraw_all();
    int read_byte(int wait_ms);
    int read_input(wint_t& ch, int wait_ms);
    int translate(wint_t ch, int kind);
    int read_escape();

    SCREEN* term_ = nullptr;
    bool active_ = false;
    bool utf8_ = false;
    ColourScheme scheme_ = ColourScheme::mono;
    bool pair0_white_on_black_ = true;
    Screen last_;           // what the terminal shows now
    bool last_valid_ = false;
    Screen wanted_;         // the latest screen given, redrawn after a resize
    bool have_wanted_ = false;
    bool notice_shown_ = false;
    // Curses codes of sequences the terminal description names (xterm's Ctrl+Home and the
    // like) and the keys they are.
    std::unordered_map<int, int> described_keys_;
    // Inputs read after an escape sequence that belong to the next key, read first.
    struct RawInput {
        int kind;
        wint_t ch;
    };
    std::deque<RawInput> read_ahead_;
    std::deque<int> given_back_;  // bytes read past a broken UTF-8 character
};

TerminalBackend::TerminalBackend(bool monochrome) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("standard input and output must be a terminal");
    const char* term = std::getenv("TERM");
    if (!term || !*term) throw std::runtime_error("TERM is not set");
    // Only the character type: numbers must keep printing with a decimal point.
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    term_ = newterm(nullptr, stdout, stdin);
    if (!term_) throw std::runtime_error(std::string("terminal type '") + term + "' is not usable");
    set_term(term_);
    active_ = true;
    set_escdelay(escape_delay_ms);
    raw();  // Ctrl-S and Ctrl-X arrive as keys, no flow control, no signals
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    curs_set(0);
    // Shift-Tab as xterm sends it, for terminal descriptions that lack it.
    define_key("\033[Z", KEY_BTAB);
    // Sequences that the terminal description names under codes of their own (xterm's
    // Ctrl+Home, Ctrl+F10 as kf34, the keypad's digits as ka1 and the like) are the keys
    // the decoder makes of them, whichever code a terminal gives them; the others reach
    // read_escape() as characters.
    for (const std::string& seq : keyseq::key_sequences())
        if (const int code = key_defined(seq.c_str()); code > 0)
            described_keys_.emplace(code, keyseq::decode(seq, true).code);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
    mouseinterval(0);

    if (!monochrome && has_colors() && start_color() != ERR) {
        int fgs = 0;
        if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) {
            scheme_ = ColourScheme::sixteen;
            fgs = 16;
        } else if (COLOR_PAIRS >= 8 * 8) {
            scheme_ = ColourScheme::eight;
            fgs = 8;
        }
        // Curses ends every refresh in pair 0's colours. Where a pair is left over, pair 0
        // is the terminal's own colours, which makes that reset short and a change to white
        // on black as cheap as any other; no cell is drawn in it, so those colours never
        // show. Otherwise pair 0 is white on black, so 8 x 8 pairs fit the 64 an xterm offers.
        pair0_white_on_black_ = fgs == 0 || COLOR_PAIRS <= fgs * 8 || use_default_colors() == ERR;
        if (pair0_white_on_black_)
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        else
            bkgdset(static_cast<chtype>(COLOR_PAIR(pair_of(7, 0, false))) | ' ');
        for (int fg = 0; fg < fgs; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                if (short pair = pair_of(fg, bg, pair0_white_on_black_); pair != 0)
                    init_pair(pair, static_cast<short>(pc_to_curses[static_cast<std::size_t>(fg & 7)] + (fg & 8)),
                              pc_to_curses[static_cast<std::size_t>(bg)]);
    }
    erase();
    refresh();
}

void TerminalBackend::shutdown() {
    if (!active_) return;
    mousemask(0, nullptr);
    curs_set(1);
    endwin();
    delscreen(term_);
    term_ = nullptr;
    active_ = false;
}

const cchar_t* line_char(char32_t ch) {
    switch (ch) {
    case U'\u2500': return WACS_HLINE;
    case U'\u2502': return WACS_VLINE;
    case U'\u250C': return WACS_ULCORNER;
    case U'\u2510': return WACS_URCORNER;
    case U'\u2514': return WACS_LLCORNER;
    case U'\u2518': return WACS_LRCORNER;
    case U'\u251C': return WACS_LTEE;
    case U'\u2524': return WACS_RTEE;
    case U'\u2550': return WACS_D_HLINE;
    case U'\u2551': return WACS_D_VLINE;
    case U'\u2554': return WACS_D_ULCORNER;
    case U'\u2557': return WACS_D_URCORNER;
    case U'\u255A': return WACS_D_LLCORNER;
    case U'\u255D': return WACS_D_LRCORNER;
    default: return nullptr;
    }
}

void TerminalBackend::draw_cell(int row, int col, const Cell& c) {
    attr_t attr = A_NORMAL;
    short pair = 0;
    const int fg = c.fg & 15, bg = c.bg & 7;
    switch (scheme_) {
    case ColourScheme::sixteen: pair = pair_of(fg, bg, pair0_white_on_black_); break;
    case ColourScheme::eight:
        pair = pair_of(fg & 7, bg, pair0_white_on_black_);
        if (fg & 8) attr |= A_BOLD;
        break;
    case ColourScheme::mono:
        // Black, white and reverse: a coloured background is shown reversed.
        if (bg != 0) attr |= A_REVERSE;
        if (fg & 8) attr |= A_BOLD;
        break;
    }
    wchar_t wch[2] = {L' ', 0};
    const cchar_t* line = line_char(c.ch);
    if (line) {
        attr_t a;
        short p;
        getcchar(line, wch, &a, &p, nullptr);
        attr |= a & A_ALTCHARSET;
    } else if (c.ch >= 32 && c.ch < 127) {
        wch[0] = static_cast<wchar_t>(c.ch);
    } else if (c.ch == U'\u255F' || c.ch == U'\u2562') {
        // A single line meeting a double frame has no line-drawing character of its own.
        if (utf8_) {
            wch[0] = static_cast<wchar_t>(c.ch);
        } else {
            attr_t a;
            short p;
            getcchar(c.ch == U'\u255F' ? WACS_D_LTEE : WACS_D_RTEE, wch, &a, &p, nullptr);
            attr |= a & A_ALTCHARSET;
        }
    } else if (utf8_ && c.ch >= 0xA0) {
        wch[0] = static_cast<wchar_t>(c.ch);
    } else if (c.ch == U'\u221A') {
        wch[0] = L'*';
    } else {
        wch[0] = L'?';
    }
    cchar_t cc;
    setcchar(&cc, wch, attr, pair, nullptr);
    mvadd_wch(row - 1, col - 1, &cc);
}

void TerminalBackend::show_size_notice() {
    erase();
    const std::string lines[2] = {"This program needs 80 x 25 characters.",
                                  "Please enlarge the terminal (now " + std::to_string(COLS) + " x " +
                                      std::to_string(LINES) + ")."};
    for (int i = 0; i < 2; ++i) {
        const std::string& t = lines[i];
        const int width = std::max(1, COLS);
        const std::string shown = t.substr(0, static_cast<std::size_t>(width));
        const int row = std::max(0, LINES / 2 - 1 + i);
        const int col = std::max(0, (width - static_cast<int>(shown.size())) / 2);
        if (row < LINES) mvaddstr(row, col, shown.c_str());
    }
    curs_set(0);
    refresh();
    notice_shown_ = true;
    last_valid_ = false;
}

void TerminalBackend::present(const Screen& screen) {
    if (!active_) return;
    wanted_ = screen;
    have_wanted_ = true;
    if (!fits()) {
        show_size_notice();
        return;
    }
    if (notice_shown_) {
        erase();
        notice_shown_ = false;
    }
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= screen_cols; ++c) {
            const Cell& cell = screen.at(r, c);
            if (last_valid_ && last_.at(r, c) == cell) continue;
            draw_cell(r, c, cell);
            last_.at(r, c) = cell;
        }
    last_valid_ = true;
    if (screen.cursor_visible && screen.inside(screen.cursor_row, screen.cursor_col)) {
        move(screen.cursor_row - 1, screen.cursor_col - 1);
        curs_set(1);
    } else {
        // A hidden cursor stays where the last change left it: parking it costs a move on
        // every key.
        curs_set(0);
    }
    leaveok(stdscr, screen.cursor_visible ? FALSE : TRUE);
    refresh();
}

void TerminalBackend::redraw_all() {
    last_valid_ = false;
    clearok(stdscr, TRUE);
    if (have_wanted_) {
        const Screen s = wanted_;
        present(s);
    } else if (!fits()) {
        show_size_notice();
    }
}

// One getch result: a byte, a curses key code or ERR; bytes given back first.
int TerminalBackend::read_byte(int wait_ms) {
    if (!given_back_.empty()) {
        const int c = given_back_.front();
        given_back_.pop_front();
        return c;
    }
    timeout(wait_ms);
    return getch();
}

// One input: a character (OK), a curses key (KEY_CODE_YES) or ERR; those read ahead first.
// Bytes are read one by one and a UTF-8 character is put together here rather than by
// get_wch, which takes a byte that starts no valid character (a Latin-1 terminal, a meta
// key, the C locale) for the start of one and waits on it for good.
int TerminalBackend::read_input(wint_t& ch, int wait_ms) {
    if (!read_ahead_.empty()) {
        const RawInput in = read_ahead_.front();
        read_ahead_.pop_front();
        ch = in.ch;
        return in.kind;
    }
    const int lead = read_byte(wait_ms);
    if (lead == ERR) return ERR;
    ch = static_cast<wint_t>(lead);
    if (lead >= KEY_MIN) return KEY_CODE_YES;
    if (!utf8_ || lead < 0xC2 || lead > 0xF4) return OK;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    wint_t value = static_cast<wint_t>(lead & (0x3F >> more));
    std::vector<int> continuation;
    for (int i = 0; i < more; ++i) {
        const int c = read_byte(sequence_gap_ms);
        if (c == ERR) break;
        continuation.push_back(c);
        if (c < 0x80 || c > 0xBF) break;
        value = (value << 6) | static_cast<wint_t>(c & 0x3F);
    }
    const bool whole = static_cast<int>(continuation.size()) == more &&
                       continuation.back() >= 0x80 && continuation.back() <= 0xBF;
    if (whole) {
        ch = value;
        return OK;
    }
    // No character: the lead byte stands alone, and what followed it is read again.
    given_back_.insert(given_back_.begin(), continuation.begin(), continuation.end());
    return OK;
}

// Maps one curses input to a key code; 0 when it is no key of ours.
int TerminalBackend::translate(wint_t ch, int kind) {
    if (kind == KEY_CODE_YES) {
        // A sequence the decoder knows means its key whatever code the description gives it
        // (vt100 names the keypad's 7 F9).
        if (auto it = described_keys_.find(static_cast<int>(ch)); it != described_keys_.end()) return it->second;
        switch (ch) {
        case KEY_UP: return key::up;
        case KEY_DOWN: return key::down;
        case KEY_LEFT: return key::left;
        case KEY_RIGHT: return key::right;
        case KEY_HOME: return key::home;
        case KEY_END: return key::end;
        case KEY_PPAGE: return key::page_up;
        case KEY_NPAGE: return key::page_down;
        case KEY_IC: return key::insert;
        case KEY_DC: return key::del;
        case KEY_BACKSPACE: return key::backspace;
        case KEY_ENTER: return key::enter;
        case KEY_BTAB: return key::shift_tab;
        default: break;
        }
        for (int n = 1; n <= 10; ++n)
            if (ch == static_cast<wint_t>(KEY_F(n))) return key::f1 + n - 1;
        return 0;
    }
    if (ch == 10 || ch == 13) return key::enter;
    if (ch == 127 || ch == 8) return key::backspace;
    // A meta key that sets the eighth bit.
    if (ch >= 0x80 && ch <= 0xFF) {
        if (int a = key::alt(static_cast<char>(ch & 0x7F))) return a;
        return 0;
    }
    if (ch == 27) return read_escape();
    if (ch < 128) return static_cast<int>(ch);
    return 0;
}

// An ESC that curses did not make a key of: the Esc key, Alt+letter, or a sequence that
// the terminal description does not name. Reads on while the decoder asks for more, each
// read waiting briefly; what was read beyond the sequence is the next input. It is kept
// here rather than given back to curses, so that a key or click that curses read ahead
// stays what curses made of it.
int TerminalBackend::read_escape() {
    std::string bytes(1, '\033');
    keyseq::Decoded d = keyseq::decode(bytes, false);
    wint_t next = 0;
    int kind = ERR;
    while (d.kind == keyseq::Decoded::need_more) {
        kind = read_input(next, bytes.size() == 1 ? escape_delay_ms : sequence_gap_ms);
        if (kind == OK && next < 128) {
            bytes += static_cast<char>(next);
            kind = ERR;
            d = keyseq::decode(bytes, false);
        } else {
            d = keyseq::decode(bytes, true);  // a timeout, a wide character or a curses key
        }
    }
    if (kind != ERR) read_ahead_.push_front({kind, next});
    for (std::size_t i = bytes.size(); i > d.used; --i)
        read_ahead_.push_front({OK, static_cast<wint_t>(static_cast<unsigned char>(bytes[i - 1]))});
    return d.kind == keyseq::Decoded::key ? d.code : 0;
}

InputEvent TerminalBackend::wait_input(int timeout_ms) {
    if (!active_) {
        if (timeout_ms < 0) throw std::runtime_error("terminal closed");
        return {};
    }
    // Inputs that are no event (a resize, a release, an unknown key) do not end a timed
    // wait early: it runs to its deadline.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeout_ms));
    int failures = 0;
    for (;;) {
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait_ms = static_cast<int>(std::max<long long>(0, left.count()));
        }
        wint_t ch = 0;
        const int kind = read_input(ch, wait_ms);
        if (kind == ERR) {
            if (timeout_ms >= 0) return {};
            // A signal can interrupt a blocking wait once; a closed terminal fails every time.
            if (++failures > 100) throw std::runtime_error("the terminal input is closed");
            continue;
        }
        failures = 0;
        if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
            redraw_all();
            continue;
        }
        if (!fits()) continue;  // nothing acts while the user cannot see the screen
        if (kind == KEY_CODE_YES && ch == KEY_MOUSE) {
            MEVENT m;
            if (getmouse(&m) == OK && (m.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) &&
                m.y < screen_rows && m.x < screen_cols)
                return {InputEvent::click, 0, m.y + 1, m.x + 1};
            continue;
        }
        if (int code = translate(ch, kind)) return {InputEvent::key, code, 0, 0};
    }
}

}  // namespace

std::unique_ptr<Backend> make_terminal_backend(bool monochrome) {
    return std::make_unique<TerminalBackend>(monochrome);
}

}  // namespace ui
