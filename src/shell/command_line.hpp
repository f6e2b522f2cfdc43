#pragma once
// The command line. The program's own behaviour needs no options; these configure the
// ports: the COM device paths, the printer, and the emulated radio of the demo mode.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool demo = false;
    std::optional<std::string> com1, com2, printer;
    std::optional<std::string> records;  // where backups and the programming log go
};

struct ParseResult {
    CommandLine options;
    std::string error;  // one line; empty when the command line was understood
};

ParseResult parse_command_line(const std::vector<std::string>& args);

// Every option of the screens, each with all its names, as declared.
std::vector<std::vector<std::string>> declared_options();

// The screens' options, then commands: the subcommands' part, which the command line gives.
std::string usage_text(std::string_view commands);
std::string version_text();  // "kt730r 1.8"

// Where printouts go: "lp", "lp:QUEUE" or a path (the printer port keeps it).
const std::string& printer_destination();

}  // namespace shell
