#pragma once
// The real program in a pseudo-terminal, seen through a terminal emulator (libvterm):
// feed it keys, read its 25 x 80 screen, wait for a text with a deadline.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_process.hpp"

struct VTerm;
struct VTermScreen;

namespace e2e {

// One screen cell as the emulator holds it. Colours are given in the PC numbering the
// program uses (0 black, 1 blue, 4 red, 7 white, 8..15 bright); -1 is the terminal's
// default colour.
struct CellView {
    char32_t ch = U' ';
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

class Terminal {
public:
    // Starts the program with args in a fresh temporary working directory. The files in
    // `files` (name, contents) are written there first.
    // env: "NAME=value" entries added to the program's environment.
    explicit Terminal(std::vector<std::string> args = {},
                      std::vector<std::pair<std::string, std::string>> files = {},
                      std::string program = default_program(), std::vector<std::string> env = {});
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    static std::string default_program();

    void send(std::string_view bytes) { process_->send(bytes); }
    // Reads what the program sent for up to timeout_ms.
    void pump(int timeout_ms = 50) { process_->pump(timeout_ms); }

    // 1-based row and column, as the program numbers them. Line-drawing characters read
    // as '-', '|' and '+'.
    std::string text(int row, int col = 1, int len = PtyProcess::cols) const;
    CellView cell(int row, int col) const;
    bool screen_contains(std::string_view needle) const;
    // Row of the first line that contains needle, 0 when none does.
    int find_row(std::string_view needle) const;
    std::string dump() const;  // the whole screen, one line per row, for failure messages

    // Waits (bounded) until needle is on the screen / at the place / gone.
    bool wait_for(std::string_view needle, int timeout_ms = default_wait_ms);
    bool wait_for_at(int row, int col, std::string_view needle, int timeout_ms = default_wait_ms);
    bool wait_gone(std::string_view needle, int timeout_ms = default_wait_ms);
    // Waits until the program has sent nothing for quiet_ms (bounded by timeout_ms).
    void settle(int quiet_ms = 150, int timeout_ms = default_wait_ms);

    // Exit status, or -1 when the program did not end within timeout_ms.
    int wait_exit(int timeout_ms = default_wait_ms) { return process_->wait_exit(timeout_ms); }

    const TempDir& dir() const { return *dir_; }
    PtyProcess& process() { return *process_; }

    static constexpr int default_wait_ms = 5000;

private:
    void feed(std::string_view bytes);

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<PtyProcess> process_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
};

}  // namespace e2e
