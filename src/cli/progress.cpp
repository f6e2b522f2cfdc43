#include "cli/progress.hpp"

namespace cli {

namespace rl = radio_link;

namespace {

std::string step_text(rl::Operation op, rl::Step step) {
    switch (step) {
    case rl::Step::clearance: return "reading the protection";
    case rl::Step::identity: return "checking the identity";
    case rl::Step::protection: return "writing the protection";
    case rl::Step::blocks: break;
    }
    switch (op) {
    case rl::Operation::program: return "programming";
    case rl::Operation::read: return "reading";
    case rl::Operation::verify: return "verifying";
    }
    return {};
}

}  // namespace

std::string Progress::line(const std::string& radio, const std::string& step, int done, int total, int seconds_left) {
    std::string s = radio + ": " + step;
    if (total > 0) s += " " + std::to_string(done) + "/" + std::to_string(total) + " blocks";
    if (seconds_left >= 0) s += ", " + std::to_string(seconds_left) + " s left";
    return s;
}

void Progress::step(rl::Operation op, rl::Step step) {
    step_ = step_text(op, step);
    in_blocks_ = step == rl::Step::blocks;
    blocks_start_ = std::chrono::steady_clock::now();
    draw(line(radio_, step_, 0, 0, -1));
}

void Progress::exchange(const rl::Exchange& e) {
    if (!out_ || !in_blocks_ || e.total <= 0) return;
    int left = -1;
    if (e.index > 0) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - blocks_start_).count();
        left = static_cast<int>(elapsed / e.index * (e.total - e.index) + 0.5);
    }
    draw(line(radio_, step_, e.index, e.total, left));
}

void Progress::draw(const std::string& text) {
    if (!out_ || text == shown_) return;
    shown_ = text;
    const std::string s = "\r" + text + "\033[K";
    std::fwrite(s.data(), 1, s.size(), out_);
    std::fflush(out_);
}

void Progress::done() {
    if (!out_ || shown_.empty()) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_.clear();
}

}  // namespace cli
