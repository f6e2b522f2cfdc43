/*
 * Keeps the table of subcommands and finds rows in it. A row ties a Command and its typed name to
 * the files it takes, its help text, a function that declares its options and the function that
 * runs it with a Context. The table is built on the first call and not changed afterwards, so the
 * spans, pointers and references handed out stay good until the program's statics are destroyed.
 * The lambdas in the rows capture nothing, because Subcommand stores plain function pointers.
 */
#include "cli/subcommands.hpp"

#include "cli/commands.hpp"
#include "cli/option_declarations.hpp"
#include "cli/radios.hpp"

namespace cli {

namespace {

// To add a subcommand: a Command for it (cli/arguments.hpp), its row below, and its run
// function. It takes the common options (--json, --quiet, --records, --help) by itself;
// name any other of the declarations in its row's declare function, or declare a new
// option there (cli/option_declarations.cpp) once for every subcommand that takes it.
// The parser, `kt730r --help`, its own --help and the man page test follow from the row.
const std::vector<Subcommand>& table() {
    // Being local, the table is built at its first use, so it does not depend on the order in
    // which other files' statics start. The values follow the member order of Subcommand; a row
    // that ends with its run function leaves talks_to_radios false, and the four that talk to
    // radios (info, read, program, verify) add true.
    static const std::vector<Subcommand> rows = {
        {Command::check, "check", {"FILE.dat"},
         "Runs the data check of Program on the file. Exit 0 when the data would be programmed; 3 with the "
         "system and the check's message on stderr otherwise.",
         [](Declarations&) {}, run_check},
        {Command::show, "show", {"FILE.dat"},
         "Writes the programming-data printout as plain text to stdout, page breaks as form-feed lines "
         "(kt730r show FILE.dat | lp). The title defaults to the file's name; like the printout's title it is "
         "upper case, at most 40 characters.",
         [](Declarations& d) { d.title(); }, run_show},
        {Command::diff, "diff", {"A.dat", "B.dat"},
         "One line per differing field, named as the editors name it. Exit 0 when the data are equal, 1 when "
         "they differ.",
         [](Declarations&) {}, run_diff},
        {Command::ports, "ports", {},
         "Lists the serial devices, their USB vendor, product and serial number, and whether this user may "
         "open them (the group to join when not, if that group may read and write the device).",
         [](Declarations&) {}, run_ports},
        {Command::info, "info", {},
         "One line per radio (--json: one object): its identity bytes, serial number, whether it is protected "
         "against reading and, when it is, its message. Only reads: nothing is written, and no password is "
         "needed or read. With several --port every radio is asked at the same time. Exit 0 when every radio "
         "answered as a KT730R; 1 otherwise (another model, no answer).",
         [](Declarations& d) { d.ports(); },
         run_info, true},
        {Command::read, "read", {},
         "Reads the radio into OUT.dat (default <serial>.dat here), written whole or not at all, and keeps the "
         "read as a backup in the records directory. A protected radio needs its reading password. With "
         "several --port every radio is read at the same time, each into its own <serial>.dat.",
         [](Declarations& d) {
             // run_read takes its ports, output and password from Options, so the row declares
             // these three.
             d.ports();
             d.output();
             d.password();
         },
         run_read, true},
        {Command::program, "program", {"FILE.dat"},
         "Reads the radio first and keeps that as a backup, programs it, then reads every block back and "
         "compares. Without --protect the radio's read protection is cleared. Every program appends a line to "
         "the programming log. Several --port program every radio at the same time, each with its own backup "
         "and verify; one radio's failure does not stop the others. A port that cannot be opened stops the "
         "run before any radio is touched, unless --keep-going. Each radio may get its own identity "
         "(--plan, --unit-start, --ani-start); every value is checked against the editors' rules before any "
         "radio is touched. With --watch the run is hands-free: radio after radio on each cable, a board of the "
         "cables on a terminal (else one line per event), until Ctrl-C, SIGTERM or SIGHUP, --count or the "
         "plan's end; --port demo shows it on an emulated bench of four radios.",
         [](Declarations& d) {
             // Shares ports, password and identities with verify; the steps, protection and
             // watching are declared by this row alone.
             d.ports();
             d.password();
             d.program_steps();
             d.identities();
             d.protection();
             d.watching();
         },
         run_program, true},
        {Command::verify, "verify", {"FILE.dat"},
         "Reads back the blocks that programming FILE.dat would write and compares them. Exit 4 with the "
         "differing fields and block addresses when they differ. With several --port every radio is verified "
         "at the same time. A fleet programmed with --plan, --unit-start or --ani-start is verified with the "
         "same options: each radio is compared with its own ANI code and unit numbers (a plan row bound to a "
         "serial: the radio's serial is read first).",
         [](Declarations& d) {
             d.ports();
             d.password();
             // run_verify prepares the same Identities as run_program. Without this declaration a
             // fleet with an ANI code or unit numbers per radio could not be compared with its own
             // values.
             d.identities();
         },
         run_verify, true},
        {Command::export_codeplug, "export", {"FILE.dat"},
         "Writes the data file (or a text codeplug) as a text codeplug (doc/codeplug.md, format "
         "kt730r-codeplug/1): YAML, or JSON with --format json or an OUT ending in .json; without -o (or with "
         "-o -) to stdout; an OUT ending in .dat is refused (import makes one). A value the import would refuse "
         "is written as it is, with a warning.",
         [](Declarations& d) { d.codeplug_output(); }, run_export},
        {Command::import_codeplug, "import", {"DOC"},
         "Reads a text codeplug (YAML or JSON, told by its content; DOC - is stdin), holds every value to the "
         "rule of the editor that would have taken it, runs the data check of Program and writes the data file "
         "(stdout without -o), whole or not at all. With --base the document changes only the fields it gives; "
         "without, the others take their values after File, Clear. Each fault is one line "
         "DOC:LINE:COLUMN: key: \"value\" message. Exit 2 for a document that cannot be read or a value no "
         "editor takes, 3 when the data check refuses it; a refused document writes nothing.",
         [](Declarations& d) { d.codeplug_input(); }, run_import},
        {Command::radios, "radios", {},
         "One line per radio (serial) from its latest line in the programming logs: the time, outcome, verified, "
         "data file, identity, port, and how many times it was programmed. Every --records DIR and --log FILE is "
         "read, benches merged by time. Exit 0; 2 when a records directory or log cannot be read (the rest is "
         "listed).",
         [](Declarations& d) { d.listing(); },
         [](const Context& c) {
             // run_radios takes its own options beside the Context, so it does not fit the run
             // pointer and needs this wrapper.
             const Options& o = c.options;
             // Filled by position, so the order must be that of RadiosOptions, where holds_file
             // becomes file. Swapping two neighbours of one type, such as json and csv, would
             // still compile.
             return run_radios(c, RadiosOptions{o.records_dirs, o.logs, o.holds_file, o.serials, o.since, o.json, o.csv});
         }},
    };
    return rows;
}

}  // namespace

// The span views the static table itself, with no copy made.
std::span<const Subcommand> subcommands() { return table(); }

// Compares the whole name, case included: "verify" is found, "Verify" and "ver" give null. The
// caller must test for null before using the row.
const Subcommand* subcommand_named(std::string_view name) {
    for (const Subcommand& s : table())
        if (s.name == name) return &s;
    return nullptr;
}

// Gives a row in every case, so callers need no null test. A Command without a row would get the
// first one, check, which is why a new Command needs its row in the table.
const Subcommand& subcommand(Command command) {
    for (const Subcommand& s : table())
        if (s.command == command) return s;
    return table().front();
}

}  // namespace cli
