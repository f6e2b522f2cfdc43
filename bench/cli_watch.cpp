// Hands-free programming of ten LTR systems (backup and verify on) against paced emulated
// radios: each cable's script puts a radio on, takes it off as soon as its verify is read,
// and puts the next one on after the gap. Every figure comes from the radio's side of the
// wire, its log read through a FIFO as it is written: the put-on, each request (its echo and
// its answer counted in characters at 9600 baud), the taking off and the gap.
//
//   build/bench/bench_cli_watch [--radios N] [--cables 1,8,16] [--gap SECONDS] [--core]
//
// It drives the binary, kt730r program FILE --watch --json --port ...; --core runs the core's
// jobs::watch in this process instead (and adds the time the run took to see a radio off).
//
// Per cable: radios per hour against the ideal 3600 / (wire time + swap time), the tool's
// own overhead per radio (cycle - wire - swap) in its parts, and the time from a radio's
// put-on to its first answered probe. The bounds: 0.95 of the ideal, the put-on noticed
// within 0.5 s at p95, each count of cables within 5 % of one cable's figure.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <sstream>
#include <thread>

#include "bench_data.hpp"
#include "files/file_format.hpp"
#include "files/fresh_start.hpp"
#include "jobs/watch.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/memory_image.hpp"
#include "watch_bench.hpp"

namespace {

namespace fs = std::filesystem;
using watch_bench::Steady;

constexpr double char_s = 10.0 / 9600.0;

struct Options {
    int radios = 10;
    std::vector<int> cables{1, 8, 16};
    double gap_s = 5;
    bool core = false;  // jobs::watch in this process instead of the kt730r binary
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i], v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--core") {
            o.core = true;
            --i;
        } else if (v.empty()) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            std::exit(2);
        } else if (a == "--radios") o.radios = std::max(1, std::atoi(v.c_str()));
        else if (a == "--gap") o.gap_s = std::atof(v.c_str());
        else if (a == "--cables") {
            o.cables.clear();
            std::stringstream in(v);
            for (std::string n; std::getline(in, n, ',');) o.cables.push_back(std::max(1, std::atoi(n.c_str())));
        } else {
            std::fprintf(stderr, "usage: bench_cli_watch [--radios N] [--cables 1,8,16] [--gap SECONDS] [--core]\n");
            std::exit(2);
        }
    }
    return o;
}

struct Stamp {
    double t;
    jobs::CableState state;
};

// The cables' events as they come, stamped on the logs' clock.
class StampingFront : public jobs::WatchFront {
public:
    StampingFront(Steady::time_point t0, int cables) : t0_(t0), events(cables) {}
    void cable(const jobs::CableEvent& e) override {
        std::lock_guard lock(mutex);
        events[e.cable].push_back({watch_bench::seconds_since(t0_), e.state});
    }
    void radio_result(int, const std::string&, const jobs::Result& r) override {
        std::lock_guard lock(mutex);
        (r.outcome == jobs::Outcome::programmed && r.verified == jobs::Verified::yes ? done : failed)++;
    }
    Steady::time_point t0_;
    std::mutex mutex;
    std::vector<std::vector<Stamp>> events;
    int done = 0, failed = 0;
};

// The requests one radio's Program with backup and verify makes after its last write: its
// script takes it off the moment the last of them is answered.
int requests_after_last_write(const data::ProgrammingData& d, const data::ProgrammingData& base,
                              const std::string& dir) {
    const std::string log = dir + "/calibration.log";
    {
        radio_link::EmulatedRadio radio({"--unpaced", "--quiet", "--log", log}, KT_RADIO_BIN);
        platform::SerialPort port;
        if (!radio.started() || !port.open(radio.link_path())) return -1;
        radio_link::Link link(std::move(port));
        jobs::ProgramJob job;
        job.data = &d;
        job.base = &base;
        job.port = radio.link_path();
        job.backup = true;
        job.verify = true;
        job.records = dir + "/calibration";
        job.log = false;
        jobs::JobFront front;
        if (jobs::program(link, job, front).verified != jobs::Verified::yes) return -1;
    }
    std::ifstream in(log);
    int after = 0;
    for (std::string text; std::getline(in, text);) {
        watch_bench::Request r;
        if (!watch_bench::parse_request({0, text}, r)) continue;
        after = r.write() ? 0 : after + 1;
    }
    return after;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}
