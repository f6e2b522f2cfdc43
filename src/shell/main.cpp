#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "platform/program_start.hpp"
#include "platform/utf8_path.hpp"
#include "records/records.hpp"
#include "shell/app.hpp"
#include "shell/command_line.hpp"

// A subcommand runs the command line front, which never starts the screen; anything else
// is the screens as they always were.
int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (!args.empty() && cli::is_subcommand(args[0])) return cli::run(args);
    // The screens' records directory; the rest of the command line is the shell's.
    const shell::ParseResult parsed = shell::parse_command_line(args);
    if (parsed.error.empty() && parsed.options.records) records::set_records_dir(platform::utf8_path(*parsed.options.records));
    return shell::run(args);
}
