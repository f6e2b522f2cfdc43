#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/cli.hpp"
#include "platform/program_start.hpp"
#include "shell/app.hpp"
#include "shell/command_line.hpp"

// Above both fronts: a subcommand runs the command line, which never starts the screen;
// anything else is the screens' command line, parsed here once.
int main(int argc, char** argv) {
    // UTF-8 whatever the system hands over (Windows: the wide command line).
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (!args.empty() && cli::is_subcommand(args[0])) return cli::run(args);
    const shell::ParseResult parsed = shell::parse_command_line(args);
    if (parsed.error.empty() && parsed.options.help) {
        std::fputs(shell::usage_text(cli::usage_text()).c_str(), stdout);
        return 0;
    }
    return shell::run(parsed);
}
