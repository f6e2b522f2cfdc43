/*
 * Declares the screens' options in one parser and uses that declaration for parsing, for listing
 * option names and for the help text. Parsing writes straight into the ParseResult that is
 * returned, while the two listing functions bind the parser to a throwaway CommandLine. Errors
 * travel back as text in the result; nothing is printed here.
 */
#include "shell/command_line.hpp"

#include <memory>

#include "platform/command_line.hpp"
#include "platform/printer_port.hpp"

namespace shell {

namespace {

// The screens' options, each declared once: the parser and the help read them.
std::unique_ptr<CLI::App> parser(CommandLine& o) {
    // The app keeps references into o, so o must outlive it. Each caller declares its CommandLine
    // or ParseResult before the app for that reason.
    auto app = std::make_unique<CLI::App>("", "kt730r");
    app->set_help_flag("-h,--help", "show this text");
    const auto path = [&](const char* name, std::optional<std::string>& target, const char* value, const char* what) {
        app->add_option(name, target, what)->type_name(value)->check(command_line::not_empty());
    };
    path("--com1", o.com1, "PATH", "device of COM1 (default /dev/ttyS0; a USB cable is typically /dev/ttyUSB0)");
    path("--com2", o.com2, "PATH", "device of COM2 (default /dev/ttyS1)");
    path("--printer", o.printer, "DEST",
         "where printouts go: a device or file (appended to), 'lp' for the default spooler queue or 'lp:QUEUE' "
         "(default lp)");
    command_line::declare_records(*app, o.records)->description("backups of every Read and the programming log (default "
                                                       "$XDG_DATA_HOME/kt730r or ~/.local/share/kt730r)");
    // With disable_flag_override, CLI11 refuses a contrary value on the flag, so --demo=false is
    // an error and does not switch the flag off.
    app->add_flag("--demo", o.demo, "attach an emulated radio to COM1; printouts go to printout.txt unless --printer is given")
        ->disable_flag_override();
    app->add_flag("-V,--version", o.version, "show the version")->disable_flag_override();
    // The last of a repeated option counts, as it always has for the screens.
    for (CLI::Option* option : app->get_options()) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Leftover words are collected and do not make CLI11 throw, which lets parse_command_line word
    // that error itself.
    app->allow_extras();
    return app;
}

}  // namespace

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult result;
    const auto app = parser(result.options);
    const command_line::Outcome parsed = command_line::parse(*app, args);
    result.options.help = parsed.help;
    // A parse error wins over leftover words. Of the leftovers only the first is named: "foo bar"
    // gives "unknown option 'foo'". When help was asked for, leftovers are ignored.
    if (!parsed.error.empty()) result.error = parsed.error;
    else if (!parsed.extras.empty() && !parsed.help) result.error = "unknown option '" + parsed.extras[0] + "'";
    return result;
}

std::vector<std::vector<std::string>> declared_options() {
    CommandLine scratch;
    const auto app = parser(scratch);
    std::vector<const CLI::Option*> options = command_line::declared(*app);
    // The help flag is fetched on its own and goes last, after the declared options.
    options.push_back(app->get_help_ptr());
    return command_line::all_names(options);
}

std::string usage_text(std::string_view commands) {
    CommandLine scratch;
    const auto app = parser(scratch);
    std::vector<const CLI::Option*> options = command_line::declared(*app);
    options.push_back(app->get_help_ptr());
    return "Usage: kt730r [options]\n"
           "       kt730r COMMAND [options]   (kt730r COMMAND --help)\n"
           "\n"
           "Programs the KT730R 800 MHz hand-held radio: an 80 x 25 text screen with menus\n"
           "(F10 or Alt+letter), dialogs and the mouse. Settings files and data files named\n"
           "without a directory live in the working directory.\n"
           "\n"
           "Options:\n" +
           command_line::option_lines(options) + "\n" + std::string(commands);
}

std::string version_text() { return "kt730r 1.8"; }

const std::string& printer_destination() { return platform::printer_destination(); }

}  // namespace shell