double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

struct Figures {
    int cables = 0, visits = 0, done = 0, failed = 0;
    double rate = 0, ideal = 0;  // radios per hour per cable, the mean over the cables
    double worst_ratio = 1e9;    // of a cable's rate to its ideal
    double wire = 0, swap = 0, cycle = 0;
    double wait_probe = 0, probes = 0, job_idle = 0, removal = 0;  // the overhead's parts, s
    double noticed_p50 = 0, noticed_p95 = 0, noticed_max = 0;
    double cpu_percent = 0;  // of the programmer (this process but the FIFO reader), of one core
    bool timed_out = false;
};

double cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Figures run_cables(const Options& o, int cables, int after_write, const data::ProgrammingData& d,
                   const data::ProgrammingData& base) {
    const std::string dir = fs::temp_directory_path() / ("kt-watch-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Figures f;
    f.cables = cables;
    std::vector<std::unique_ptr<radio_link::EmulatedRadio>> radios;
    {
        watch_bench::StampedLogs logs(dir, cables);
        jobs::WatchRun run;
        run.data = &d;
        run.base = &base;
        run.data_file = "ten.dat";
        run.records = dir + "/records";
        char gap[32];
        std::snprintf(gap, sizeof gap, "gap %dms\n", static_cast<int>(o.gap_s * 1000));
        for (int k = 0; k < cables; ++k) {
            const std::string script = dir + "/script" + std::to_string(k), memories = dir + "/memories" + std::to_string(k);
            fs::create_directories(memories);
            std::ofstream out(script);
            out << gap;
            for (int i = 1; i <= o.radios; ++i) {
                char serial[32];
                std::snprintf(serial, sizeof serial, "U%02X%04X", (k + 1) & 0xFF, i & 0xFFFF);
                out << "radio " << serial << " stays=" << after_write << "req-after-write\n" << gap;
            }
            out.close();
            radios.push_back(std::make_unique<radio_link::EmulatedRadio>(
                std::vector<std::string>{"--script", script, "--memory-dir", memories, "--log", logs.path(k), "--quiet"},
                KT_RADIO_BIN));
            if (!radios.back()->started()) {
                std::fprintf(stderr, "the emulated radio did not start: %s\n", radios.back()->error().c_str());
                std::exit(1);
            }
            run.cables.push_back({radios.back()->link_path(), ""});
        }
        StampingFront front(logs.t0(), cables);
        jobs::WatchStop stop;
        const double cpu0 = cpu_seconds();
        const auto began = Steady::now();
        std::thread t;
        pid_t child = -1;
        int out = -1;
        if (o.core) {
            t = std::thread([&] { jobs::watch(run, front, stop); });
        } else {
            // kt730r program FILE --watch --json: one object a radio on stdout, counted here.
            const std::string file = dir + "/ten.dat";
            if (files::write_data_file(file, bench_data::ltr_systems(10)) != platform::FileCondition::ok) std::exit(1);
            std::vector<std::string> args{KT_PROGRAM_BIN, "program", file, "--watch", "--json", "--records", dir + "/records"};
            for (const auto& c : run.cables) args.insert(args.end(), {"--port", c.port});
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) std::exit(1);
            child = ::fork();
            if (child == 0) {
                ::dup2(fds[1], 1);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 2);
                std::vector<char*> argv;
                for (auto& a : args) argv.push_back(a.data());
                argv.push_back(nullptr);
                ::execv(KT_PROGRAM_BIN, argv.data());
                _exit(127);
            }
            ::close(fds[1]);
            out = fds[0];
            t = std::thread([&front, out] {
                std::string part;
                char buf[4096];
                for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;) {
                    part.append(buf, static_cast<std::size_t>(n));
                    for (std::size_t nl; (nl = part.find('\n')) != std::string::npos; part.erase(0, nl + 1)) {
                        const std::string line = part.substr(0, nl);
                        const bool done = line.find("\"outcome\":\"programmed\"") != std::string::npos &&
                                          line.find("\"verified\":\"yes\"") != std::string::npos;
                        std::lock_guard lock(front.mutex);
                        (done ? front.done : front.failed)++;
                    }
                }
            });
        }
        // Each radio some 15 s of wire and gap at the most; a run that stalls is cut off.
        const auto deadline = began + std::chrono::seconds(static_cast<int>(o.radios * (o.gap_s + 30) + 60));
        while (!logs.every_cable_has("-- the cable stays empty")) {
            if (Steady::now() > deadline) {
                f.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        double cpu = 0;
        if (o.core) {
            stop.finish();
            t.join();
            cpu = cpu_seconds() - cpu0;
        } else {
            // The first Ctrl-C: no new radio, and every cable is empty by now.
            ::kill(child, SIGINT);
            int status = 0;
            rusage u{};
            ::wait4(child, &status, 0, &u);
            t.join();
            ::close(out);
            cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                  static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                std::printf("        kt730r program --watch ended with %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        f.cpu_percent = 100 * cpu / watch_bench::seconds_since(began);
        for (auto& r : radios) r->stop();
        f.done = front.done;
        f.failed = front.failed;

        std::vector<double> rates, ideals, wires, swaps, cycles, waits, probes, idles, removals, noticed;
        for (int k = 0; k < cables; ++k) {
            const auto vs = watch_bench::visits(logs.lines(k));
            const auto& events = front.events[k];
            double cable_cycle = 0, cable_wire = 0, cable_swap = 0;
            int n = 0;
            for (const auto& v : vs) {
                if (v.off < 0 || v.next < 0 || v.requests.empty()) continue;
                ++f.visits;
                // The run's own word that the radio is off: the core's events only.
                double waiting = -1;
                for (const auto& e : events)
                    if (waiting < 0 && e.state == jobs::CableState::waiting && e.t > v.off) waiting = e.t;
                // The job begins with the first request that is none of a probe's three (the two
                // identity bytes and the serial number's block).
                double wire = 0, job_start = -1;
                for (const auto& r : v.requests) {
                    const bool probe = (r.command == "12" && (r.address == "001F" || r.address == "0028")) ||
                                       (r.command == "14" && r.address == "0030");
                    if (job_start < 0 && probe) continue;
                    if (job_start < 0) job_start = r.t - r.echo * char_s;
                    wire += (r.echo + r.reply) * char_s;
                }
                const auto& first = v.requests.front();
                const double first_start = first.t - first.echo * char_s;
                noticed.push_back(first.t + first.reply * char_s - v.on);
                waits.push_back(first_start - v.on);
                if (job_start >= 0) {
                    probes.push_back(job_start - first_start);
                    idles.push_back(v.off - job_start - wire);
                }
                if (waiting >= 0) removals.push_back(waiting - v.off);
                const double cycle = v.next - v.on, swap = v.next - v.off;
                wires.push_back(wire);
                swaps.push_back(swap);
                cycles.push_back(cycle);
                cable_cycle += cycle;
                cable_wire += wire;
                cable_swap += swap;
                ++n;
            }
            if (n == 0) continue;
            const double rate = 3600.0 * n / cable_cycle, ideal = 3600.0 / ((cable_wire + cable_swap) / n);
            rates.push_back(rate);
            ideals.push_back(ideal);
            f.worst_ratio = std::min(f.worst_ratio, rate / ideal);
        }
        f.rate = mean(rates);
        f.ideal = mean(ideals);
        f.wire = mean(wires);
        f.swap = mean(swaps);
        f.cycle = mean(cycles);
        f.wait_probe = mean(waits);
        f.probes = mean(probes);
        f.job_idle = mean(idles);
        f.removal = removals.empty() ? -1 : mean(removals);
        f.noticed_p50 = percentile(noticed, 0.5);
        f.noticed_p95 = percentile(noticed, 0.95);
        f.noticed_max = percentile(noticed, 1.0);
    }
    radios.clear();
    fs::remove_all(dir);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    const std::string dir = fs::temp_directory_path() / ("kt-watch-cal-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    data::ProgrammingData d = bench_data::ltr_systems(10);
    radio_link::image::prepare_program_data(d);
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start, dir);
    const int after_write = requests_after_last_write(d, base, dir);
    fs::remove_all(dir);
    if (after_write < 0) {
        std::fprintf(stderr, "the calibration Program did not end verified\n");
        return 1;
    }

    std::printf("hands-free (%s), 10 LTR systems, backup + program + verify, paced at 9600 baud\n",
                o.core ? "the core's jobs::watch" : "kt730r program --watch --json");
    std::printf("%d radios a cable, each taken off after its verify (%d requests after its last write), %.1f s gap\n",
                o.radios, after_write, o.gap_s);
    std::printf("%7s %6s %9s %9s %7s %7s %7s %7s | %7s %7s %7s %7s %7s | %8s %8s | %6s\n", "cables", "radios",
                "rate/h", "ideal/h", "ratio", "wire s", "swap s", "cycle", "over s", "wait", "probes", "idle",
                "removal", "seen p95", "seen max", "CPU %");
    bool ok = true;
    std::vector<Figures> all;
    for (int c : o.cables) {
        const Figures f = run_cables(o, c, after_write, d, base);
        all.push_back(f);
        const double overhead = f.cycle - f.wire - f.swap;
        std::printf("%7d %6d %9.1f %9.1f %7.3f %7.3f %7.3f %7.3f | %7.3f %7.3f %7.3f %7.3f %7.3f | %8.3f %8.3f | %6.1f\n",
                    f.cables, f.visits, f.rate, f.ideal, f.worst_ratio, f.wire, f.swap, f.cycle, overhead, f.wait_probe,
                    f.probes, f.job_idle, f.removal, f.noticed_p95, f.noticed_max, f.cpu_percent);
        if (f.timed_out) std::printf("        the run of %d cables stalled and was cut off\n", c);
        if (f.done != f.cables * o.radios || f.failed != 0)
            std::printf("        %d radios done, %d not (of %d)\n", f.done, f.failed, f.cables * o.radios);
        ok = ok && !f.timed_out && f.done == f.cables * o.radios && f.failed == 0 && f.worst_ratio >= 0.95 &&
             f.noticed_p95 <= 0.5;
    }
    std::printf("ratio: the worst cable's radios per hour over its ideal 3600 / (wire + swap) (bound 0.95)\n");
    std::printf("over: cycle - wire - swap; its parts: the wait for the next probe after the put-on, the two probes,\n"
                "      the line idle during the job; removal (till 'waiting', inside the gap; --core only, else -1)\n"
                "      is not in the cycle. CPU: of the programmer\n");
    std::printf("seen: from the put-on to the first answered probe (bound 0.5 s at p95)\n");
    for (std::size_t i = 1; i < all.size(); ++i) {
        const double against = all[i].rate / all[0].rate;
        std::printf("%d cables over %d: %.3f of the per-cable figure (bound within 5 %%)\n", all[i].cables,
                    all[0].cables, against);
        ok = ok && against >= 0.95 && against <= 1.05;
    }
    std::printf("%s\n", ok ? "every bound held" : "a bound MISSED");
    return ok ? 0 : 1;
}
