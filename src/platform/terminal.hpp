#pragma once
// What the program asks of the terminal it runs in, outside the screens' backend.
#include <cstdio>

namespace platform {

bool is_terminal(std::FILE* stream);
// The width of the terminal stream shows on; 0 when it is no terminal or does not say.
int terminal_columns(std::FILE* stream);

}  // namespace platform
