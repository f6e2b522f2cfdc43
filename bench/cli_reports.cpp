// kt730r check, show and diff of a ten-system file, process start included: the median
// and the slowest of a number of runs, in milliseconds.
//
//   build/bench/bench_cli_reports [runs]
#include <algorithm>
#include <filesystem>

#include "cli_bench.hpp"

// Writes two data files that differ in one channel code per system, then times each report as a
// child process. A run counts only if it exits with the status listed for its command; otherwise
// the benchmark stops. Wall times are sorted so that the middle and last entries give the printed
// figures.
int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const std::string dir = cli_bench::temp_dir();
    data::ProgrammingData d = cli_bench::ten_ltr_systems();
    const std::string a = dir + "/a.dat", b = dir + "/b.dat";
    if (files::write_data_file(a, d) != platform::FileCondition::ok) return 1;
    // File a is already on disk, so only b gets the change: in system 1, channel 7 goes from 127
    // to 128. Ten systems give ten differences.
    for (int s = 1; s <= 10; ++s) d.systems[s].channel_code[7] = static_cast<int16_t>(d.systems[s].channel_code[7] + 1);
    if (files::write_data_file(b, d) != platform::FileCondition::ok) return 1;

    struct Command {
        const char* name;
        std::vector<std::string> args;
        // Expected exit status: diff returns 1 here because the files differ, so 0 would count as
        // a failure.
        int status;
    } commands[] = {
        {"check", {"check", a}, 0},
        {"show", {"show", a}, 0},
        {"diff (10 lines)", {"diff", a, b}, 1},
    };
    std::printf("%-16s %10s %10s\n", "kt730r, 10 systems", "median ms", "max ms");
    for (const Command& c : commands) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            const cli_bench::Timing t = cli_bench::run(c.args);
            if (t.status != c.status) {
                std::fprintf(stderr, "%s ended with %d\n", c.name, t.status);
                return 1;
            }
            ms.push_back(t.wall_ms);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-16s %10.2f %10.2f\n", c.name, ms[ms.size() / 2], ms.back());
    }
    std::filesystem::remove_all(dir);
    return 0;
}
