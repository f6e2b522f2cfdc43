#pragma once
// One run of the program on a started toolkit: start-up, the outer loop of title box,
// menu loop and exit confirmation, the settings written at exit, the exit screen.
#include <string>
#include <vector>

namespace shell {

// Steps 1 to 5 of the start-up: the data, the menu, the settings, the screen.
void start_up();
// The menu loop: runs chosen commands until quit_request is set.
void menu_loop();
// "Do you really want to go back to DOS ?": true for OK.
bool confirm_exit();
// Title box, menu loop and confirmation until the user confirms.
void outer_loop();
// Writes display.cfg and kt730r.cfg and shows the exit screen.
void finish();
// All of the above.
void run_session();

struct ExitLine {
    int row;
    int colour;
    std::string text;
};
// The exit screen's text below its heading, from row 7 on.
const std::vector<ExitLine>& contact_lines();
// The exit screen's heading and lines, all at exit_screen_column, the cursor left at
// exit_screen_cursor_row.
std::vector<ExitLine> exit_screen_lines();
inline constexpr int exit_screen_column = 15;
inline constexpr int exit_screen_cursor_row = 20;
// The exit screen as terminal output (clear, positioned and coloured lines, cursor at row 20),
// written once the program has left its own screen.
std::string exit_screen_text();

}  // namespace shell
