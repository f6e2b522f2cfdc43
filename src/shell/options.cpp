/*
 * Reads the command line by hand, from left to right, into a CommandLine and supplies the matching
 * help text. Each argument is split at an equals sign if it has one, then compared with the known
 * names, and the first error ends the walk with a one-line message. Options read before the error
 * stay set, and a repeated option overwrites its earlier value.
 */
#include "shell/options.hpp"

#include "cli/arguments.hpp"
#include "platform/printer_port.hpp"

namespace shell {

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult result;
    CommandLine& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inline_value;
        // Only double-dash arguments are split, and only at the first equals sign: --printer=a=b
        // becomes --printer with the value a=b, while -h=x stays whole and ends up as an unknown
        // option.
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inline_value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // An inline value wins; otherwise the next argument is consumed by advancing i, so the
        // loop does not read it again as an option. It is taken as it stands, even if it begins
        // with dashes.
        auto value = [&]() -> std::optional<std::string> {
            if (inline_value) return inline_value;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        // A missing value and an empty one, as in --com1=, give the same error, and false tells
        // the caller to stop.
        auto takes_value = [&](std::optional<std::string>& target) {
            auto v = value();
            if (!v || v->empty()) {
                result.error = "option " + arg + " needs a value";
                return false;
            }
            target = *v;
            return true;
        };
        bool is_flag = arg == "--help" || arg == "-h" || arg == "--version" || arg == "-V" || arg == "--demo";
        // Without this test --demo=no would switch the demo on, because the flag branches below
        // never look at the inline value.
        if (is_flag && inline_value) {
            result.error = "option " + arg + " takes no value";
            return result;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version" || arg == "-V") {
            o.version = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--com1") {
            if (!takes_value(o.com1)) return result;
        } else if (arg == "--com2") {
            if (!takes_value(o.com2)) return result;
        } else if (arg == "--printer") {
            if (!takes_value(o.printer)) return result;
        } else if (arg == "--records") {
            if (!takes_value(o.records)) return result;
        } else {
            // The message quotes args[i] and not arg, so the user sees the argument as typed, with
            // any part after the equals sign.
            result.error = "unknown option '" + args[i] + "'";
            return result;
        }
    }
    return result;
}

// The option list is written by hand, so a new option has to be added both here and in the parser
// above.
std::string usage_text() {
    return "Usage: kt730r [options]\n"
           "       kt730r COMMAND [options]   (kt730r COMMAND --help)\n"
           "\n"
           "Programs the KT730R 800 MHz hand-held radio: an 80 x 25 text screen with menus\n"
           "(F10 or Alt+letter), dialogs and the mouse. Settings files and data files named\n"
           "without a directory live in the working directory.\n"
           "\n"
           "Options:\n"
           "  --com1 PATH      device of COM1 (default /dev/ttyS0; a USB cable is typically\n"
           "                   /dev/ttyUSB0)\n"
           "  --com2 PATH      device of COM2 (default /dev/ttyS1)\n"
           "  --printer DEST   where printouts go: a device or file (appended to), 'lp' for\n"
           "                   the default spooler queue or 'lp:QUEUE' (default lp)\n"
           "  --records DIR    backups of every Read and the programming log (default\n"
           "                   $XDG_DATA_HOME/kt730r or ~/.local/share/kt730r)\n"
           "  --demo           attach an emulated radio to COM1; printouts go to\n"
           "                   printout.txt unless --printer is given\n"
           "  --help           show this text\n"
           "  --version        show the version\n"
           "\n" +
           cli::usage_text();
}

std::string version_text() { return "kt730r 1.8"; }

const std::string& printer_destination() { return platform::printer_destination(); }

}  // namespace shell
