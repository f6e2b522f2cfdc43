#pragma once
// The command line front: kt730r check/show/diff/ports/read/program/verify. It never
// touches the terminal's screen: data on stdout, messages on stderr naming the file or
// device and the reason, progress only when stderr is a terminal, documented exit statuses.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// True when the first argument names a subcommand (the screens run otherwise).
bool is_subcommand(std::string_view first_argument);

struct Io {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool err_is_terminal = false;  // progress is drawn only on a terminal
};

// args[0] is the subcommand; the exit status.
int run(const std::vector<std::string>& args, const Io& io);
// The same on the process's own stdout and stderr, with its signals handled.
int run(const std::vector<std::string>& args);

}  // namespace cli
