#include "cli/progress.hpp"

#include "platform/terminal.hpp"

namespace cli {


namespace {

// Several radios redraw their block at most this often: each line changes every few
// hundredths of a second, and the terminal need not be told each time.
constexpr auto redraw_interval = std::chrono::milliseconds(40);

std::string step_text(radio_link::Operation op, radio_link::Step step) {
    switch (step) {
    case radio_link::Step::clearance: return "reading the protection";
    case radio_link::Step::identity: return "checking the identity";
    case radio_link::Step::protection: return "writing the protection";
    case radio_link::Step::blocks: break;
    }
    switch (op) {
    case radio_link::Operation::program: return "programming";
    case radio_link::Operation::read: return "reading";
    case radio_link::Operation::verify: return "verifying";
    }
    return {};
}

void put(std::FILE* f, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
}

}  // namespace

Board::Board(std::FILE* terminal, std::FILE* messages_to, std::size_t lines)
    : out_(terminal), messages_(messages_to), lines_(lines), shown_(lines) {
    if (const int columns = platform::terminal_columns(out_); columns > 1) width_ = columns;
}

// A line that wraps would throw the cursor's way back up out of step.
std::string Board::fitted(const std::string& text) const {
    return text.size() < width_ ? text : text.substr(0, width_ - 1);
}

void Board::set(std::size_t index, const std::string& text, bool force) {
    std::lock_guard lock(mutex_);
    if (!out_ || index >= lines_.size()) return;
    lines_[index] = fitted(text);
    if (lines_.size() == 1) {
        // One radio: the single line of a lone transfer, drawn on every change.
        if (lines_[0] == shown_[0]) return;
        shown_[0] = lines_[0];
        drawn_ = true;
        put(out_, "\r" + lines_[0] + "\033[K");
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The text is already stored in lines_, so a skipped draw loses nothing: the next draw, for
    // whichever radio, shows it.
    if (!force && drawn_ && now - last_draw_ < redraw_interval) return;
    draw();
}

void Board::draw() {
    last_draw_ = std::chrono::steady_clock::now();
    if (lines_ == shown_ && drawn_) return;
    std::string s;
    // Each draw leaves the cursor below the block, so a redraw first climbs one row per line; the
    // first draw has nothing to climb over.
    if (drawn_) s += "\033[" + std::to_string(lines_.size()) + "A";
    for (const std::string& line : lines_) s += "\r" + line + "\033[K\n";
    shown_ = lines_;
    drawn_ = true;
    put(out_, s);
}

void Board::wipe() {
    if (!out_ || !drawn_) return;
    if (lines_.size() == 1)
        put(out_, "\r\033[K");
    else
        put(out_, "\033[" + std::to_string(lines_.size()) + "A\r\033[J");
    drawn_ = false;
    // Forgetting the shown text lets a single line with unchanged text be drawn again after a
    // wipe.
    shown_.assign(lines_.size(), std::string());
}

void Board::message(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Taken before wipe, which clears drawn_. A single line returns only with its next set.
    const bool again = drawn_ && lines_.size() > 1;
    wipe();
    put(messages_, line + "\n");
    if (again) draw();
}

void Board::done() {
    std::lock_guard lock(mutex_);
    wipe();
}

std::string Progress::line(const std::string& radio, const std::string& step, int done, int total, int seconds_left) {
    std::string s = radio + ": " + step;
    if (total > 0) s += " " + std::to_string(done) + "/" + std::to_string(total) + " blocks";
    if (seconds_left >= 0) s += ", " + std::to_string(seconds_left) + " s left";
    return s;
}

void Progress::step(radio_link::Operation op, radio_link::Step step) {
    step_ = step_text(op, step);
    in_blocks_ = step == radio_link::Step::blocks;
    blocks_start_ = std::chrono::steady_clock::now();
    if (board_) board_->set(index_, line(radio_, step_, 0, 0, -1));
}

void Progress::exchange(const radio_link::Exchange& e) {
    if (!board_ || !in_blocks_ || e.total <= 0) return;
    int left = -1;
    if (e.index > 0) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - blocks_start_).count();
        left = static_cast<int>(elapsed / e.index * (e.total - e.index) + 0.5);
    }
    board_->set(index_, line(radio_, step_, e.index, e.total, left));
}

void Progress::finished(const std::string& what) {
    // Forced, since no later update of this radio may come to show a skipped line.
    if (board_) board_->set(index_, radio_ + ": " + what, true);
}

}  // namespace cli
