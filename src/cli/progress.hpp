#pragma once
// The progress of the transfers of a run on the terminal: one line per radio (the radio,
// the step, blocks done of total and the seconds left), redrawn in place. One radio keeps
// the single line of a lone transfer; several are a block of lines that the cursor goes
// back up over. Nothing at all without a terminal.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "radio_link/passes.hpp"

namespace cli {

// The lines of the radios, shared by their transfer threads.
class Board {
public:
    // terminal null: nothing is drawn, and messages go to messages_to.
    Board(std::FILE* terminal, std::FILE* messages_to, std::size_t lines);
    ~Board() { done(); }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Line index now says text; force draws at once, else several radios are drawn at
    // most every few hundredths of a second.
    void set(std::size_t index, const std::string& text, bool force = false);
    // A line on the message stream, above the progress, which is drawn again below it.
    void message(const std::string& line);
    // Wipes the progress, so that what follows starts on a clean line.
    void done();

private:
    void draw();
    void wipe();
    std::string fitted(const std::string& text) const;

    std::mutex mutex_;
    std::FILE* out_;
    std::FILE* messages_;
    std::vector<std::string> lines_;
    std::vector<std::string> shown_;
    bool drawn_ = false;
    std::size_t width_ = 80;
    std::chrono::steady_clock::time_point last_draw_{};
};

// One radio's line on the board.
class Progress {
public:
    // board null: nothing is drawn.
    Progress(Board* board, std::size_t index, std::string radio)
        : board_(board), index_(index), radio_(std::move(radio)) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void step(radio_link::Operation op, radio_link::Step step);
    void exchange(const radio_link::Exchange& e);
    // The radio's last word while the others go on: "demo2: programmed, verified yes".
    void finished(const std::string& what);

    // The text of the line (for tests): "demo: programming 12/59 blocks, 2 s left".
    static std::string line(const std::string& radio, const std::string& step, int done, int total, int seconds_left);

private:
    Board* board_;
    std::size_t index_;
    std::string radio_;
    std::string step_;
    std::chrono::steady_clock::time_point blocks_start_{};
    bool in_blocks_ = false;
};

}  // namespace cli
