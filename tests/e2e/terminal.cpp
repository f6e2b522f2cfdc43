/*
 * Runs a program in a pseudo-terminal and mirrors its output in a libvterm screen that can be
 * queried by 1-based row and column. Bytes from the child arrive through the on_output callback in
 * feed(), which passes them to the emulator, while the emulator's replies go back through
 * write_to_child(). Reads such as text() and find_row() look only at the current screen state. The
 * wait functions therefore pump the process and test the screen again until it matches or time
 * runs out.
 */
#include "e2e/terminal.hpp"

#include <vterm.h>

namespace e2e {

namespace {

// ANSI colour order (red = 1, blue = 4) to the PC order (blue = 1, red = 4).
int ansi_to_pc(int ansi) {
    int base = ansi & 7;
    // Bits 0 and 2 trade places and bit 1 stays: ANSI 3 (011) becomes 6 (110). The bright bit is
    // added back below, so 9 becomes 12.
    int pc = ((base & 1) << 2) | (base & 2) | ((base & 4) >> 2);
    return pc | (ansi & 8);
}

int colour_of(const VTermColor& c) {
    // A default colour still carries a concrete value beside its flag in libvterm, so this test
    // must come first to give -1.
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        if (c.indexed.idx < 16) return ansi_to_pc(c.indexed.idx);
        return c.indexed.idx;
    }
    return -2;  // a true colour: the program never sends one
}

char narrow(char32_t ch) {
    if (ch == 0) return ' ';
    if (ch < 0x80) return static_cast<char>(ch);
    if (ch == U'─' || ch == U'═') return '-';
    if (ch == U'│' || ch == U'║') return '|';
    // The plain lines tested above lie in this range too, so the order matters; corners and
    // junctions are what is left for '+'.
    if (ch >= 0x2500 && ch <= 0x257F) return '+';
    return '?';
}

void write_to_child(const char* bytes, size_t len, void* user) {
    static_cast<PtyProcess*>(user)->send(std::string_view(bytes, len));
}

}  // namespace

std::string Terminal::default_program() {
#ifdef KT_PROGRAM_BIN
    return KT_PROGRAM_BIN;
#else
    return "kt730r";
#endif
}

Terminal::Terminal(std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> files, std::string program,
                   std::vector<std::string> env)
    : dir_(std::make_unique<TempDir>()) {
    for (const auto& [name, contents] : files) dir_->write(name, contents);
    vt_ = vterm_new(PtyProcess::rows, PtyProcess::cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    process_ = std::make_unique<PtyProcess>(program, args, dir_->path(), env);
    // Answers to the terminal queries a program may send go back to it.
    vterm_output_set_callback(vt_, write_to_child, process_.get());
    // The callback holds this, so the object must stay at its address while the process lives.
    process_->on_output([this](std::string_view bytes) { feed(bytes); });
}

Terminal::~Terminal() {
    // The process goes first because its output callback writes into vt_; screen_ belongs to vt_
    // and is freed with it.
    process_.reset();  // kills the child
    if (vt_) vterm_free(vt_);
}

void Terminal::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

CellView Terminal::cell(int row, int col) const {
    CellView view;
    VTermPos pos{row - 1, col - 1};
    VTermScreenCell c{};
    // A place off the screen gives the default view, a blank in default colours, and never reaches
    // libvterm.
    if (row < 1 || row > PtyProcess::rows || col < 1 || col > PtyProcess::cols) return view;
    if (!vterm_screen_get_cell(screen_, pos, &c)) return view;
    view.ch = c.chars[0] ? c.chars[0] : U' ';
    view.fg = colour_of(c.fg);
    view.bg = colour_of(c.bg);
    view.bold = c.attrs.bold;
    view.reverse = c.attrs.reverse;
    return view;
}

std::string Terminal::text(int row, int col, int len) const {
    std::string out;
    // The right edge cuts the text short: from column 78 with len 10, an 80-column row gives 3
    // characters.
    for (int c = col; c < col + len && c <= PtyProcess::cols; ++c) out += narrow(cell(row, c).ch);
    return out;
}

bool Terminal::screen_contains(std::string_view needle) const { return find_row(needle) != 0; }

int Terminal::find_row(std::string_view needle) const {
    for (int r = 1; r <= PtyProcess::rows; ++r)
        if (text(r).find(needle) != std::string::npos) return r;
    return 0;
}

std::string Terminal::dump() const {
    std::string out;
    for (int r = 1; r <= PtyProcess::rows; ++r) {
        char num[8];
        std::snprintf(num, sizeof num, "%2d|", r);
        out += num;
        out += text(r);
        out += "|\n";
    }
    return out;
}

bool Terminal::wait_for(std::string_view needle, int timeout_ms) {
    return process_->pump_until([&] { return screen_contains(needle); }, timeout_ms);
}

bool Terminal::wait_for_at(int row, int col, std::string_view needle, int timeout_ms) {
    return process_->pump_until(
        [&] { return text(row, col, static_cast<int>(needle.size())) == needle; }, timeout_ms);
}

bool Terminal::wait_gone(std::string_view needle, int timeout_ms) {
    // Text that has not been drawn yet also counts as gone, so wait for it to appear first.
    return process_->pump_until([&] { return !screen_contains(needle); }, timeout_ms);
}

void Terminal::settle(int quiet_ms, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        // The deadline is looked at only between pumps, so the last pump may run past it.
        if (process_->pump(quiet_ms) == 0) return;
        if (process_->eof()) return;
    }
}

}  // namespace e2e
