#pragma once
// The progress of a transfer as one line on the terminal, redrawn in place: the radio, the
// step, blocks done of total and the seconds left. Nothing at all without a terminal.
#include <chrono>
#include <cstdio>
#include <string>

#include "link/transfer.hpp"

namespace cli {

class Progress {
public:
    // terminal null: nothing is drawn.
    Progress(std::FILE* terminal, std::string radio) : out_(terminal), radio_(std::move(radio)) {}
    ~Progress() { done(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void step(radio_link::Operation op, radio_link::Step step);
    void exchange(const radio_link::Exchange& e);
    // Wipes the line, so that what follows starts on a clean one.
    void done();

    // The text of the line (for tests): "demo: programming 12/59 blocks, 2 s left".
    static std::string line(const std::string& radio, const std::string& step, int done, int total, int seconds_left);

private:
    void draw(const std::string& text);

    std::FILE* out_;
    std::string radio_;
    std::string step_;
    std::string shown_;
    std::chrono::steady_clock::time_point blocks_start_{};
    bool in_blocks_ = false;
};

}  // namespace cli
