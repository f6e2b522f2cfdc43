// Hands-free soak: swaps of scripted unpaced radios over eight cables through the core's
// jobs::watch, with counted identities. Of the swaps some 5 % are radios pulled mid-write
// (put back after the next gap, before the link has given up on them), 5 % pulled mid-write
// with another radio put on in their place after that gap, 5 % another model, 5 % radios
// put back after they were done, 5 % radios left on for a while after done. Then checks
// every claim against what the radios' side holds: their request logs (which visit wrote
// what) and their memories (DIR/SERIAL.bin), and the programming log read back:
//   no radio written again once done; no identity given to two radios; no pulled or
//   swapped radio logged as programmed (a swapped one names the other radio); every log
//   line as its radio's wire and memory say.
// Descriptors (/proc/self/fd) and VmRSS are sampled through the run; at the end the CPU of
// eight cables waiting for 10 s (getrusage), with the probe timing of the run and the
// default one.
//
//   build/bench/bench_soak_watch [swaps] [seed]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "bench_data.hpp"
#include "files/fresh_start.hpp"
#include "fleet/identities.hpp"
#include "jobs/watch.hpp"
#include "radio_link/image_apply.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/passes.hpp"
#include "records/log_reader.hpp"
#include "records/records.hpp"
#include "watch_bench.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int cables = 8;

int open_descriptors() {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) (void)e, ++n;
    return n;
}

long vm_rss_kib() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    return -1;
}

double cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

enum class Kind { normal, pulled, back_after_pull, swapped, swapped_in, other_model, done_then_back, back_after_done, left_on };
const char* name(Kind k) {
    switch (k) {
    case Kind::normal: return "normal";
    case Kind::pulled: return "pulled mid-write";
    case Kind::back_after_pull: return "back after pulled";
    case Kind::swapped: return "swapped mid-write";
    case Kind::swapped_in: return "put on in its place";
    case Kind::other_model: return "another model";
    case Kind::done_then_back: return "done, put back later";
    case Kind::back_after_done: return "put back after done";
    case Kind::left_on: return "left on after done";
    }
    return "";
}

struct Planned {
    std::string serial;
    Kind kind;
};

// The requests of one Program with backup and verify: where its writes begin and end.
struct Shape {
    int first_write = -1, last_write = -1, total = 0, writes = 0;
    int first_block = -1;  // the first block write, after the protection area's bytes
};

Shape calibrate(const data::ProgrammingData& d, const data::ProgrammingData& base, const std::string& dir) {
    const std::string log = dir + "/calibration.log";
    {
        radio_link::EmulatedRadio radio({"--unpaced", "--quiet", "--log", log}, KT_RADIO_BIN);
        platform::SerialPort port;
        if (!radio.started() || !port.open(radio.link_path())) return {};
        radio_link::Link link(std::move(port));
        jobs::ProgramJob job;
        job.data = &d;
        job.base = &base;
        job.port = radio.link_path();
        job.records = dir + "/calibration";
        job.backup = true;
        job.verify = true;
        job.log = false;
        jobs::JobFront front;
        if (jobs::program(link, job, front).verified != jobs::Verified::yes) return {};
    }
    std::ifstream in(log);
    Shape s;
    for (std::string text; std::getline(in, text);) {
        watch_bench::Request r;
        if (!watch_bench::parse_request({0, text}, r)) continue;
        if (r.write()) {
            if (s.first_write < 0) s.first_write = s.total;
            if (s.first_block < 0 && r.command == "13") s.first_block = s.total;
            s.last_write = s.total;
            ++s.writes;
        }
        ++s.total;
    }
    return s;
}

class Counter : public jobs::WatchFront {
public:
    void radio_result(int, const std::string&, const jobs::Result& r) override {
        std::lock_guard lock(mutex);
        ++results;
        if (r.identity) identities[r.serial] = *r.identity;
    }
    std::mutex mutex;
    int results = 0;
    std::map<std::string, fleet::Identity> identities;
};

// The 16 bytes at address of a memory file, as a block read gives them.
std::string block_of(const std::string& memory, std::size_t address) {
    if (address >= memory.size()) return {};
    const std::size_t n = std::min<std::size_t>(16, memory.size() - address);
    return radio_link::image::hex_text(reinterpret_cast<const uint8_t*>(memory.data()) + address, n);
}

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Sample {
    double t;
    int fds;
    long rss;
};

}  // namespace

