/*
 * Runs one subcommand from its arguments to its exit status. The arguments are parsed into a
 * Context, which carries the options and streams to the run function found in the subcommand
 * table; the reporting commands here load their files through load_or_tell and print the result.
 * Context remembers the first error in writing to stdout, and checked_output turns it into the
 * exit status at the end, so a command need not check each write. Data goes to stdout and messages
 * to stderr.
 */
#include "cli/cli.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "check/data_check.hpp"
#include "codeplug/codeplug.hpp"
#include "cli/commands.hpp"
#include "check/data_diff.hpp"
#include "platform/utf8_path.hpp"
#include "platform/stop_request.hpp"
#include "platform/terminal.hpp"
#include "cli/subcommands.hpp"
#include "files/file_format.hpp"
#include "files/settings_files.hpp"
#include "platform/serial_devices.hpp"
#include "platform/whole_file.hpp"
#include "print/report_lines.hpp"
#include "records/records.hpp"

namespace cli {

namespace {

// False with errno set when the bytes did not all get out.
bool write_bytes(std::FILE* f, std::string_view bytes) {
    // Cleared first, so that a value left by an earlier call is not taken for the reason of this
    // failure.
    errno = 0;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // A short write may leave errno at 0. Callers store errno as the error and read 0 as success,
    // so a failure must have a number.
    if (!ok && errno == 0) errno = EIO;
    return ok;
}

void write_line(std::FILE* f, const std::string& line) { write_bytes(f, line + "\n"); }

// Whatever went to stdout must have got there: a full disk or a closed pipe is a failure
// of the command, told on stderr, with at least the usage status.
int checked_output(const Context& c, int status) {
    errno = 0;
    if (std::fflush(c.out) != 0 && c.out_error == 0) c.out_error = errno ? errno : EIO;
    // Catches a failed write that did not go through write_out and so left no number of its own.
    if (std::ferror(c.out) && c.out_error == 0) c.out_error = EIO;
    if (c.out_error == 0) return status;
    write_line(c.err, std::string("kt730r: standard output: ") + std::strerror(c.out_error));
    // Raises the status but never lowers it: 0 becomes 2, while 4 from verify stays 4.
    return std::max(status, static_cast<int>(exit_status::usage));
}

}  // namespace

void Context::message(const std::string& line) const { write_line(err, "kt730r: " + line); }
void Context::result(const std::string& line) const {
    if (!options.quiet) write_line(err, line);
}
void Context::print(const std::string& line) const { write_out(line + "\n"); }
void Context::write_out(std::string_view bytes) const {
    // Only the first error is kept, as later ones may be mere consequences of it.
    if (!write_bytes(out, bytes) && out_error == 0) out_error = errno;
}

bool is_subcommand(std::string_view first_argument) { return command_named(first_argument).has_value(); }

// Reads the whole input, then hands it to the codeplug loader, which fills pd. A read failure
// counts as a fault too, so a caller that passes faults finds the reason there in either case.
bool load_data_file(const std::string& path, data::ProgrammingData& pd, std::string& error,
                    std::vector<std::string>* faults, std::vector<std::string>* warnings,
                    std::vector<std::string>* read_back) {
    std::string content, why;
    const std::string name = path == "-" ? std::string("standard input") : path;
    if (platform::read_input(path, content, why) != platform::FileCondition::ok) {
        error = name + ": " + why;
        if (faults) faults->push_back(error);
        return false;
    }
    std::vector<std::string> found;
    // A failed load must leave at least one entry in found, because the summary takes the first.
    // Three faults are summed up as the first one followed by " (and 2 more)".
    if (codeplug::load_content(name, path, content, pd, found, warnings, read_back)) return true;
    // One line where one is told (a log, a result line); all of them where there is room.
    error = found.front() + (found.size() > 1 ? " (and " + std::to_string(found.size() - 1) + " more)" : "");
    // Moved only after the summary above has been made from it.
    if (faults) *faults = std::move(found);
    return false;
}

// The filter works byte by byte, so a character outside ASCII vanishes without a substitute. Case
// is changed on the unsigned value, since toupper is not defined for negative ones.
std::string printout_title(std::string_view text) {
    std::string t;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) continue;  // the title field takes printable characters only
        t += static_cast<char>(std::toupper(u));
    }
    t = std::string(data::trim_blanks(t));
    // The cut can fall just after a blank, so the ends are trimmed again; the title may then be
    // shorter than 40.
    if (t.size() > 40) t = std::string(data::trim_blanks(t.substr(0, 40)));
    return t.empty() ? " " : t;
}

std::string show_text(const data::ProgrammingData& pd, std::string_view title) {
    std::string out;
    for (const print::ReportStep& step : print::programming_data_report(pd, "", title)) {
        // Steps of other kinds carry no printed line and leave nothing in the text.
        if (step.kind != print::ReportStep::line) continue;
        // Handled before the filter below, which would turn the control character into "?".
        if (step.text == print::form_feed) {
            out += "\f\n";
            continue;
        }
        // Text fields come from a file and could hold anything; a printer must not get
        // control characters from them.
        for (char c : step.text) {
            const auto u = static_cast<unsigned char>(c);
            // C0, DEL and C1: none of them may reach a terminal raw.
            out += (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0)) ? '?' : c;
        }
        out += '\n';
    }
    return out;
}

void tell_warnings(const Context& c, const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) c.message("warning: " + w);
}

