#pragma once
#include "shell/command_line.hpp"

namespace shell {
// Brings the program up as the parsed command line says, runs the menu loop, returns the
// exit status.
int run(const ParseResult& parsed);
}
