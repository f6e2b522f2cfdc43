#pragma once
// The subcommands' command lines, parsed with CLI11 from the declarations of
// cli/option_declarations.cpp and the rows of cli/subcommands.cpp without touching
// anything, and the usage texts made from the same declarations. Secrets (the reading password, the protection password) may come from
// a file or the environment, since the arguments of a process can be read by other users.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Command { check, show, diff, ports, info, read, program, verify, radios, export_codeplug, import_codeplug };

// The subcommand a first argument names; nothing for anything else (the screens).
std::optional<Command> command_named(std::string_view word);
std::string_view command_name(Command command);

// The exit statuses of every subcommand.
namespace exit_status {
constexpr int done = 0;
constexpr int link_failure = 1;  // no answer, NAK, another model, wrong password, interrupted
constexpr int usage = 2;         // also an input file that cannot be read or is no data file
constexpr int check_refused = 3;
constexpr int differences = 4;   // verify found the radio holding something else
// With several radios the run ends with the worst of theirs: the highest number.
}  // namespace exit_status

// The environment variable a reading password may come from.
inline constexpr std::string_view password_variable = "KT730R_PASSWORD";

struct Options {
    Command command = Command::check;
    std::vector<std::string> files;  // the positional arguments
    std::vector<std::string> ports;  // --port DEV, any number ("demo": an emulated radio each)
    std::optional<std::string> output;  // read -o OUT.dat
    std::optional<std::string> title;   // show --title TEXT
    std::optional<std::string> format;  // export --format yaml|json
    std::optional<std::string> base;    // import --base BASE.dat
    std::optional<std::string> records_dir;
    bool json = false;
    bool quiet = false;
    bool help = false;
    bool no_backup = false;
    bool no_verify = false;
    // --password PW / --password-file FILE; --protect PW / --protect-file FILE
    std::optional<std::string> password, password_file;
    std::optional<std::string> protect, protect_file;
    std::optional<std::string> message;
    // program: what identifies each radio (a plan file, or counting up); --keep-going
    // programs the radios whose ports opened when others did not.
    std::optional<std::string> plan;
    std::optional<std::string> unit_start, ani_start;
    bool keep_going = false;
    // program --watch: hands-free, radio after radio on each cable until stopped
    bool watch = false, again = false, skip_done = false, no_bell = false;
    int max_failures = 3;
    std::optional<int> count;
    // radios: every --records and --log given, --file, --serial, --since, --csv
    std::vector<std::string> records_dirs, logs, serials;
    std::optional<std::string> holds_file, since;
    bool csv = false;
};

struct Parsed {
    Options options;
    std::string error;  // one line; empty when understood
};

// args[0] is the subcommand.
Parsed parse_arguments(const std::vector<std::string>& args);

// Every option a subcommand takes, each with all its names ("-o", "--output"), as declared.
std::vector<std::vector<std::string>> declared_options(Command command);

// The whole --help of the command line, and one subcommand's own.
std::string usage_text();
std::string command_usage(Command command);

// A secret from a file: its first line without the line end. "-" is standard input.
// False with error set when the file cannot be read.
bool read_secret_file(const std::string& path, std::string& secret, std::string& error);

}  // namespace cli