// Warnings are told whether or not the load succeeded, read-back changes only after a success. The
// faults are told one by one in place of error, which merely sums them up.
bool load_or_tell(const Context& c, const std::string& path, data::ProgrammingData& pd, bool read_back) {
    std::string error;
    std::vector<std::string> faults, warnings, changes;
    const bool loaded = load_data_file(path, pd, error, &faults, &warnings, read_back ? &changes : nullptr);
    tell_warnings(c, warnings);
    if (loaded) {
        tell_warnings(c, changes);
        return true;
    }
    if (faults.empty()) c.message(error);
    for (const std::string& f : faults) c.message(f);
    return false;
}

// A refusal is told on stderr even with --json, where the object on stdout also carries the system
// and the reason. The object is printed for data that passes as well, while without --json a pass
// prints nothing.
int run_check(const Context& c) {
    const std::string& file = c.options.files[0];
    data::ProgrammingData pd;
    if (!load_or_tell(c, file, pd, true)) return exit_status::usage;
    const check::Finding finding = check::find_data_fault(pd);
    if (c.options.json) {
        Json o = {{"file", file},
                  {"operation", "check"},
                  {"outcome", finding.fault == check::Fault::none ? "ok" : "refused"},
                  {"systems", static_cast<int>(pd.common.system_count)}};
        if (finding.fault != check::Fault::none) {
            o["system"] = finding.system;
            o["reason"] = check::fault_line(finding);
        }
        c.json(o);
    }
    if (finding.fault == check::Fault::none) return exit_status::done;
    c.message(file + ": " + check::fault_line(finding));
    return exit_status::check_refused;
}

int run_show(const Context& c) {
    const std::string& file = c.options.files[0];
    data::ProgrammingData pd;
    if (!load_or_tell(c, file, pd)) return exit_status::usage;
    // A text codeplug stands for the data file it makes: its printout is titled as that.
    std::filesystem::path name = platform::utf8_path(file).filename();
    if (codeplug::is_text_codeplug_path(file)) name.replace_extension(".dat");
    // A title given by the user is used instead of the file name; both go through the same
    // cleaning.
    const std::string title = printout_title(c.options.title ? *c.options.title : platform::utf8_text(name));
    const std::string text = show_text(pd, title);
    if (c.options.json) {
        c.json({{"file", file}, {"operation", "show"}, {"title", title}, {"text", text}});
    } else {
        c.write_out(text);
    }
    return exit_status::done;
}

int run_diff(const Context& c) {
    data::ProgrammingData a, b;
    // The second file is not loaded when the first one fails, so only the first one's faults are
    // told.
    if (!load_or_tell(c, c.options.files[0], a) || !load_or_tell(c, c.options.files[1], b)) return exit_status::usage;
    const auto differences = check::diff_data(a, b);
    std::vector<std::string> lines;
    for (const check::Difference& d : differences) lines.push_back(check::difference_line(d));
    if (c.options.json) {
        c.json({{"operation", "diff"},
                {"files", {c.options.files[0], c.options.files[1]}},
                {"outcome", differences.empty() ? "equal" : "differ"},
                {"differences", lines}});
    } else {
        for (const std::string& line : lines) c.print(line);
    }
    // Here 1 means that the files differ, as the usage text says; it shares its number with
    // link_failure but not its meaning.
    return differences.empty() ? exit_status::done : 1;
}

// With --json each device is an object on a line of its own, not an element of one array. Finding
// no device is still a success: stdout stays empty and the note goes to stderr, unless --quiet.
int run_ports(const Context& c) {
    const auto devices = platform::list_serial_devices();
    for (const platform::SerialDevice& d : devices) {
        if (c.options.json) {
            Json o = {{"port", d.path},
                      {"by_id", d.by_id},
                      {"driver", text_or_null(d.driver)},
                      {"vendor_id", text_or_null(d.vendor_id)},
                      {"product_id", text_or_null(d.product_id)},
                      {"manufacturer", text_or_null(d.manufacturer)},
                      {"product", text_or_null(d.product)},
                      {"serial", text_or_null(d.serial)},
                      {"may_open", d.may_open},
                      {"group", text_or_null(d.group)}};
            // The key is present only when the device may not be opened.
            if (!d.may_open) o["hint"] = platform::access_hint(d);
            c.json(o);
        } else {
            c.print(platform::device_line(d));
        }
    }
    if (devices.empty()) c.result("kt730r: no serial devices found");
    return exit_status::done;
}

int run(const std::vector<std::string>& args, const Io& io) {
    Parsed parsed = parse_arguments(args);
    Context c;
    c.out = io.out;
    c.err = io.err;
    c.err_is_terminal = io.err_is_terminal;
    if (!parsed.error.empty()) {
        c.message(parsed.error + " (try 'kt730r " + (args.empty() ? std::string("--help") : args[0] + " --help") + "')");
        // Nothing has been written to stdout yet, so there is no output to check.
        return exit_status::usage;
    }
    c.options = std::move(parsed.options);
    if (c.options.help) {
        c.write_out(command_usage(c.options.command));
        return checked_output(c, exit_status::done);
    }
    // Without --records an empty path is passed on, which stands for the default directory.
    c.records = records::records_dir(platform::utf8_path(c.options.records_dir.value_or("")));
    return checked_output(c, subcommand(c.options.command).run(c));
}

// The subcommand is looked up before parsing, so that the stop handlers are in place before any of
// its work starts. An unknown word installs none and is refused by the other run.
int run(const std::vector<std::string>& args) {
    const Subcommand* s = args.empty() ? nullptr : subcommand_named(args[0]);
    const bool talks_to_radios = s && s->talks_to_radios;
    // A transfer must end by itself on SIGINT and SIGTERM: the port is released, the
    // log line written. The reporting commands keep the default, which is what a pipe
    // into head expects.
    if (talks_to_radios) platform::install_stop_handlers();
    Io io;
    io.err_is_terminal = platform::is_terminal(stderr);
    return run(args, io);
}

}  // namespace cli
