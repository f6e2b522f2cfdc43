#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "records/records.hpp"
#include "shell/app.hpp"
#include "shell/command_line.hpp"

// A subcommand runs the command line front, which never starts the screen; anything else
// is the screens as they always were.
int main(int argc, char** argv) {
    if (argc > 1 && cli::is_subcommand(argv[1])) return cli::run(std::vector<std::string>(argv + 1, argv + argc));
    // The screens' records directory; the rest of the command line is the shell's.
    const std::vector<std::string> args = argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                                                   : std::vector<std::string>();
    const shell::ParseResult parsed = shell::parse_command_line(args);
    if (parsed.error.empty() && parsed.options.records) records::set_records_dir(*parsed.options.records);
    return shell::run(argc, argv);
}
