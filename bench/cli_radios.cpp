// kt730r radios over a programming log of 100,000 lines (300 radios, a third of them
// programmed as a fleet with their own ANI code and unit number), process start
// included: the median and the slowest of a number of runs, in milliseconds. The table,
// the JSON, and the table with --file (each radio's frames worked out again).
//
//   build/bench/bench_cli_radios [runs]
#include <algorithm>
#include <filesystem>

#include "cli_bench.hpp"
#include "fleet/plan.hpp"
#include "radio_link/passes.hpp"
#include "records/records.hpp"

// Builds the whole log in memory from one data set, writes it once, then times child runs that
// read it. Only those runs are measured, so the cost of making the log stays out of the figures.
int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string dir = cli_bench::temp_dir();
    const data::ProgrammingData d = cli_bench::ten_ltr_systems();
    const std::string file = dir + "/fleet.dat";
    if (files::write_data_file(file, d) != platform::FileCondition::ok) return 1;

    constexpr int lines = 100000, radios = 300;
    // Two thirds of the lines carry the digest of the unchanged data, so it is worked out once
    // here instead of on each of those lines.
    const std::string plain = records::frames_digest(radio_link::program_sent_frames(d));
    std::string log = std::string(records::log_header) + "\n";
    for (int i = 0; i < lines; ++i) {
        records::LogEntry e;
        e.when = records::Clock::from_time_t(1798061400 + 7 * i);
        e.port = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5028" + std::to_string(i % 8) + "-if00-port0";
        char serial[16];
        std::snprintf(serial, sizeof serial, "U%06X", 0x100000 + i % radios);
        e.serial = serial;
        e.data_file = file;
        e.verified = "yes";
        e.seconds = 31.4;
        e.backup = dir + "/backups/" + e.serial + "-" + records::compact_utc(e.when) + ".dat";
        if (i % 3 == 0) {
            fleet::Identity id{std::to_string(1000 + i % radios), {}};
            e.identity = fleet::describe(id);
            e.frames_sha256 = records::frames_digest(radio_link::program_sent_frames(fleet::with_identity(d, id)));
        } else {
            e.frames_sha256 = plain;
        }
        e.outcome = i % 97 == 0 ? "failed" : "programmed";
        if (i % 97 == 0) e.reason = "no answer";
        log += records::log_line(e) + "\n";
    }
    // The temporary stream is flushed and closed at the end of this statement, before any child
    // opens the log.
    std::ofstream(dir + "/programming-log.csv", std::ios::binary) << log;

    struct Command {
        const char* name;
        std::vector<std::string> args;
    } commands[] = {
        {"table", {"radios", "--records", dir}},
        {"--json", {"radios", "--records", dir, "--json"}},
        {"--file", {"radios", "--records", dir, "--file", file}},
    };
    std::printf("kt730r radios, %d lines, %d radios (%.1f MB)\n", lines, radios, log.size() / 1e6);
    std::printf("%-10s %10s %10s %10s\n", "", "median ms", "max ms", "cpu ms");
    for (const Command& c : commands) {
        std::vector<double> ms, cpu;
        for (int i = 0; i < runs; ++i) {
            const cli_bench::Timing t = cli_bench::run(c.args);
            if (t.status != 0) {
                std::fprintf(stderr, "%s ended with %d\n", c.name, t.status);
                return 1;
            }
            ms.push_back(t.wall_ms);
            cpu.push_back(t.cpu_ms);
        }
        // Times are sorted apart from each other, so the two medians may come from different runs.
        // With 20 runs the median is the eleventh value.
        std::sort(ms.begin(), ms.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-10s %10.2f %10.2f %10.2f\n", c.name, ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2]);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
