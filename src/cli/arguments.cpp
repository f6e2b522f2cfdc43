#include "cli/arguments.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <utility>

#include "fleet/plan.hpp"
#include "link/protection_area.hpp"

namespace cli {

namespace {

constexpr std::array<std::pair<std::string_view, Command>, 8> commands{{
    {"check", Command::check},
    {"show", Command::show},
    {"diff", Command::diff},
    {"ports", Command::ports},
    {"read", Command::read},
    {"program", Command::program},
    {"verify", Command::verify},
    {"radios", Command::radios},
}};

// Which options each subcommand takes, besides the common ones.
enum Takes : unsigned {
    takes_port = 1u << 0,
    takes_output = 1u << 1,
    takes_title = 1u << 2,
    takes_password = 1u << 3,
    takes_program = 1u << 4,  // --no-backup, --no-verify, --protect, --message
    takes_ports = 1u << 5,    // --keep-going
    takes_identities = 1u << 6,  // --plan, --unit-start, --ani-start
    takes_listing = 1u << 7,     // radios: --log, --file, --serial, --since, --csv; --records again
};

struct Shape {
    unsigned takes = 0;
    std::size_t files = 0;  // positional arguments, exactly
    const char* synopsis;
};

Shape shape_of(Command c) {
    switch (c) {
    case Command::check: return {0, 1, "check FILE.dat"};
    case Command::show: return {takes_title, 1, "show FILE.dat [--title TEXT]"};
    case Command::diff: return {0, 2, "diff A.dat B.dat"};
    case Command::ports: return {0, 0, "ports"};
    case Command::read:
        return {takes_port | takes_ports | takes_output | takes_password, 0,
                "read --port DEV... [-o OUT.dat] [--password PW]"};
    case Command::program:
        return {takes_port | takes_ports | takes_password | takes_program | takes_identities, 1,
                "program FILE.dat --port DEV... [--no-backup] [--no-verify]\n"
                "                 [--protect PW [--message TEXT]] [--password PW]\n"
                "                 [--plan PLAN.csv | --unit-start N [--ani-start DIGITS]]"};
    case Command::verify:
        return {takes_port | takes_ports | takes_password | takes_identities, 1,
                "verify FILE.dat --port DEV... [--password PW]\n"
                "                [--plan PLAN.csv | --unit-start N [--ani-start DIGITS]]"};
    case Command::radios:
        return {takes_listing, 0,
                "radios [--records DIR]... [--log FILE]... [--file FILE] [--serial S]...\n"
                "                [--since DATE] [--json | --csv]"};
    }
    return {};
}

}  // namespace

std::optional<Command> command_named(std::string_view word) {
    for (const auto& [name, command] : commands)
        if (name == word) return command;
    return std::nullopt;
}

std::string_view command_name(Command command) {
    for (const auto& [name, c] : commands)
        if (c == command) return name;
    return {};
}

Parsed parse_arguments(const std::vector<std::string>& args) {
    Parsed result;
    Options& o = result.options;
    if (args.empty() || !command_named(args[0])) {
        result.error = args.empty() ? "no subcommand" : "unknown subcommand '" + args[0] + "'";
        return result;
    }
    o.command = *command_named(args[0]);
    const Shape shape = shape_of(o.command);
    const std::string command(command_name(o.command));
    bool only_files = false;

    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_files = true;
            continue;
        }
        std::optional<std::string> inline_value;
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inline_value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto flag = [&](bool& target) {
            if (inline_value) {
                result.error = "option " + arg + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        auto value = [&](std::optional<std::string>& target) {
            std::optional<std::string> v = inline_value;
            if (!v && i + 1 < args.size()) v = args[++i];
            if (!v || v->empty()) {
                result.error = "option " + arg + " needs a value";
                return false;
            }
            if (target) {
                result.error = "option " + arg + " given twice";
                return false;
            }
            target = std::move(v);
            return true;
        };
        auto allowed = [&](unsigned what) {
            if (shape.takes & what) return true;
            result.error = command + " does not take " + arg;
            return false;
        };

        bool ok = true;
        if (arg == "--help" || arg == "-h") ok = flag(o.help);
        else if (arg == "--json") ok = flag(o.json);
        else if (arg == "--quiet" || arg == "-q") ok = flag(o.quiet);
        else if (arg == "--records" && (shape.takes & takes_listing)) {
            std::optional<std::string> dir;
            ok = value(dir);
            if (ok) o.records_dirs.push_back(*dir);
        } else if (arg == "--records") ok = value(o.records_dir);
        else if (arg == "--port") {
            std::optional<std::string> port;
            ok = allowed(takes_port) && value(port);
            // Every demo is a radio of its own; a device given twice would be one radio
            // programmed by two threads.
            if (ok && *port != "demo" && std::find(o.ports.begin(), o.ports.end(), *port) != o.ports.end()) {
                result.error = "port " + *port + " given twice";
                ok = false;
            }
            if (ok) o.ports.push_back(*port);
        } else if (arg == "-o" || arg == "--output") ok = allowed(takes_output) && value(o.output);
        else if (arg == "--title") ok = allowed(takes_title) && value(o.title);
        else if (arg == "--password") ok = allowed(takes_password) && value(o.password);
        else if (arg == "--password-file") ok = allowed(takes_password) && value(o.password_file);
        else if (arg == "--no-backup") ok = allowed(takes_program) && flag(o.no_backup);
        else if (arg == "--no-verify") ok = allowed(takes_program) && flag(o.no_verify);
        else if (arg == "--protect") ok = allowed(takes_program) && value(o.protect);
        else if (arg == "--protect-file") ok = allowed(takes_program) && value(o.protect_file);
        else if (arg == "--message") ok = allowed(takes_program) && value(o.message);
        else if (arg == "--plan") ok = allowed(takes_identities) && value(o.plan);
        else if (arg == "--unit-start") ok = allowed(takes_identities) && value(o.unit_start);
        else if (arg == "--ani-start") ok = allowed(takes_identities) && value(o.ani_start);
        else if (arg == "--keep-going") ok = allowed(takes_ports) && flag(o.keep_going);
        else if (arg == "--log" || arg == "--serial") {
            std::optional<std::string> v;
            ok = allowed(takes_listing) && value(v);
            if (ok) (arg == "--log" ? o.logs : o.serials).push_back(*v);
        } else if (arg == "--file") ok = allowed(takes_listing) && value(o.holds_file);
        else if (arg == "--since") ok = allowed(takes_listing) && value(o.since);
        else if (arg == "--csv") ok = allowed(takes_listing) && flag(o.csv);
        else {
            result.error = "unknown option '" + args[i] + "' for " + command;
            ok = false;
        }
        if (!ok) return result;
    }
    if (o.help) return result;

    if (o.files.size() != shape.files) {
        result.error = shape.files == 0 ? command + " takes no file"
                       : o.files.size() < shape.files
                           ? command + " needs " + (shape.files == 1 ? "a data file" : "two data files")
                           : "too many files for " + command;
        return result;
    }
    if ((shape.takes & takes_port) && o.ports.empty()) {
        result.error = command + " needs --port DEV (a serial device, or demo)";
        return result;
    }
    if (o.output && o.ports.size() > 1) {
        result.error = "-o names one file: with several ports each radio goes to <serial>.dat";
        return result;
    }
    if (o.json && o.csv) {
        result.error = "give either --json or --csv";
        return result;
    }
    if (o.plan && (o.unit_start || o.ani_start)) {
        result.error = "give either --plan or --unit-start/--ani-start";
        return result;
    }
    if (o.unit_start && !fleet::parse_unit_start(*o.unit_start)) {
        result.error = "--unit-start takes one to three hexadecimal digits: " + *o.unit_start;
        return result;
    }
    // Standard input can be read once.
    int stdin_readers = (o.plan == "-") + (o.password_file == "-") + (o.protect_file == "-");
    if (!o.files.empty() && o.files[0] == "-") ++stdin_readers;
    if (stdin_readers > 1) {
        result.error = "only one of the data file, --plan, --password-file and --protect-file can be '-'";
        return result;
    }
    if (o.password && o.password_file) {
        result.error = "give either --password or --password-file";
        return result;
    }
    if (o.protect && o.protect_file) {
        result.error = "give either --protect or --protect-file";
        return result;
    }
    if (o.message && !o.protect && !o.protect_file) {
        result.error = "--message needs --protect";
        return result;
    }
    if (o.message) {
        if (std::string why = message_problem(*o.message); !why.empty()) {
            result.error = "--message: " + why;
            return result;
        }
    }
    // A password on the command line is checked here; one from a file once it is read.
    for (const auto& [name, value] : {std::pair{"--password", &o.password}, std::pair{"--protect", &o.protect}}) {
        if (*value) {
            if (std::string why = password_problem(**value); !why.empty()) {
                result.error = std::string(name) + ": " + why;
                return result;
            }
        }
    }
    return result;
}

namespace {
constexpr auto password_limit = static_cast<std::size_t>(radio_link::protection::password_length);
constexpr auto message_limit = static_cast<std::size_t>(radio_link::protection::message_length);
}  // namespace

std::string password_problem(std::string_view password) {
    if (password.empty()) return "the password is empty";
    if (password.size() > password_limit)
        return "a password has at most " + std::to_string(password_limit) + " characters";
    for (char c : password) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 33 || u > 126) return "a password holds only printable characters without blanks";
    }
    return {};
}

