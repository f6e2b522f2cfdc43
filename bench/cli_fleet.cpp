// kt730r program of ten LTR systems, backup and verify on, against paced emulated radios:
// eight radios at once (eight --port) over one radio alone, measured side by side in each
// round, each measurement on fresh radios. The bound: eight within 1.10 x one.
//
//   build/bench/bench_cli_fleet [rounds]
#include <algorithm>
#include <filesystem>
#include <memory>

#include "cli_bench.hpp"
#include "radio_link/emulated_radio.hpp"

namespace {

constexpr int fleet_size = 8;

// n fresh paced radios with serials of their own, all programmed by one kt730r program.
cli_bench::Timing program_at_once(const std::string& dir, const std::string& file, int n) {
    std::vector<std::unique_ptr<radio_link::EmulatedRadio>> radios;
    std::vector<std::string> args{"program", file, "--records", dir + "/rec", "--quiet"};
    for (int k = 1; k <= n; ++k) {
        char serial[16];
        std::snprintf(serial, sizeof serial, "%06d", 500000 + k);
        radios.push_back(std::make_unique<radio_link::EmulatedRadio>(
            std::vector<std::string>{"--serial", serial, "--quiet"}, KT_RADIO_BIN));
        if (!radios.back()->started()) {
            std::fprintf(stderr, "the emulated radio did not start: %s\n", radios.back()->error().c_str());
            std::exit(1);
        }
        args.push_back("--port");
        args.push_back(radios.back()->link_path());
    }
    const cli_bench::Timing t = cli_bench::run(args);
    if (t.status != 0) {
        std::fprintf(stderr, "program of %d radios ended with %d\n", n, t.status);
        std::exit(1);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string dir = cli_bench::temp_dir();
    const std::string file = dir + "/ten.dat";
    if (files::write_data_file(file, cli_bench::ten_ltr_systems()) != platform::FileCondition::ok) return 1;

    std::printf("kt730r program, 10 LTR systems, backup + program + verify, paced at 9600 baud\n");
    std::printf("%-8s %12s %14s %8s %14s\n", "round", "1 radio ms", "8 at once ms", "ratio", "CPU % (8)");
    double best_one = 1e12, best_fleet = 1e12, worst_ratio = 0;
    for (int r = 1; r <= rounds; ++r) {
        const cli_bench::Timing one = program_at_once(dir, file, 1);
        const cli_bench::Timing fleet = program_at_once(dir, file, fleet_size);
        const double ratio = fleet.wall_ms / one.wall_ms;
        worst_ratio = std::max(worst_ratio, ratio);
        best_one = std::min(best_one, one.wall_ms);
        best_fleet = std::min(best_fleet, fleet.wall_ms);
        std::printf("%-8d %12.0f %14.0f %8.3f %14.2f\n", r, one.wall_ms, fleet.wall_ms, ratio,
                    100.0 * fleet.cpu_ms / fleet.wall_ms);
    }
    std::printf("best of %d: 1 radio %.0f ms, %d at once %.0f ms: %.3f x (bound 1.10); worst round %.3f x\n", rounds,
                best_one, fleet_size, best_fleet, best_fleet / best_one, worst_ratio);
    std::filesystem::remove_all(dir);
    return best_fleet / best_one <= 1.10 ? 0 : 1;
}
