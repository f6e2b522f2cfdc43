// The options as declared against what the help texts and the man page say of them: every
// declared option is documented, and nothing documented is an option no one declared.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "cli/arguments.hpp"
#include "cli/documented_options.hpp"
#include "cli/subcommands.hpp"
#include "shell/command_line.hpp"

namespace {

using docs_test::flat;
using docs_test::Names;
using docs_test::options_named_in;

// Gives the page with its roff markup still in it; options_named_in turns the escaped dashes into
// plain ones. A page that cannot be opened reads as an empty string.
std::string man_page() {
    std::ifstream in(std::string(KT_SOURCE_DIR) + "/doc/kt730r.1");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The heads of the man page's .TP entries: the line after each .TP.
std::string entry_heads(const std::string& page) {
    std::istringstream in(page);
    std::string line, heads;
    bool next_is_head = false;
    while (std::getline(in, line)) {
        // The flag is tested before it is set, so it speaks of the line before. Set first, it
        // would collect the .TP lines themselves instead of the heads below them.
        if (next_is_head) heads += line + "\n";
        next_is_head = line == ".TP";
    }
    return heads;
}

// The SYNOPSIS lines of one subcommand ("" for the screens), up to its .br.
std::string synopsis_of(const std::string& page, const std::string& name) {
    // The search stays between the two headings, so a ".B kt730r" line further down the page
    // cannot open a synopsis. The SYNOPSIS heading has to exist: substr throws when start is npos.
    const std::size_t start = page.find(".SH SYNOPSIS"), end = page.find(".SH DESCRIPTION");
    std::istringstream in(page.substr(start, end - start));
    std::string line, text;
    bool inside = false;
    while (std::getline(in, line)) {
        // A .br before the wanted command only parts two others and is skipped; the first one
        // after it ends the text.
        if (line == ".br") {
            if (inside) break;
            continue;
        }
        // The whole line is compared, so "" matches just the bare ".B kt730r" and not ".B kt730r
        // read". Lines that do not start this way leave the flag alone, which keeps the option
        // lines under a command with it.
        if (line.starts_with(".B kt730r")) inside = line == ".B kt730r" + (name.empty() ? "" : " " + name);
        if (inside) text += line + "\n";
    }
    return text;
}

// An option is the list of its names, such as a short and a long one; a text that gives one of
// them documents it.
bool takes_a_name_of(const std::set<std::string>& named, const std::vector<std::string>& option) {
    for (const auto& n : option)
        if (named.count(n)) return true;
    return false;
}

// One way into the program, with the options its parser declares and the help text it prints.
struct Front {
    std::string name;  // the subcommand; "" for the screens
    Names declared;
    std::string help;
};

// The screens come first and their help is the whole program's help, with the subcommands' usage
// inside it. The subcommands come from the program's own table, so a new one is checked without a
// change here.
std::vector<Front> fronts() {
    std::vector<Front> out{{"", shell::declared_options(), shell::usage_text(cli::usage_text())}};
    for (const cli::Subcommand& s : cli::subcommands())
        out.push_back({std::string(s.name), cli::declared_options(s.command), cli::command_usage(s.command)});
    return out;
}

TEST(Declarations, EveryOptionIsInItsHelpTheWholeHelpAndTheManPage) {
    const std::string page = man_page();
    const std::set<std::string> in_entries = options_named_in(entry_heads(page));
    const std::set<std::string> in_whole_help = options_named_in(shell::usage_text(cli::usage_text()));
    for (const Front& f : fronts()) {
        const std::set<std::string> in_help = options_named_in(f.help);
        const std::set<std::string> in_synopsis = options_named_in(synopsis_of(page, f.name));
        ASSERT_FALSE(synopsis_of(page, f.name).empty()) << "no SYNOPSIS line for '" << f.name << "'";
        for (const auto& option : f.declared) {
            SCOPED_TRACE("'" + f.name + "' " + option.back());
            EXPECT_TRUE(takes_a_name_of(in_help, option)) << f.help;
            EXPECT_TRUE(takes_a_name_of(in_whole_help, option));
            EXPECT_TRUE(takes_a_name_of(in_entries, option)) << "no .TP entry in doc/kt730r.1";
        }
        // The reverse: what the help and the synopsis of this front name, it takes.
        const std::set<std::string> declared = flat(f.declared);
        for (const std::string& named : in_synopsis) EXPECT_TRUE(declared.count(named)) << f.name << " synopsis: " << named;
        // The screens are left out because their help also names options that only subcommands
        // take. The next test holds that text against the options of all fronts together.
        if (!f.name.empty()) {
            for (const std::string& named : in_help) EXPECT_TRUE(declared.count(named)) << f.name << " help: " << named;
        }
    }
}

// Collects the names of every front first, since an entry in the man page or the whole help may
// belong to any of them.
TEST(Declarations, NothingDocumentedIsAnUndeclaredOption) {
    std::set<std::string> declared;
    for (const Front& f : fronts()) {
        const std::set<std::string> names = flat(f.declared);
        declared.insert(names.begin(), names.end());
    }
    for (const std::string& named : options_named_in(entry_heads(man_page())))
        EXPECT_TRUE(declared.count(named)) << "doc/kt730r.1 has an entry for " << named;
    for (const std::string& named : options_named_in(shell::usage_text(cli::usage_text())))
        EXPECT_TRUE(declared.count(named)) << "kt730r --help names " << named;
}

TEST(Declarations, ProgramHelpListsTheSafeWaysToGiveThePasswords) {
    const std::string help = cli::command_usage(cli::Command::program);
    for (const char* option : {"--password-file FILE", "--protect-file FILE", "--password PW", "--protect PW"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Counts bytes, which equals columns as long as the help is plain ASCII.
TEST(Declarations, EveryHelpFitsEightyColumns) {
    for (const Front& f : fronts()) {
        std::istringstream in(f.help);
        for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u) << f.name << ": " << line;
    }
}

}  // namespace