int main(int argc, char** argv) {
    const int swaps = argc > 1 ? std::max(cables, std::atoi(argv[1])) : 1000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 730u;
    std::mt19937 rng(seed);
    const fs::path work = fs::temp_directory_path() / ("kt-soak-watch-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);

    data::ProgrammingData d = bench_data::ltr_systems(10);
    radio_link::image::prepare_program_data(d);
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start, work.string());
    const Shape shape = calibrate(d, base, work.string());
    if (shape.writes == 0) {
        std::fprintf(stderr, "the calibration Program did not end verified\n");
        return 1;
    }
    const int after_write = shape.total - 1 - shape.last_write;
    // Six requests of the two probes come first on a radio put on.
    const int pull_at = 6 + (shape.first_block + shape.last_write) / 2;

    // The scripts: each line one swap.
    std::vector<std::vector<Planned>> plan(cables);
    {
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<int> next(cables, 1);
        int total = 0;
        for (int k = 0; total < swaps; k = (k + 1) % cables) {
            char serial[32];
            std::snprintf(serial, sizeof serial, "U%02X%04X", (k + 1) & 0xFF, next[k]++ & 0xFFFF);
            const int p = percent(rng);
            const bool two = swaps - total >= 2;
            if (p < 5 && two) {
                plan[k].push_back({serial, Kind::pulled});
                plan[k].push_back({serial, Kind::back_after_pull});
                total += 2;
            } else if (p < 10 && two) {
                // Another radio put on in the pulled one's place, within the link's wait.
                char in_place[32];
                std::snprintf(in_place, sizeof in_place, "U%02X%04X", (k + 1) & 0xFF, next[k]++ & 0xFFFF);
                plan[k].push_back({serial, Kind::swapped});
                plan[k].push_back({in_place, Kind::swapped_in});
                total += 2;
            } else if (p < 15) {
                plan[k].push_back({serial, Kind::other_model});
                ++total;
            } else if (p < 20 && two) {
                plan[k].push_back({serial, Kind::done_then_back});
                plan[k].push_back({serial, Kind::back_after_done});
                total += 2;
            } else if (p < 25) {
                plan[k].push_back({serial, Kind::left_on});
                ++total;
            } else {
                plan[k].push_back({serial, Kind::normal});
                ++total;
            }
        }
    }

    // The gap is longer than the run needs to see a radio taken off (three probes unheard).
    const jobs::ProbeTiming fast{50, 60, 3};
    const char* gap = "gap 800ms\n";
    std::vector<std::unique_ptr<radio_link::EmulatedRadio>> radios;
    jobs::WatchRun run;
    run.data = &d;
    run.base = &base;
    run.data_file = "ten.dat";
    run.records = work / "records";
    run.timing = fast;
    run.max_failures = 0;
    fleet::IdentitySource counting(d, fleet::Counting{std::nullopt, std::string("10001")});
    run.identities = &counting;
    for (int k = 0; k < cables; ++k) {
        const fs::path script = work / ("script" + std::to_string(k)), memories = work / ("memories" + std::to_string(k));
        fs::create_directories(memories);
        std::ofstream out(script);
        out << gap;
        for (const Planned& p : plan[k]) {
            out << "radio " << p.serial;
            switch (p.kind) {
            case Kind::pulled:
            case Kind::swapped: out << " pull-after=" << pull_at << "req"; break;
            case Kind::other_model: out << " model=other stays=20req"; break;
            case Kind::back_after_done: out << " stays=30req"; break;
            case Kind::left_on: out << " stays=" << after_write + 60 << "req-after-write"; break;
            default: out << " stays=" << after_write << "req-after-write"; break;
            }
            // A radio pulled comes back after the same gap, within the link's wait for it.
            out << "\n" << gap;
        }
        out.close();
        radios.push_back(std::make_unique<radio_link::EmulatedRadio>(
            std::vector<std::string>{"--script", script.string(), "--memory-dir", memories.string(), "--log",
                                     (work / ("wire" + std::to_string(k) + ".log")).string(), "--unpaced", "--quiet"},
            KT_RADIO_BIN));
        if (!radios.back()->started()) {
            std::fprintf(stderr, "the emulated radio did not start: %s\n", radios.back()->error().c_str());
            return 2;
        }
        run.cables.push_back({radios.back()->link_path(), ""});
    }
    const auto every_script_ended = [&] {
        for (int k = 0; k < cables; ++k) {
            const std::string text = file_text(work / ("wire" + std::to_string(k) + ".log"));
            if (text.find("-- the cable stays empty") == std::string::npos) return false;
        }
        return true;
    };

    // Descriptors and memory, every two seconds while the run goes on.
    std::vector<Sample> samples;
    std::atomic<bool> sampling{true};
    const auto t0 = watch_bench::Steady::now();
    std::thread sampler([&] {
        while (sampling) {
            samples.push_back({watch_bench::seconds_since(t0), open_descriptors(), vm_rss_kib()});
            for (int i = 0; i < 20 && sampling; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    Counter front;
    jobs::WatchStop stop;
    bool timed_out = false;
    double idle_fast = 0, idle_default = 0;
    {
        std::thread t([&] { jobs::watch(run, front, stop); });
        const auto deadline = t0 + std::chrono::seconds(swaps / cables * 5 + 120);
        while (!every_script_ended()) {
            if (watch_bench::Steady::now() > deadline) {
                timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        // Eight cables waiting, probed as in the run.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double c0 = cpu_seconds();
        const auto i0 = watch_bench::Steady::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        idle_fast = 100 * (cpu_seconds() - c0) / watch_bench::seconds_since(i0);
        stop.finish();
        t.join();
    }
    {
        // The same cables waiting with the probe timing a run has unless told otherwise.
        jobs::WatchRun idle = run;
        idle.timing = jobs::ProbeTiming{};
        Counter quiet;
        jobs::WatchStop idle_stop;
        std::thread t([&] { jobs::watch(idle, quiet, idle_stop); });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double c0 = cpu_seconds();
        const auto i0 = watch_bench::Steady::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        idle_default = 100 * (cpu_seconds() - c0) / watch_bench::seconds_since(i0);
        idle_stop.finish();
        t.join();
    }
    sampling = false;
    sampler.join();
    samples.push_back({watch_bench::seconds_since(t0), open_descriptors(), vm_rss_kib()});
    for (auto& r : radios) r->stop();  // their memories saved

    // What the radios' side says of each visit.
    struct Seen {
        Planned planned;
        int cable;
        int writes = 0;
        bool other = false;
    };
    std::map<std::string, std::vector<Seen>> by_serial;
    std::vector<Seen> others;
    int visits = 0, unplanned = 0;
    for (int k = 0; k < cables; ++k) {
        const auto vs = watch_bench::visits([&] {
            std::vector<watch_bench::Line> lines;
            std::ifstream in(work / ("wire" + std::to_string(k) + ".log"));
            for (std::string text; std::getline(in, text);) lines.push_back({0, text});
            return lines;
        }());
        for (std::size_t i = 0; i < vs.size(); ++i) {
            ++visits;
            if (i >= plan[k].size() || vs[i].serial != plan[k][i].serial) {
                ++unplanned;
                continue;
            }
            Seen s{plan[k][i], k};
            for (const auto& r : vs[i].requests) s.writes += r.write();
            if (s.planned.kind == Kind::other_model) others.push_back(s);
            else by_serial[s.planned.serial].push_back(s);
        }
    }

    records::LogRead log;
    std::string error;
    if (!records::read_log(run.records / records::log_file_name, log, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::map<std::string, std::vector<const records::LoggedProgram*>> lines_of;
    int other_lines = 0;
    for (const auto& l : log.lines) {
        if (l.reason.find("another model") != std::string::npos) ++other_lines;
        else lines_of[l.serial].push_back(&l);
    }

    int written_twice = 0, identity_twice = 0, pulled_as_programmed = 0, unlike = 0, unmatched = 0;
    std::map<std::string, std::set<std::string>> serials_of_identity;
    std::map<std::string, int> by_kind;
    for (const auto& [serial, seen] : by_serial) {
        const auto& lines = lines_of[serial];
        // One line for each visit the run took up; a radio left on has one for its time on.
        if (lines.size() != seen.size()) {
            ++unmatched;
            std::fprintf(stderr, "%s: %zu visits (%s first), %zu log lines:", serial.c_str(), seen.size(),
                         name(seen[0].planned.kind), lines.size());
            for (const auto* l : lines) std::fprintf(stderr, " [%s %s %s]", l->outcome.c_str(), l->verified.c_str(), l->reason.c_str());
            std::fprintf(stderr, "\n");
            continue;
        }
        bool done = false;
        const std::string memory = file_text(work / ("memories" + std::to_string(seen[0].cable)) / (serial + ".bin"));
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const Seen& s = seen[i];
            const records::LoggedProgram& l = *lines[i];
            ++by_kind[name(s.planned.kind)];
            if (done && s.writes > 0) {
                ++written_twice;
                std::fprintf(stderr, "%s: written again after it was done\n", serial.c_str());
            }
            if (!l.identity.empty()) serials_of_identity[l.identity].insert(serial);
            const bool programmed = l.outcome == "programmed";
            if ((s.planned.kind == Kind::pulled || s.planned.kind == Kind::swapped) && programmed) {
                ++pulled_as_programmed;
                std::fprintf(stderr, "%s: pulled mid-write, logged %s\n", serial.c_str(), l.outcome.c_str());
            }
            // The line as its radio's wire and memory say.
            bool alike = true;
            if (programmed && l.verified == "yes") {
                const auto id = front.identities.find(serial);
                const data::ProgrammingData with =
                    id == front.identities.end() ? d : fleet::with_identity(d, id->second);
                alike = s.writes == shape.writes && l.identity == (id == front.identities.end() ? "" : fleet::describe(id->second)) &&
                        l.frames_sha256 == records::frames_digest(radio_link::program_sent_frames(with));
                // The radio holds it only when it was the last to be written.
                for (const auto& frame : radio_link::image::program_frames(with))
                    alike = alike && block_of(memory, frame.address) == frame.digits;
                done = true;
            } else if (l.outcome == "refused") {
                alike = s.writes == 0 && l.frames_sha256.empty();
            } else {
                alike = s.writes < shape.writes && l.verified != "yes";
            }
            if (s.planned.kind == Kind::swapped && !l.reason.starts_with("another radio answered (U")) alike = false;
            if (!alike) {
                ++unlike;
                std::fprintf(stderr, "%s visit %zu (%s): log line %zu unlike its radio (%s, %s, %d writes)\n",
                             serial.c_str(), i + 1, name(s.planned.kind), l.line, l.outcome.c_str(), l.verified.c_str(),
                             s.writes);
            }
        }
    }
    for (const auto& [identity, serials] : serials_of_identity) identity_twice += serials.size() > 1;
    for (const Seen& s : others) {
        ++by_kind[name(s.planned.kind)];
        if (s.writes > 0) ++unlike;
    }
    if (other_lines != static_cast<int>(others.size())) ++unmatched;

    const std::size_t settled = samples.size() / 4;  // after the first quarter
    int fd_settled = samples[settled].fds, fd_max = 0;
    long rss_settled = samples[settled].rss, rss_max = 0;
    for (std::size_t i = settled; i < samples.size(); ++i) {
        fd_max = std::max(fd_max, samples[i].fds);
        rss_max = std::max(rss_max, samples[i].rss);
    }
    const Sample& last = samples.back();

    std::printf("%d swaps (seed %u) over %d unpaced cables, probes every %d ms, %d log lines, %d visits seen%s\n",
                swaps, seed, cables, fast.interval_ms, static_cast<int>(log.lines.size()), visits,
                timed_out ? " (the run STALLED and was cut off)" : "");
    for (const auto& [kind, n] : by_kind) std::printf("  %-22s %d\n", kind.c_str(), n);
    std::printf("radios written again once done:         %d\n", written_twice);
    std::printf("identities given to two radios:         %d\n", identity_twice);
    std::printf("pulled radios logged as programmed:     %d (swapped ones too)\n", pulled_as_programmed);
    std::printf("log lines unlike their radio:           %d\n", unlike);
    std::printf("radios whose lines and visits differ:   %d (visits not in the plan: %d)\n", unmatched, unplanned);
    std::printf("descriptors: %d at %.0f s, %d at most after, %d at the end (%zu samples)\n", fd_settled,
                samples[settled].t, fd_max, last.fds, samples.size());
    std::printf("VmRSS: %ld KiB at %.0f s, %ld KiB at most after, %ld KiB at the end\n", rss_settled,
                samples[settled].t, rss_max, last.rss);
    std::printf("idle CPU, %d cables waiting 10 s: %.2f %% of one core at %d ms probes, %.2f %% at the default %d ms "
                "(bound 1 %%)\n",
                cables, idle_fast, fast.interval_ms, idle_default, jobs::ProbeTiming{}.interval_ms);
    std::error_code ec;
    if (!std::getenv("KT_SOAK_KEEP")) fs::remove_all(work, ec);
    const bool flat = last.fds <= fd_settled && rss_max - rss_settled < 4096;
    const bool ok = !timed_out && written_twice == 0 && identity_twice == 0 && pulled_as_programmed == 0 &&
                    unlike == 0 && unmatched == 0 && unplanned == 0 && flat && idle_default < 1.0;
    std::printf("%s\n", ok ? "every claim held" : "a claim FAILED");
    return ok ? 0 : 1;
}
