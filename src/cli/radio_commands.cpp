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

// --password / --password-file / $KT730R_PASSWORD; false (usage) with a message.
bool reading_password(const Context& c, std::optional<std::string>& out) {
    const Options& o = c.options;
    std::string secret, error;
    if (o.password) {
        out = o.password;
        return true;
    }
    if (o.password_file) {
        if (!read_secret_file(*o.password_file, secret, error)) {
            c.message("--password-file: " + error);
            return false;
        }
    } else if (const char* env = std::getenv(std::string(password_variable).c_str()); env && *env) {
        secret = env;
    } else {
        return true;
    }
    if (std::string why = check::password_problem(secret); !why.empty()) {
        c.message(std::string(o.password_file ? *o.password_file : std::string(password_variable)) + ": " + why);
        return false;
    }
    out = secret;
    return true;
}

bool protection_choice(const Context& c, radio_link::ProtectionChoice& choice) {
    const Options& o = c.options;
    choice = {};  // clear: what the screens' "NO" to the inquiry does
    std::string secret, error;
    if (o.protect) {
        secret = *o.protect;
    } else if (o.protect_file) {
        if (!read_secret_file(*o.protect_file, secret, error)) {
            c.message("--protect-file: " + error);
            return false;
        }
        if (std::string why = check::password_problem(secret); !why.empty()) {
            c.message(*o.protect_file + ": " + why);
            return false;
        }
    } else {
        return true;
    }
    choice.action = radio_link::ProtectionChoice::Action::set;
    choice.password = secret;
    choice.message = o.message.value_or("");
    return true;
}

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

namespace {

// The text of a plan file ("-": standard input); false with the message told.
// Nothing else reads standard input: the arguments' check saw to that.
bool read_plan_text(const Context& c, const std::string& path, std::string& text) {
    std::string error;
    if (fleet::read_plan_file(path, text, error, platform::Front::command_line)) return true;
    c.message(error);
    return false;
}

// What identifies each radio of the run: a plan, counting up, or the file's own. Every
// value is checked here, before any radio is touched; nothing (usage) with the message told.
std::unique_ptr<fleet::IdentitySource> identity_source(const Context& c, const data::ProgrammingData& d,
                                                       std::size_t radios) {
    const Options& o = c.options;
    if (o.plan) {
        const std::string name = *o.plan == "-" ? std::string("standard input") : *o.plan;
        std::string text, error;
        if (!read_plan_text(c, *o.plan, text)) return nullptr;
        fleet::Plan plan;
        if (!fleet::parse_plan(text, name, d, plan, error)) {
            c.message(error);
            return nullptr;
        }
        return std::make_unique<fleet::IdentitySource>(std::move(plan), name);
    }
    fleet::Counting counting;
    if (o.unit_start) counting.unit_start = fleet::parse_unit_start(*o.unit_start);
    counting.ani_start = o.ani_start;
    auto source = std::make_unique<fleet::IdentitySource>(d, counting);
    if (std::string error; !source->check_counting(static_cast<int>(radios), error)) {
        c.message(error);
        return nullptr;
    }
    return source;
}

// Rows left over are told, so that a radio bound to a cable or serial that was not there
// is not taken for done.
void tell_rows_left(const Context& c, const fleet::IdentitySource& source) {
    const std::string told = source.rows_not_taken();
    if (!told.empty() && !c.options.json) c.result(told);
}

// The inputs of a program run, each refused before any radio is touched.
struct ProgramInputs {
    data::ProgrammingData data;
    std::optional<std::string> password;
    radio_link::ProtectionChoice choice;
    std::unique_ptr<fleet::IdentitySource> identities;
};

// Empty when the run may go on; else the reason every radio is refused with (its message
// told already), and the status.
std::string program_inputs(const Context& c, std::size_t radios, const std::function<bool()>& distinct,
                           ProgramInputs& in, int& status) {
    const std::string& file = c.options.files[0];
    std::string error;
    status = exit_status::usage;
    if (!load_data_file(file, in.data, error)) {
        c.message(error);
        return error;
    }
    if (const check::Finding f = check::find_data_fault(in.data); f.fault != check::Fault::none) {
        const std::string why = file + ": " + check::fault_line(f);
        c.message(why);
        status = exit_status::check_refused;
        return why;
    }
    if (!reading_password(c, in.password) || !protection_choice(c, in.choice))
        return "the passwords given cannot be used";
    // The message names the row, the column and the editor's rule.
    in.identities = identity_source(c, in.data, radios);
    if (!in.identities) return "the identities cannot be used";
    if (!distinct()) return "a device given twice";
    return {};
}

}  // namespace

