#pragma once
// The cells of the text tables the command line prints: each character with the columns the
// terminal gives it, so that a column can be padded and cut to its width.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/terminal_text.hpp"

namespace cli {

// One character as the terminal shows it, and the columns it takes.
struct Glyph {
    std::string bytes;
    std::size_t width = 1;
};
using Cell = std::vector<Glyph>;

Cell ascii_cell(const std::string& s);
// What the table shows of a text from the log: the characters the locale can show, a '?'
// for each other character or byte that is none; "-" when it is empty.
Cell shown(const std::string& s, platform::TerminalCharset& charset);
std::size_t width_of(const Cell& cell);
// Names differ at either end (cust_a_v1.dat, ...-port0): the middle goes, for a '~'.
std::string cut_to(const Cell& cell, std::size_t width);

}  // namespace cli
