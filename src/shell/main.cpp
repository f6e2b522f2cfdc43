#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "shell/app.hpp"

// A subcommand runs the command line front, which never starts the screen; anything else
// is the screens as they always were.
int main(int argc, char** argv) {
    if (argc > 1 && cli::is_subcommand(argv[1])) return cli::run(std::vector<std::string>(argv + 1, argv + argc));
    return shell::run(argc, argv);
}
