#pragma once
// What the program asks of the terminal it runs in, outside the screens' backend.
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

bool is_terminal(std::FILE* stream);
// The width of the terminal stream shows on; 0 when it is no terminal or does not say.
int terminal_columns(std::FILE* stream);

#ifdef _WIN32
// A line of text at its place on the screen: rows and columns from 1, a PC colour (0-15).
struct PlacedLine {
    int row;
    int col;
    int colour;
    std::string text;  // UTF-8
};
// Windows only, where a console need not take escape sequences: the console of stream
// cleared and the lines written at their places in their colours, the cursor left at the
// start of cursor_row. Where stream is no console, the lines one under the other at their
// columns, without any control sequence.
void write_placed_lines(std::FILE* stream, const std::vector<PlacedLine>& lines, int cursor_row);
#endif

}  // namespace platform
