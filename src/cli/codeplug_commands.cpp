// export and import: the programming data as a text codeplug and back.
#include <cstdio>

#include "check/data_check.hpp"
#include "cli/commands.hpp"
#include "codeplug/codeplug.hpp"
#include "files/file_paths.hpp"
#include "platform/whole_file.hpp"

namespace cli {

namespace {

// Writes an output the user named, or standard output for none and "-".
bool write_to(const Context& c, const std::optional<std::string>& output, const std::vector<std::string>& pieces) {
    if (!output || *output == "-") {
        for (const std::string& p : pieces) c.write_out(p);
        return true;
    }
    std::string why;
    if (platform::write_output(*output, pieces, why, c.out) == platform::FileCondition::ok) return true;
    c.message(*output + ": " + why);
    return false;
}

std::string shown_name(const std::string& path) { return path == "-" ? std::string("standard input") : path; }

}  // namespace

int run_export(const Context& c) {
    const std::string& file = c.options.files[0];
    codeplug::Format format = codeplug::Format::yaml;
    if (c.options.format) {
        if (*c.options.format != "yaml" && *c.options.format != "json") {
            c.message("--format takes yaml or json, not '" + *c.options.format + "'");
            return exit_status::usage;
        }
        format = *c.options.format == "json" ? codeplug::Format::json : codeplug::Format::yaml;
    } else if (c.options.json) {
        // The common option asks for JSON on stdout: the codeplug is that JSON.
        format = codeplug::Format::json;
    } else if (c.options.output && codeplug::is_text_codeplug_path(*c.options.output)) {
        format = codeplug::format_of_path(*c.options.output);
    }
    // Every loader takes a .dat for a data file, so text under that name would load nowhere.
    if (c.options.output && files::matches_data_pattern(*c.options.output)) {
        c.message(*c.options.output + ": export writes a text codeplug (.yaml, .yml or .json); import makes a .dat");
        return exit_status::usage;
    }
    data::ProgrammingData pd;
    if (!load_or_tell(c, file, pd)) return exit_status::usage;
    const std::string text = codeplug::export_document(pd, format);
    // A file the editors would not have made exports as it is; say what import will refuse.
    const std::string out_name = c.options.output && *c.options.output != "-" ? *c.options.output : "standard output";
    const codeplug::Imported again = codeplug::import_document(text, nullptr, format);
    for (const codeplug::Problem& p : again.problems)
        c.message("warning: " + codeplug::problem_line(out_name, p) + " (import refuses it until it is changed)");
    // What a program and a read of the radio would change in the document.
    for (const codeplug::Problem& p : again.problems.empty() ? again.read_back : codeplug::read_back_changes(pd))
        c.message("warning: " + codeplug::problem_line(out_name, p));
    return write_to(c, c.options.output, {text}) ? exit_status::done : exit_status::usage;
}

int run_import(const Context& c) {
    const std::string& doc = c.options.files[0];
    std::string content, why;
    if (platform::read_input(doc, content, why) != platform::FileCondition::ok) {
        c.message(shown_name(doc) + ": " + why);
        return exit_status::usage;
    }
    data::ProgrammingData base;
    if (c.options.base && !load_or_tell(c, *c.options.base, base)) return exit_status::usage;
    const codeplug::ImportRun im =
        codeplug::import_for_output(content, doc, c.options.base ? &base : nullptr, c.options.output);
    // Faults as a compiler gives them, so that an editor can jump to each.
    for (const codeplug::Problem& p : im.warnings) c.message("warning: " + codeplug::problem_line(shown_name(doc), p));
    for (const codeplug::Problem& p : im.problems)
        std::fprintf(c.err, "%s\n", codeplug::problem_line(shown_name(doc), p).c_str());
    if (!im.problems.empty()) return exit_status::usage;
    if (im.finding.fault != check::Fault::none) {
        c.message(shown_name(doc) + ": " + check::fault_line(im.finding));
        return exit_status::check_refused;
    }
    for (const codeplug::Problem& p : im.read_back) c.message("warning: " + codeplug::problem_line(shown_name(doc), p));
    return write_to(c, c.options.output, im.pieces) ? exit_status::done : exit_status::usage;
}

}  // namespace cli
