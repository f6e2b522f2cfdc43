#pragma once
// The subcommands, one row each: the name, the files it takes, what it does, its options
// and the function that runs it.
#include <span>
#include <string_view>
#include <vector>

#include "cli/arguments.hpp"

namespace cli {

struct Context;
class Declarations;

struct Subcommand {
    Command command;
    std::string_view name;
    std::vector<std::string_view> files;  // the positional arguments, exactly these
    const char* about;                    // the help's paragraph
    void (*declare)(Declarations&);       // its options beyond the common ones
    int (*run)(const Context&);
    bool talks_to_radios = false;  // SIGINT and SIGTERM end it in order
};

std::span<const Subcommand> subcommands();
const Subcommand* subcommand_named(std::string_view name);
const Subcommand& subcommand(Command command);

}  // namespace cli