std::string message_problem(std::string_view message) {
    if (message.size() > message_limit)
        return "a message has at most " + std::to_string(message_limit) + " characters";
    for (char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) return "a message holds only printable characters";
    }
    return {};
}

bool read_secret_file(const std::string& path, std::string& secret, std::string& error) {
    std::string line;
    if (path == "-") {
        if (!std::getline(std::cin, line) && line.empty()) {
            error = "standard input: no password";
            return false;
        }
    } else {
        std::ifstream in(path);
        if (!in) {
            error = path + ": cannot read the file";
            return false;
        }
        std::getline(in, line);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    secret = line;
    return true;
}

std::string command_usage(Command command) {
    std::string text = "Usage: kt730r " + std::string(shape_of(command).synopsis) + "\n\n";
    switch (command) {
    case Command::check:
        text += "Runs the data check of Program on the file. Exit 0 when the data would be\n"
                "programmed; 3 with the system and the check's message on stderr otherwise.\n";
        break;
    case Command::show:
        text += "Writes the programming-data printout as plain text to stdout, page breaks as\n"
                "form-feed lines (kt730r show FILE.dat | lp). The title defaults to the file's\n"
                "name; like the printout's title it is upper case, at most 40 characters.\n";
        break;
    case Command::diff:
        text += "One line per differing field, named as the editors name it. Exit 0 when the\n"
                "data are equal, 1 when they differ.\n";
        break;
    case Command::ports:
        text += "Lists the serial devices, their USB vendor, product and serial number, and\n"
                "whether this user may open them (the group to join when not, if that group\n"
                "may read and write the device).\n";
        break;
    case Command::read:
        text += "Reads the radio into OUT.dat (default <serial>.dat here), written whole or not\n"
                "at all, and keeps the read as a backup in the records directory. A protected\n"
                "radio needs its reading password. With several --port every radio is read at\n"
                "the same time, each into its own <serial>.dat (-o takes one port only).\n";
        break;
    case Command::program:
        text += "Reads the radio first and keeps that as a backup (--no-backup: not), programs\n"
                "it, then reads every block back and compares (--no-verify: not). Without\n"
                "--protect the radio's read protection is cleared; --protect PW sets it, with\n"
                "--message TEXT (up to 23 characters) shown by a reading programmer.\n"
                "Every program appends a line to the programming log.\n"
                "\n"
                "Several --port program every radio at the same time, each with its own backup\n"
                "and verify; one radio's failure does not stop the others. A port that cannot be\n"
                "opened stops the run before any radio is touched, unless --keep-going.\n"
                "\n"
                "Each radio its own identity:\n"
                "  --plan PLAN.csv     ('-' is stdin) one row per radio; header columns\n"
                "                      ani_code, unit_number (every Motorola system),\n"
                "                      system<N>.unit_number, and port or serial to bind a\n"
                "                      row to a cable or a radio.\n"
                "                      Rows without a binding go to the radios in turn; a\n"
                "                      radio left without a row is not programmed.\n"
                "  --unit-start N      radio k (in --port order) gets unit number N + k - 1\n"
                "                      (hexadecimal) in every Motorola system\n"
                "  --ani-start DIGITS  radio k gets this ANI code, its trailing digits\n"
                "                      counted up by k - 1\n"
                "Every value is checked against the editors' rules before any radio is touched.\n";
        break;
    case Command::verify:
        text += "Reads back the blocks that programming FILE.dat would write and compares them.\n"
                "Exit 4 with the differing fields and block addresses when they differ.\n"
                "With several --port every radio is verified at the same time.\n"
                "\n"
                "A fleet programmed with --plan, --unit-start or --ani-start is verified with\n"
                "the same options: each radio is compared with its own ANI code and unit\n"
                "numbers (a plan row bound to a serial: the radio's serial is read first).\n";
        break;
    case Command::radios:
        text += "One line per radio (serial) from its latest line in the programming logs: the\n"
                "time, outcome, verified, data file, identity, port, and how many times it was\n"
                "programmed. Every --records DIR (default: the records directory program\n"
                "writes to) and --log FILE is read, benches merged by time.\n"
                "  --file FILE   whether each radio holds FILE now: its latest programming sent\n"
                "                the frames FILE gives with that radio's identity\n"
                "  --serial S    only this radio (any number of them)\n"
                "  --since DATE  only radios programmed since DATE (UTC: 2026-12-23, or\n"
                "                2026-12-23T21:30)\n"
                "  --csv         CSV with a header row instead of the table\n"
                "Exit 0; 2 when a records directory or log cannot be read (the rest is listed).\n";
        break;
    }
    text += "\nCommon options: --json, --quiet, --records DIR, --help. See kt730r --help.\n";
    return text;
}

std::string usage_text() {
    std::string text = "Subcommands (they never take over the screen):\n";
    for (const auto& [name, command] : commands) text += "  kt730r " + std::string(shape_of(command).synopsis) + "\n";
    text +=
        "\n"
        "Options of the subcommands:\n"
        "  --port DEV            the serial device of the radio; 'demo' starts an\n"
        "                        emulated radio. Give it once per radio: read, program\n"
        "                        and verify then run every radio at the same time\n"
        "  --keep-going          with several ports: go on with the ports that opened\n"
        "                        when others cannot be opened\n"
        "  --plan PLAN.csv       program, verify: each radio's ANI code and unit numbers\n"
        "  --unit-start N        program, verify: unit numbers counted up from N (hex)\n"
        "  --ani-start DIGITS    program, verify: ANI codes counted up from DIGITS\n"
        "  --password PW         the radio's reading password; also --password-file FILE\n"
        "                        (first line; '-' is stdin) or $KT730R_PASSWORD, which\n"
        "                        other users cannot see the way they see the arguments\n"
        "  --protect PW          protect the radio against reading (--protect-file FILE)\n"
        "  --message TEXT        the message a protected radio shows (up to 23\n"
        "                        characters)\n"
        "  --no-backup           program without reading the radio first (only its\n"
        "                        serial number, for the records)\n"
        "  --no-verify           program without reading the blocks back\n"
        "  -o, --output OUT.dat  where read writes (default <serial>.dat)\n"
        "  --title TEXT          the printout's title for show\n"
        "  --json                one JSON object per radio or file on stdout, nothing\n"
        "                        else there\n"
        "  --quiet               no progress and no result lines on stderr\n"
        "  --records DIR         backups and programming-log.csv (default\n"
        "                        $XDG_DATA_HOME/kt730r or ~/.local/share/kt730r)\n"
        "\n"
        "Exit status: 0 done; 1 a radio or link failure (no answer, NAK, another model,\n"
        "wrong password, interrupted); 2 usage, or an input file that cannot be read or\n"
        "is no data file, or stdout cannot be written; 3 the data check refuses the\n"
        "data; 4 verify found differences (diff: 1 when the files differ). With several\n"
        "radios: 0 when every radio succeeded, else the worst (highest) of the radios'\n"
        "statuses.\n";
    return text;
}

}  // namespace cli
