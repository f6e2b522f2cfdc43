#include "cli/option_declarations.hpp"

#include <memory>
#include <set>

#include "check/protection_rules.hpp"
#include "fleet/plan.hpp"
#include "platform/command_line.hpp"

namespace cli {

namespace {

// A value CLI11 hands over is checked by one of these: "" when it is taken, else why not.
CLI::Validator rule(std::string (*problem)(std::string_view)) {
    // The lambda holds its own copy of the function pointer, so the validator outlives this call.
    // A text that is not empty makes CLI11 end the parse with it as the error.
    return CLI::Validator([problem](std::string& v) { return problem(v); }, "", "");
}

std::string unit_start_problem(std::string_view v) {
    // Only whether v parses counts here; the option keeps the text, which has to be parsed again
    // for its number.
    return fleet::parse_unit_start(v) ? "" : "takes one to three hexadecimal digits: " + std::string(v);
}

}  // namespace

CLI::Option* Declarations::text(const std::string& names, std::optional<std::string>& target, const std::string& value,
                                const std::string& description) {
    // An absent option leaves target as it was, so code such as run_export can tell "not given"
    // from a given value.
    return app_.add_option(names, target, description)->type_name(value)->check(command_line::not_empty());
}

CLI::Option* Declarations::flag(const std::string& names, bool& target, const std::string& description) {
    // Without this CLI11 would take --json=false as a value for the flag; now that form is an
    // error.
    return app_.add_flag(names, target, description)->disable_flag_override();
}

void Declarations::common() {
    app_.set_help_flag("-h,--help", "this text");
    flag("--json", o_.json, "one JSON object per radio or file on stdout, nothing else there");
    flag("-q,--quiet", o_.quiet, "no progress and no result lines on stderr");
}

void Declarations::records() { command_line::declare_records(app_, o_.records_dir); }

void Declarations::title() { text("--title", o_.title, "TEXT", "the printout's title (default: the file's name)"); }

void Declarations::ports() {
    // Every demo is a radio of its own; a device given twice would be one radio
    // programmed by two threads.
    auto seen = std::make_shared<std::set<std::string>>();
    // CLI11 copies validators, so the set is held by shared_ptr for the copies to share. It is
    // never cleared: these declarations serve one parse.
    const CLI::Validator once(
        [seen](std::string& port) {
            // "demo" stops at the first test and never enters the set, so it may repeat. Another
            // name passes once; its second insert fails and gives the message. Names are compared
            // as text.
            return port != "demo" && !seen->insert(port).second ? "port " + port + " given twice" : std::string();
        },
        "", "");
    app_.add_option("--port", o_.ports,
                    "the serial device of the radio; 'demo' starts an emulated radio. Give it once per radio: "
                    "every radio is then done at the same time")
        ->type_name("DEV...")
        ->required()
        ->check(command_line::not_empty())
        ->check(once);
    flag("--keep-going", o_.keep_going, "with several ports: go on with the ports that opened when others cannot be opened");
}

void Declarations::output() {
    text("-o,--output", o_.output, "OUT.dat", "where read writes (default <serial>.dat; one port only)");
}

void Declarations::password() {
    CLI::Option* pw = text("--password", o_.password, "PW",
                           "the radio's reading password; also $KT730R_PASSWORD, which other users cannot see the way "
                           "they see the arguments")
                          ->check(rule(check::password_problem));
    pw->excludes(text("--password-file", o_.password_file, "FILE", "the reading password from FILE's first line ('-' is stdin)"));
}

void Declarations::program_steps() {
    flag("--no-backup", o_.no_backup, "program without reading the radio first (only its serial number, for the records)");
    flag("--no-verify", o_.no_verify, "program without reading the blocks back");
}

void Declarations::identities() {
    // --plan excludes each of the two start options, but those two may be given together, as they
    // set different things.
    CLI::Option* plan = text("--plan", o_.plan, "PLAN.csv",
                             "each radio's ANI code and unit numbers, one row per radio ('-' is stdin); header columns "
                             "ani_code, unit_number (every Motorola system), system<N>.unit_number, and port or serial "
                             "to bind a row to a cable or a radio. Rows without a binding go to the radios in turn; a "
                             "radio left without a row is not programmed");
    plan->excludes(text("--unit-start", o_.unit_start, "N",
                        "radio k (in --port order) gets unit number N + k - 1 (hexadecimal) in every Motorola system")
                       ->check(rule(unit_start_problem)));
    plan->excludes(text("--ani-start", o_.ani_start, "DIGITS",
                        "radio k gets this ANI code, its trailing digits counted up by k - 1"));
}

void Declarations::protection() {
    // --message needs one of the two ways to give the protection password: CLI11 says
    // that of option groups, which its messages name by their group name.
    CLI::App* protect = app_.add_option_group("--protect");
    CLI::Option* pw = protect->add_option("--protect", o_.protect, "protect the radio against reading with PW")
                          ->type_name("PW")
                          ->check(command_line::not_empty())
                          ->check(rule(check::password_problem));
    pw->excludes(protect->add_option("--protect-file", o_.protect_file, "the protection password from FILE's first line "
                                                                        "('-' is stdin)")
                     ->type_name("FILE")
                     ->check(command_line::not_empty()));
    CLI::App* message = app_.add_option_group("--message");
    message
        ->add_option("--message", o_.message,
                     "the message a protected radio shows a reading programmer (up to 23 characters; needs --protect "
                     "or --protect-file)")
        ->type_name("TEXT")
        ->check(command_line::not_empty())
        ->check(rule(check::message_problem));
    message->needs(protect);
}

void Declarations::watching() {
    CLI::Option* watch = flag("--watch", o_.watch,
                              "hands-free: each cable waits for a radio, programs it, says when to take it off and "
                              "waits for the next, until Ctrl-C (the radios being programmed finish; a second "
                              "Ctrl-C interrupts them), --count or the plan's last row");
    flag("--again", o_.again, "with --watch: a radio done in this run and put back is programmed again, with its identity")
        ->needs(watch);
    flag("--skip-done", o_.skip_done,
         "with --watch: a radio the records say holds FILE already (kt730r radios tells which) is left alone")
        ->needs(watch);
    const CLI::Validator counted(
        [](std::string& v) {
            const bool digits = !v.empty() && v.size() <= 6 && v.find_first_not_of("0123456789") == std::string::npos;
            return digits ? std::string() : "takes a whole number: " + v;
        },
        "", "");
    app_.add_option("--max-failures", o_.max_failures,
                    "with --watch: failed radios in a row that stop a cable (default 3; 0: never)")
        ->type_name("N")
        ->check(counted)
        ->needs(watch);
    app_.add_option("--count", o_.count, "with --watch: end the run once N radios are done, over every cable")
        ->type_name("N")
        ->check(counted)
        // CLI11's Range would print its own type text in the help and its own words.
        ->check(CLI::Validator(
            [](std::string& v) { return v.find_first_not_of('0') == std::string::npos ? "takes a whole number from 1: " + v : std::string(); },
            "", ""))
        ->needs(watch);
    flag("--no-bell", o_.no_bell, "with --watch: no terminal bell (once for a radio done, three times for one failed)")
        ->needs(watch);
}

void Declarations::codeplug_output() {
    // run_export takes "-" as stdout too, and refuses a name that matches the data file pattern.
    text("-o,--output", o_.output, "OUT", "where export writes (default stdout; .json: JSON)");
    // The value is checked by export, which names what it takes.
    text("--format", o_.format, "yaml|json", "the text codeplug's format (default: json with --json, else by OUT, else yaml)");
}

void Declarations::codeplug_input() {
    text("-o,--output", o_.output, "OUT.dat", "where import writes the data file (default stdout)");
    // Without it run_import passes a null base to the importer.
    text("--base", o_.base, "BASE.dat", "the data a partial document changes (default: as after File, Clear)");
}

void Declarations::listing() {
    const auto many = [&](const std::string& name, std::vector<std::string>& target, const std::string& value,
                          const std::string& description) {
        // A vector target gathers repeats, and one option also takes several words: --serial A B
        // gives two entries.
        app_.add_option(name, target, description)->type_name(value)->check(command_line::not_empty());
    };
    // Shares its name with the option of records(), so an app takes one of the two methods.
    many("--records", o_.records_dirs, "DIR...", "read the programming log of every DIR (default: the records directory "
                                                 "program writes to)");
    many("--log", o_.logs, "FILE...", "read this programming log too");
    text("--file", o_.holds_file, "FILE",
         "whether each radio holds FILE now: its latest programming sent the frames FILE gives with that radio's "
         "identity");
    many("--serial", o_.serials, "S...", "only this radio (any number of them)");
    text("--since", o_.since, "DATE", "only radios programmed since DATE (UTC: 2026-12-23, or 2026-12-23T21:30)");
    // get_option throws when --json is not declared yet, so common() has to run before listing().
    flag("--csv", o_.csv, "CSV with a header row instead of the table")->excludes(app_.get_option("--json"));
}

}  // namespace cli
