/*
 * Asks the descriptor under a stdio stream whether it is a terminal and how wide; a null stream
 * gives false or 0.
 */
#include "platform/terminal.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

bool is_terminal(std::FILE* stream) { return stream && ::isatty(::fileno(stream)) == 1; }

int terminal_columns(std::FILE* stream) {
    winsize ws{};
    if (stream && ::ioctl(::fileno(stream), TIOCGWINSZ, &ws) == 0) return ws.ws_col;
    return 0;
}

}  // namespace platform
