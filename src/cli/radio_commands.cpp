// read, program and verify: the jobs of the core with the command line as their
// front, on one radio or on several at once (the core's run on many links). No questions
// are asked: the options answer them, and a failed pass is not tried again (a script runs
// the command again). Nothing of a password reaches a file name, the log, the JSON or a
// message.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>

#include "check/data_check.hpp"
#include "check/protection_rules.hpp"
#include "files/fresh_start.hpp"
#include "cli/commands.hpp"
#include "cli/program_inputs.hpp"
#include "cli/radio_run.hpp"
#include "cli/radios.hpp"
#include "cli/watch_front.hpp"
#include "codeplug/codeplug.hpp"
#include "files/file_format.hpp"
#include "files/settings_files.hpp"
#include "fleet/identities.hpp"
#include "fleet/plan_file.hpp"
#include "jobs/job.hpp"
#include "jobs/watch.hpp"
#include "platform/child_process.hpp"
#include "platform/stop_request.hpp"
#include "platform/directory.hpp"
#include "platform/whole_file.hpp"
#include "records/records.hpp"

namespace cli {

namespace {

namespace fs = std::filesystem;

// The file a read goes to when -o does not say: <serial>.dat here.
std::string default_output(const std::optional<std::string>& serial) {
    return records::serial_file_stem(serial.value_or("")) + ".dat";
}
// The output names of the reads of a run: a second radio that would write the same file
// (no serial, or one serial twice) gets a name of its own.
class OutputNames {
public:
    std::string take(std::string name) {
        std::lock_guard lock(mutex_);
        const std::string stem = name.substr(0, name.size() - 4);
        for (int n = 2; taken_.count(name); ++n) name = stem + "-" + std::to_string(n) + ".dat";
        taken_.insert(name);
        return name;
    }

private:
    std::mutex mutex_;
    std::set<std::string> taken_;
};

// The output of a read must take the file before the radio is touched: a radio read for
// seconds only to fail at the end helps nobody. Empty, or "OUT: reason".
std::string output_problem(const Context& c) {
    if (c.options.output) {
        const std::string why = platform::output_problem(*c.options.output);
        return why.empty() ? why : *c.options.output + ": " + why;
    }
    // <serial>.dat here: the working directory must take a new file.
    std::string reason;
    if (platform::directory_takes_files(".", reason)) return {};
    return "the working directory: " + reason;
}

// A read's data goes to its file, or the radio's result says why not.
void write_read_output(Run& run, const Context& c, OutputNames& names, jobs::LinkEnd& end, Report& report) {
    jobs::Result& j = end.result;
    if (j.outcome != jobs::Outcome::read) return;
    const std::string out = c.options.output ? *c.options.output : names.take(default_output(j.serial));
    const std::string name = out == "-" ? std::string("standard output") : out;
    std::string why;
    if (platform::write_output(out, codeplug::output_pieces(out, *j.data), why, c.out) == platform::FileCondition::ok) {
        report.output = name;
        return;
    }
    const std::string reason = name + ": " + why + (j.backup.empty() ? std::string() : "; the read is kept in " + j.backup);
    run.say(reason);
    j.stage = jobs::Stage::output;
    jobs::set_outcome(end, jobs::Outcome::failed, reason, "");
    report.brief = "cannot write " + name;
    report.status = exit_status::usage;
    report.decided = true;
}

}  // namespace

int run_read(const Context& c) {
    Run run(c, jobs::JobKind::read);
    // Refused before any radio is touched: each radio's result says so, as program's do.
    if (!reading_password(c, run.password))
        return run.refuse_all("the passwords given cannot be used", exit_status::usage);
    // Standard output carries either the data or the JSON, not both.
    if (c.options.output == "-" && c.options.json) {
        const std::string problem = "-o - and --json both write standard output: give one of them";
        c.message(problem);
        return run.refuse_all(problem, exit_status::usage);
    }
    if (const std::string problem = output_problem(c); !problem.empty()) {
        c.message(problem);
        return run.refuse_all(problem, exit_status::usage);
    }
    if (!run.distinct_devices()) return run.refuse_all("a device given twice", exit_status::usage);
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start);
    OutputNames names;
    run.after = [&](std::size_t, jobs::LinkEnd& end, Report& report) { write_read_output(run, c, names, end, report); };
    jobs::ManyJob job;
    job.read = {&base, true, c.records};
    run.run(job);
    return run.finish_all();
}


int run_verify(const Context& c) {
    const std::string file = c.options.files[0];
    Run run(c, jobs::JobKind::verify, file);
    // Refused before any radio is touched: each radio's result says so, as program's do.
    data::ProgrammingData d;
    std::string error;
    if (!load_data_file(file, d, error)) {
        c.message(error);
        return run.refuse_all(error, exit_status::usage);
    }
    if (!reading_password(c, run.password))
        return run.refuse_all("the passwords given cannot be used", exit_status::usage);
    // A fleet programmed with a plan or counting is verified with the same: each radio
    // against its own values.
    auto identities = identity_source(c, d, run.size());
    if (!identities) return run.refuse_all("the identities cannot be used", exit_status::usage);
    if (!run.distinct_devices()) return run.refuse_all("a device given twice", exit_status::usage);

    jobs::ManyJob job;
    job.verify.data = &d;
    job.identities = identities.get();
    run.run(job);
    const int status = run.finish_all();
    tell_rows_left(c, *identities);
    return status;
}

int run_program(const Context& c) {
    if (c.options.watch) return run_watch(c);
    const std::string file = c.options.files[0];
    Run run(c, jobs::JobKind::program, file);
    ProgramInputs in;
    int status = exit_status::done;
    if (const std::string refused = program_inputs(c, run.size(), [&] { return run.distinct_devices(); }, in, status);
        !refused.empty())
        return run.refuse_all(refused, status);
    run.password = in.password;
    run.choice = in.choice;

    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start);
    jobs::ManyJob job;
    job.program.data = &in.data;
    job.program.base = &base;
    job.program.backup = !c.options.no_backup;
    job.program.verify = !c.options.no_verify;
    // Every log line, result line and JSON object names the radio.
    job.program.serial_first = true;
    job.identities = in.identities.get();
    run.run(job);
    status = run.finish_all();
    tell_rows_left(c, *in.identities);
    return status;
}

}  // namespace cli