namespace {

// The demo's bench, one script per demo cable: four radios with gaps between them, the
// first put back after it was done, the third of another model. Paced so that a person can
// follow it; quick (the tests) counts requests instead of seconds.
std::string demo_script(int demo, bool quick) {
    const std::string gap = quick ? "gap 4req\n" : "gap 2s\n";
    // Long enough after its last write for its verify and a few seconds of "take it off".
    const std::string stays = quick ? " stays=90req-after-write" : " stays=100req-after-write";
    const std::string shown = quick ? " stays=12req" : " stays=4s";
    const auto radio = [demo](int k, const std::string& keys) {
        char s[8];
        std::snprintf(s, sizeof s, "U%02X%04X", 0xD0 + demo, k);
        return "radio " + std::string(s) + keys + "\n";
    };
    return "# kt730r program --port demo --watch\n" + gap + radio(1, stays) + gap + radio(2, stays) + gap +
           radio(1, shown) + gap + radio(3, " model=other" + shown) + gap + radio(4, stays) + gap;
}
// The KT730R radios of a demo's bench: its run ends once they are done.
constexpr int demo_radios = 3;

// A test aid, not for users: KT730R_WATCH_TEST_TIMING="INTERVAL_MS,WAIT_MS,OFF_PROBES"
// shortens the probes' waits, and makes a demo's radio answer at once with a script that
// counts requests, so that the tests of the command line need not wait for a person's pace.
std::optional<jobs::ProbeTiming> test_timing() {
    const char* env = std::getenv("KT730R_WATCH_TEST_TIMING");
    if (!env || !*env) return std::nullopt;
    jobs::ProbeTiming t;
    if (std::sscanf(env, "%d,%d,%d", &t.interval_ms, &t.wait_ms, &t.off_probes) != 3 || t.interval_ms < 1 ||
        t.wait_ms < 1 || t.off_probes < 1)
        return std::nullopt;
    return t;
}

// A demo cable: the emulated radio on its script, in a directory of its own.
struct DemoBench {
    std::string dir;
    std::unique_ptr<radio_link::EmulatedRadio> radio;
    ~DemoBench() {
        radio.reset();
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

// False with error when the emulated radio cannot be started.
bool start_demo(DemoBench& bench, int demo, bool quick, std::string& error) {
    bench.dir = platform::make_temp_directory("kt730r-demo-", error);
    if (bench.dir.empty()) return false;
    const std::string script = bench.dir + "/bench.txt", memories = bench.dir + "/radios";
    std::error_code ec;
    fs::create_directories(memories, ec);
    if (platform::write_file_atomically(script, {demo_script(demo, quick)}) != platform::FileCondition::ok) {
        error = script + ": cannot write the demo's script";
        return false;
    }
    std::vector<std::string> options{"--script", script, "--memory-dir", memories};
    if (quick) options.push_back("--unpaced");
    bench.radio = std::make_unique<radio_link::EmulatedRadio>(options);
    if (!bench.radio->started()) {
        error = "cannot start the emulated radio: " + bench.radio->error();
        return false;
    }
    return true;
}

}  // namespace

// program --watch: the inputs checked as program checks them, the cables named, then the
// core's hands-free loop until a signal, the count or the plan ends it.
int run_watch(const Context& c) {
    const Options& o = c.options;
    const std::string file = o.files[0];
    const std::vector<jobs::PortName> ports = jobs::name_ports(o.ports);
    ProgramInputs in;
    int status = exit_status::done;
    const auto distinct = [&] {
        const std::string same = jobs::same_device(ports);
        if (!same.empty()) c.message(same);
        return same.empty();
    };
    // Counting is checked for the radios the run may do: its count, else one to begin with
    // (the run ends when the numbers run out).
    const std::size_t radios = o.count ? static_cast<std::size_t>(*o.count) : 1;
    if (!program_inputs(c, radios, distinct, in, status).empty()) return status;

    std::set<std::string> holding;
    if (o.skip_done && !radios_holding(c, in.data, holding)) return exit_status::usage;

    const std::optional<jobs::ProbeTiming> timing = test_timing();
    std::vector<std::unique_ptr<DemoBench>> demos;
    std::vector<std::string> names;
    jobs::WatchRun run;
    for (const jobs::PortName& p : ports) {
        names.push_back(p.name);
        if (p.demo_serial.empty()) {
            run.cables.push_back({p.name, p.name});
            continue;
        }
        auto bench = std::make_unique<DemoBench>();
        std::string error;
        if (!start_demo(*bench, static_cast<int>(demos.size()), timing.has_value(), error)) {
            c.message(p.name + ": " + error);
            return exit_status::usage;
        }
        run.cables.push_back({bench->radio->link_path(), p.name});
        demos.push_back(std::move(bench));
    }

    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start);
    run.data = &in.data;
    run.base = &base;
    run.data_file = file;
    run.records = c.records;
    run.identities = in.identities.get();
    run.backup = !o.no_backup;
    run.verify = !o.no_verify;
    run.again = o.again;
    if (o.skip_done) run.holds_file = [&holding](const std::string& serial) { return holding.count(serial) > 0; };
    run.max_failures = o.max_failures;
    run.count = o.count.value_or(0);
    // A bench of demos only ends by itself once its KT730R radios are done.
    if (!o.count && !demos.empty() && demos.size() == ports.size())
        run.count = demo_radios * static_cast<int>(demos.size());
    if (timing) run.timing = *timing;

    WatchLines front(c, names, file, WatchLines::style_of(c));
    front.password = in.password;
    front.choice = in.choice;
    if (!demos.empty() && !o.json)
        front.say(run.count == demo_radios * static_cast<int>(demos.size()) && !o.count
                      ? "demo: an emulated bench of four radios; the run ends once its three KT730R radios are done "
                        "(Ctrl-C ends it sooner)"
                      : "demo: an emulated bench of four radios; Ctrl-C ends the run");

    // The first signal finishes (no new radio), the second interrupts the radios on.
    jobs::WatchStop stop;
    std::atomic<bool> over{false};
    std::thread signals([&] {
        while (!over.load()) {
            const int asked = platform::stop_requests();
            if (asked >= 2) stop.interrupt();
            else if (asked == 1) stop.finish();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const jobs::WatchSummary summary = jobs::watch(run, front, stop);
    over.store(true);
    signals.join();
    if (!summary.error.empty()) {
        front.end(summary);
        c.message(summary.error);
        return summary.exit_status;
    }
    front.end(summary);
    if (summary.every_cable_stopped) c.message("every cable stopped after --max-failures failed radios in a row");
    tell_rows_left(c, *in.identities);
    return summary.exit_status;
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
