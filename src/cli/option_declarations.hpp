#pragma once
// Every option of the subcommands, each declared once with its value's name, what it does
// and the rules it keeps (what it excludes, what it needs, the values it takes). A
// subcommand's row (cli/subcommands.cpp) names which of them it takes; the parser, the
// help texts and the man page test all read these declarations.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "cli/arguments.hpp"

namespace cli {

// The records directory, taken by the screens and every subcommand alike.

class Declarations {
public:
    Declarations(CLI::App& app, Options& options) : app_(app), o_(options) {}

    void common();         // --json, --quiet, --help: every subcommand
    void records();        // --records DIR: every subcommand that declares no other
    void title();          // show --title
    void ports();          // --port DEV..., --keep-going
    void output();         // -o OUT.dat
    void password();       // --password / --password-file
    void program_steps();  // --no-backup, --no-verify
    void identities();     // --plan | --unit-start [--ani-start]
    void protection();     // --protect / --protect-file [--message]
    void watching();       // program --watch [--again] [--skip-done] [--max-failures N] [--count N] [--no-bell]
    void listing();        // radios: --records DIR..., --log, --file, --serial, --since, --csv
    void codeplug_output();  // export -o OUT, --format yaml|json
    void codeplug_input();   // import -o OUT.dat, --base BASE.dat

private:
    CLI::Option* text(const std::string& names, std::optional<std::string>& target, const std::string& value,
                      const std::string& description);
    CLI::Option* flag(const std::string& names, bool& target, const std::string& description);

    CLI::App& app_;
    Options& o_;
};

}  // namespace cli
