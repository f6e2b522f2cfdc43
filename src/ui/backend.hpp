#pragma once
// The screen model and the two backends behind it: the terminal (ncurses) and a scripted
// one for tests. The toolkit draws into the Screen; a backend shows it and delivers input.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ui {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

// Line-drawing characters are kept as their Unicode code points; the terminal backend
// maps them to the terminal's line-drawing set.
struct Cell {
    char32_t ch = U' ';
    uint8_t fg = 7;  // 0..15, PC text-mode colours
    uint8_t bg = 0;  // 0..7
    bool operator==(const Cell&) const = default;
};

// Rows and columns are 1-based, as everywhere in the program.
class Screen {
public:
    Cell& at(int row, int col);
    const Cell& at(int row, int col) const;
    bool inside(int row, int col) const { return row >= 1 && row <= screen_rows && col >= 1 && col <= screen_cols; }
    // The text of a row (columns col .. col+len-1), line-drawing characters as '-', '|', '+'.
    std::string text(int row, int col = 1, int len = screen_cols) const;

    int cursor_row = 1, cursor_col = 1;
    bool cursor_visible = false;

private:
    std::array<Cell, screen_rows * screen_cols> cells_{};
};

struct InputEvent {
    enum Type { none, key, click } type = none;
    int code = 0;          // key code (keys.hpp) for key
    int row = 0, col = 0;  // screen cell of a left click
};

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen; sends only what changed since the last call.
    virtual void present(const Screen& screen) = 0;
    // Waits for input: timeout_ms < 0 blocks, 0 polls. Returns type none on timeout.
    virtual InputEvent wait_input(int timeout_ms) = 0;
    virtual void beep() = 0;
    // Restore the terminal before the program ends or prints a fatal message.
    virtual void shutdown() {}
};

// Thrown by the scripted backend when a test's events run out while the program waits
// for input, so that a test fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("scripted input exhausted") {}
};

class ScriptedBackend : public Backend {
public:
    void feed_key(int code);
    void feed_keys(std::string_view text);  // each character as a key
    void feed_click(int row, int col);
    void present(const Screen& screen) override;
    InputEvent wait_input(int timeout_ms) override;
    void beep() override { ++beeps_; }

    const Screen& screen() const { return shown_; }
    std::string row_text(int row, int col = 1, int len = screen_cols) const { return shown_.text(row, col, len); }
    const Cell& cell(int row, int col) const { return shown_.at(row, col); }
    int beep_count() const { return beeps_; }
    std::size_t pending() const { return events_.size(); }
    // A polling wait (timeout 0) with nothing queued returns none instead of throwing.
private:
    std::deque<InputEvent> events_;
    Screen shown_;
    int beeps_ = 0;
};

// The terminal backend; throws std::runtime_error when there is no usable terminal.
// The screen is drawn at the terminal's top-left; a terminal smaller than 80 x 25 shows a
// notice ("needs 80 x 25") and holds keys back until it is resized. Esc followed by a
// letter within 25 ms (or a letter with the meta bit) is Alt+letter. A timed wait runs to
// its deadline; inputs that are no key or click do not end it.
std::unique_ptr<Backend> make_terminal_backend(bool monochrome);

#ifdef _WIN32
// The Windows console backend; throws std::runtime_error when standard input or output is
// no console. It draws in a screen buffer of its own, set to 80 x 25 where the console lets
// it (else the same notice as the terminal's until the window is large enough), turns Quick
// Edit off so that clicks reach the program, and gives the console back as it found it.
// Alt pressed and released alone is key::menu.
std::unique_ptr<Backend> make_console_backend(bool monochrome);
#endif

}  // namespace ui
