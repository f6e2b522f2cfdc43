/*
 * Turns a command line into Options or a one-line error, and lists the options in the help from
 * the same declarations the parser uses. The first argument picks a subcommand's row; parser_of
 * binds a CLI11 parser to an Options object, which must outlive the parser. What the parser leaves
 * over, and what the options rule out together, is then put into words. Functions that only want
 * the declarations bind a scratch Options and never parse into it.
 */
#include "cli/arguments.hpp"

#include <iostream>
#include <map>
#include <memory>

#include "cli/option_declarations.hpp"
#include "cli/subcommands.hpp"
#include "platform/command_line.hpp"
#include "platform/whole_file.hpp"

namespace cli {

namespace {

// The parser of one subcommand: the common options, its own, and its files.
std::unique_ptr<CLI::App> parser_of(const Subcommand& s, Options& o) {
    auto app = std::make_unique<CLI::App>(s.about, "kt730r " + std::string(s.name));
    Declarations d(*app, o);
    d.common();
    s.declare(d);
    // A subcommand that declares its own --records keeps that one: CLI11 throws when the same name
    // is added twice.
    if (!app->get_option_no_throw("--records")) d.records();
    // Any number of files is accepted here, so that combination_problem can tell a wrong count in
    // its own words.
    if (!s.files.empty()) app->add_option("files", o.files, "")->expected(0, -1);
    // What no declaration takes is told below, in words that name the subcommand.
    app->allow_extras();
    return app;
}

// Builds each subcommand's parser in turn just to ask it for the name, which lets a misplaced
// option be told from an unknown one.
bool declared_by_any(const std::string& option) {
    for (const Subcommand& s : subcommands()) {
        Options scratch;
        const auto app = parser_of(s, scratch);
        for (const CLI::Option* o : command_line::declared(*app))
            if (o->check_name(option)) return true;
    }
    return false;
}

// An option among the leftovers is told before any surplus file. One that another subcommand
// declares gives "show does not take --plan"; one that none declares is quoted as it was typed.
std::string leftover_problem(const Subcommand& s, const std::vector<std::string>& extras) {
    const std::string name(s.name);
    const std::string option = command_line::extra_option(extras);
    if (!option.empty())
        return declared_by_any(option) ? name + " does not take " + option
                                       : "unknown option '" + extras[0] + "' for " + name;
    return s.files.empty() ? name + " takes no file" : "too many files for " + name;
}

// What the declarations cannot say: how many files, and what depends on the others' values.
std::string combination_problem(const Subcommand& s, const Options& o) {
    const std::string name(s.name);
    if (o.files.size() > s.files.size()) return "too many files for " + name;
    if (o.files.size() < s.files.size()) return name + " needs " + (s.files.size() == 1 ? "a data file" : "two data files");
    if (o.output && o.ports.size() > 1) return "-o names one file: with several ports each radio goes to <serial>.dat";
    // Standard input can be read once.
    int stdin_readers = (o.plan == "-") + (o.password_file == "-") + (o.protect_file == "-");
    // An option that was not given compares unequal to "-" and adds nothing. A data file "-"
    // together with --plan "-" makes 2, which is refused below.
    if (!o.files.empty() && o.files[0] == "-") ++stdin_readers;
    if (stdin_readers > 1) return "only one of the data file, --plan, --password-file and --protect-file can be '-'";
    if (o.base == "-" && !o.files.empty() && o.files[0] == "-") return "only one of the document and --base can be '-'";
    return {};
}

}  // namespace

std::optional<Command> command_named(std::string_view word) {
    if (const Subcommand* s = subcommand_named(word)) return s->command;
    return std::nullopt;
}

std::string_view command_name(Command command) { return subcommand(command).name; }

// Help is added by hand, since it is fetched from the parser apart from the declared options.
std::vector<std::vector<std::string>> declared_options(Command command) {
    Options scratch;
    const auto app = parser_of(subcommand(command), scratch);
    std::vector<const CLI::Option*> options = command_line::declared(*app);
    options.push_back(app->get_help_ptr());
    return command_line::all_names(options);
}

// Stops at the first problem and tells only that one. On an unknown subcommand the options keep
// their defaults, so the caller must look at error before using them.
Parsed parse_arguments(const std::vector<std::string>& args) {
    Parsed result;
    const Subcommand* s = args.empty() ? nullptr : subcommand_named(args[0]);
    if (!s) {
        result.error = args.empty() ? "no subcommand" : "unknown subcommand '" + args[0] + "'";
        return result;
    }
    Options& o = result.options;
    o.command = s->command;
    const auto app = parser_of(*s, o);
    // The subcommand's own word is left out; the parser sees only what follows it.
    const command_line::Outcome parsed = command_line::parse(*app, {args.begin() + 1, args.end()});
    o.help = parsed.help;
    // Help comes before the checks below, so asking for it does not require the files a real run
    // needs.
    if (o.help) return result;
    // The order matters: counts and combinations mean something only once the parser has
    // understood the whole line and left nothing over.
    result.error = !parsed.error.empty()   ? parsed.error
                   : !parsed.extras.empty() ? leftover_problem(*s, parsed.extras)
                                            : combination_problem(*s, o);
    return result;
}

bool read_secret_file(const std::string& path, std::string& secret, std::string& error) {
    std::string line;
    if (path == "-") {
        // A line is all a password takes: one typed at a terminal ends with Enter.
        if (!std::getline(std::cin, line) && line.empty()) {
            error = "standard input: no password";
            return false;
        }
    } else {
        std::string text, why;
        if (platform::read_input(path, text, why, platform::Front::command_line) != platform::FileCondition::ok) {
            error = path + ": cannot read the file: " + why;
            return false;
        }
        // Without a line end, find gives npos and substr takes the whole text. An empty first line
        // is an empty secret, not an error.
        line = text.substr(0, text.find('\n'));
    }
    // A file with CR LF line ends would otherwise leave the CR as the last character of the
    // secret.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    secret = line;
    return true;
}

namespace {

// Names the files and the required options only; the rest are covered by "[options]".
std::string synopsis(const Subcommand& s, const CLI::App& app) {
    std::string text = "kt730r " + std::string(s.name);
    for (std::string_view file : s.files) text += " " + std::string(file);
    for (const CLI::Option* o : command_line::declared(app))
        if (o->get_required()) text += " " + command_line::usage(*o);
    return text + " [options]";
}

}  // namespace

std::string command_usage(Command command) {
    const Subcommand& s = subcommand(command);
    Options scratch;
    const auto app = parser_of(s, scratch);
    std::vector<const CLI::Option*> options = command_line::declared(*app);
    options.push_back(app->get_help_ptr());
    return "Usage: " + synopsis(s, *app) + "\n\n" + command_line::wrap(s.about, 0, 0) + "\n\nOptions:\n" +
           command_line::option_lines(options) + "\nSee kt730r --help for the exit statuses.\n";
}

// Walks the subcommands once, writing each synopsis and noting who takes which option, then prints
// the merged list. An option is known by its name, and the first subcommand that declares it
// supplies the entry shown for all.
std::string usage_text() {
    // Every option once, with the subcommands that take it when not all do.
    std::vector<std::unique_ptr<CLI::App>> apps;
    // These point into the parsers held by apps, which therefore must live until the text is
    // finished.
    std::vector<const CLI::Option*> options;
    std::map<std::string, std::vector<std::string_view>> takers;
    Options scratch;
    std::string text = "Subcommands (they never take over the screen):\n";
    for (const Subcommand& s : subcommands()) {
        apps.push_back(parser_of(s, scratch));
        text += "  " + synopsis(s, *apps.back()) + "\n";
        for (const CLI::Option* o : command_line::declared(*apps.back())) {
            auto& names = takers[o->get_name()];
            if (names.empty()) options.push_back(o);
            names.push_back(s.name);
        }
    }
    options.push_back(apps.front()->get_help_ptr());
    const auto taken_by = [&](const CLI::Option& o) -> std::string {
        const auto& names = takers[o.get_name()];
        // No list for an option that every subcommand takes, nor for one without noted takers, as
        // help is when only added by hand.
        if (names.empty() || names.size() == subcommands().size()) return "";
        std::string list;
        for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        return " [" + list + "]";
    };
    text += "\nOptions of the subcommands:\n" + command_line::option_lines(options, taken_by);
    text +=
        "\n"
        "Exit status: 0 done; 1 a radio or link failure (no answer, NAK, another model,\n"
        "wrong password, interrupted); 2 usage, or an input file that cannot be read or\n"
        "is no data file, or stdout cannot be written; 3 the data check refuses the\n"
        "data; 4 verify found differences (diff: 1 when the files differ; info: 1 when\n"
        "a radio did not answer as a KT730R). With several radios: 0 when every radio\n"
        "succeeded, else the worst (highest) of the radios' statuses.\n";
    return text;
}

}  // namespace cli
