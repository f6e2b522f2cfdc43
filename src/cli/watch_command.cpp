// program --watch: the command line's front of the core's hands-free loop, and the demo
// bench that --port demo runs it on.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "cli/program_inputs.hpp"
#include "cli/radios.hpp"
#include "cli/watch_front.hpp"
#include "files/fresh_start.hpp"
#include "jobs/on_many_links.hpp"
#include "jobs/watch.hpp"
#include "platform/directory.hpp"
#include "platform/stop_request.hpp"
#include "platform/whole_file.hpp"
#include "radio_link/emulated_radio.hpp"

namespace cli {

namespace fs = std::filesystem;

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
    std::vector<std::string> options{"--script", script};
#ifndef _WIN32
    // The radio in the program (Windows) keeps its radios' memories itself.
    options.insert(options.end(), {"--memory-dir", memories});
#endif
    if (quick) options.push_back("--unpaced");
    bench.radio = std::make_unique<radio_link::EmulatedRadio>(options);
    if (!bench.radio->started()) {
        error = "cannot start the emulated radio: " + bench.radio->error();
        return false;
    }
    return true;
}

}  // namespace

namespace {

// The cables of the run, each a device or a demo bench started for it; false (usage) with
// the message told when a demo cannot start.
bool name_cables(const Context& c, const std::vector<jobs::PortName>& ports, bool quick, jobs::WatchRun& run,
                 std::vector<std::unique_ptr<DemoBench>>& demos, std::vector<std::string>& names) {
    for (const jobs::PortName& p : ports) {
        names.push_back(p.name);
        if (p.demo_serial.empty()) {
            run.cables.push_back({p.name, p.name});
            continue;
        }
        auto bench = std::make_unique<DemoBench>();
        std::string error;
        if (!start_demo(*bench, static_cast<int>(demos.size()), quick, error)) {
            c.message(p.name + ": " + error);
            return false;
        }
        run.cables.push_back({bench->radio->link_path(), p.name});
        demos.push_back(std::move(bench));
    }
    return true;
}

// The options' part of the run.
void take_options(const Options& o, const ProgramInputs& in, const std::set<std::string>& holding, jobs::WatchRun& run) {
    run.identities = in.identities.get();
    run.backup = !o.no_backup;
    run.verify = !o.no_verify;
    run.again = o.again;
    if (o.skip_done) run.holds_file = [&holding](const std::string& serial) { return holding.count(serial) > 0; };
    run.max_failures = o.max_failures;
    run.count = o.count.value_or(0);
}

// The core's loop, with the first signal finishing (no new radio) and the second
// interrupting the radios on.
jobs::WatchSummary watch_until_stopped(const jobs::WatchRun& run, WatchLines& front) {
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
    return summary;
}

}  // namespace

// The inputs checked as program checks them, the cables named, then the core's hands-free
// loop until a signal, the count or the plan ends it.
int run_watch(const Context& c) {
    const Options& o = c.options;
    const std::string file = o.files[0];
    const std::vector<jobs::PortName> ports = jobs::name_ports(o.ports);
    // A path that is no serial device is a mistake of the command: told before any banner
    // or board, and before a demo's bench is started.
    for (const jobs::PortName& p : ports) {
        if (!p.demo_serial.empty()) continue;
        if (const std::string why = jobs::not_serial(p.name); !why.empty()) {
            c.message(why);
            return exit_status::usage;
        }
    }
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
    if (!name_cables(c, ports, timing.has_value(), run, demos, names)) return exit_status::usage;
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start);
    run.data = &in.data;
    run.base = &base;
    run.data_file = file;
    run.records = c.records;
    take_options(o, in, holding, run);
    // A bench of demos only ends by itself once its KT730R radios are done.
    const bool demo_ends = !o.count && !demos.empty() && demos.size() == ports.size();
    if (demo_ends) run.count = demo_radios * static_cast<int>(demos.size());
    if (timing) run.timing = *timing;

    WatchLines front(c, names, file, WatchLines::style_of(c));
    front.password = in.password;
    front.choice = in.choice;
    if (!demos.empty() && !o.json)
        front.say(demo_ends ? "demo: an emulated bench of four radios; the run ends once its three KT730R radios are done "
                              "(Ctrl-C ends it sooner)"
                            : "demo: an emulated bench of four radios; Ctrl-C ends the run");
    const jobs::WatchSummary summary = watch_until_stopped(run, front);
    front.end(summary);
    if (!summary.error.empty()) {
        c.message(summary.error);
        return summary.exit_status;
    }
    if (summary.every_cable_stopped) c.message("every cable stopped after --max-failures failed radios in a row");
    tell_rows_left(c, *in.identities);
    return summary.exit_status;
}

}  // namespace cli
