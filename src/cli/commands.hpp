#pragma once
// What the subcommands share: the parsed options, the streams, and the data file loading.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/json_output.hpp"
#include "data/programming_data.hpp"

namespace cli {

struct Context {
    Options options;
    std::filesystem::path records;  // the records directory: --records, else (empty) the default
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool err_is_terminal = false;

    // "kt730r: line" on stderr: always, whatever --quiet says (it names a failure).
    void message(const std::string& line) const;
    // A result line on stderr, unless --quiet.
    void result(const std::string& line) const;
    // A line on stdout: nothing but data goes there.
    void print(const std::string& line) const;
    // One JSON value on a line of stdout.
    void json(const Json& value) const { print(json_line(value)); }
    // Bytes on stdout as they are (a printout, the help).
    void write_out(std::string_view bytes) const;
    // The first error writing to stdout (errno), 0 while there was none.
    mutable int out_error = 0;
    bool progress_shown() const { return err_is_terminal && !options.quiet && !options.json; }
};

int run_check(const Context& c);
int run_show(const Context& c);
int run_diff(const Context& c);
int run_ports(const Context& c);
int run_info(const Context& c);
int run_read(const Context& c);
int run_program(const Context& c);
int run_watch(const Context& c);  // program --watch
int run_verify(const Context& c);
int run_export(const Context& c);
int run_import(const Context& c);

// Loads a data file ("-" is standard input). False with error "FILE: reason".
// A text codeplug (YAML or JSON) is taken as well, by its content; faults, when given,
// gets every fault of it, one line each; warnings, when given, its warnings (taken as written,
// likely not as meant); read_back, when given, what the radio would not keep as a text
// codeplug wrote it (codeplug::read_back_changes).
bool load_data_file(const std::string& path, data::ProgrammingData& pd, std::string& error,
                    std::vector<std::string>* faults = nullptr, std::vector<std::string>* warnings = nullptr,
                    std::vector<std::string>* read_back = nullptr);
// The same, telling the error and the warnings on stderr; read_back tells the read-back
// changes there too.
bool load_or_tell(const Context& c, const std::string& path, data::ProgrammingData& pd, bool read_back = false);
// "kt730r: warning: LINE" for each.
void tell_warnings(const Context& c, const std::vector<std::string>& warnings);

// The printout's title as the title dialog gives it: blanks trimmed, upper case, at most
// 40 characters, printable characters only; " " when nothing is left.
std::string printout_title(std::string_view text);
// The printout of the programming data as text with LF line ends: every line the printer
// gets, form feeds as lines of their own, no other control characters.
std::string show_text(const data::ProgrammingData& pd, std::string_view title);

}  // namespace cli
