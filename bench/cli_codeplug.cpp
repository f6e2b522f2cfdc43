// kt730r export and import of a ten-system file, process start included: the median and
// the slowest of a number of runs, in milliseconds (the figure to hold: under 20 ms each).
// To standard output, and to a file, which the whole-or-nothing write syncs to the disk
// (file and directory) before it renames: that part is the disk's.
//
//   build/bench/bench_cli_codeplug [runs]
#include <algorithm>
#include <filesystem>

#include "cli_bench.hpp"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const std::string dir = cli_bench::temp_dir();
    const std::string dat = dir + "/a.dat", yaml = dir + "/a.yaml", json = dir + "/a.json", out = dir + "/b.dat";
    if (files::write_data_file(dat, cli_bench::ten_ltr_systems()) != platform::FileCondition::ok) return 1;
    struct Command {
        const char* name;
        std::vector<std::string> args;
    } commands[] = {
        {"export YAML", {"export", dat, "-o", yaml}},
        {"export JSON", {"export", dat, "-o", json}},
        {"import YAML", {"import", yaml, "-o", out}},
        {"import JSON", {"import", json, "-o", out}},
        {"export YAML, stdout", {"export", dat}},
        {"export JSON, stdout", {"export", dat, "--format", "json"}},
        {"import YAML, stdout", {"import", yaml}},
        {"import JSON, stdout", {"import", json}},
    };
    std::printf("%-20s %10s %10s\n", "kt730r, 10 systems", "median ms", "max ms");
    for (const Command& c : commands) {
        const std::vector<double> ms = cli_bench::sorted_wall_ms(c.name, c.args, runs);
        if (ms.empty()) return 1;
        std::printf("%-20s %10.2f %10.2f\n", c.name, ms[ms.size() / 2], ms.back());
    }
    std::filesystem::remove_all(dir);
    return 0;
}
