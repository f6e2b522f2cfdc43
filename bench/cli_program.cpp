// kt730r program of ten LTR systems against the paced emulated radio: the time taken over
// the time the characters need on the wire, with the backup and the verify (three passes)
// and without them (Program alone), and the CPU the program uses meanwhile.
//
//   build/bench/bench_cli_program [rounds]
#include <filesystem>

#include "cli_bench.hpp"
#include "radio_link/emulated_radio.hpp"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string dir = cli_bench::temp_dir();
    const std::string file = dir + "/ten.dat";
    if (files::write_data_file(file, cli_bench::ten_ltr_systems()) != platform::FileCondition::ok) return 1;

    struct Mode {
        const char* name;
        std::vector<std::string> flags;
    } modes[] = {{"backup + program + verify", {}}, {"program only", {"--no-backup", "--no-verify"}}};

    std::printf("%-27s %10s %10s %7s %7s\n", "kt730r program, 10 LTR", "time ms", "wire ms", "ratio", "CPU %");
    for (const Mode& m : modes) {
        double best_ratio = 1e9, cpu_pct = 0, best_ms = 0, best_wire = 0;
        for (int r = 0; r < rounds; ++r) {
            const std::string log = dir + "/radio.log";
            std::filesystem::remove(log);
            double wire = 0;
            cli_bench::Timing t;
            {
                radio_link::EmulatedRadio radio({"--memory", dir + "/radio.mem", "--log", log, "--quiet"}, KT_RADIO_BIN);
                if (!radio.started()) return 1;
                std::vector<std::string> args{"program", file, "--port", radio.link_path(), "--records", dir + "/rec",
                                              "--quiet"};
                args.insert(args.end(), m.flags.begin(), m.flags.end());
                t = cli_bench::run(args);
                if (t.status != 0) {
                    std::fprintf(stderr, "program ended with %d\n", t.status);
                    return 1;
                }
            }
            wire = cli_bench::wire_ms(log);
            if (t.wall_ms / wire < best_ratio) {
                best_ratio = t.wall_ms / wire;
                best_ms = t.wall_ms;
                best_wire = wire;
                cpu_pct = 100.0 * t.cpu_ms / t.wall_ms;
            }
        }
        std::printf("%-27s %10.0f %10.0f %7.3f %7.2f\n", m.name, best_ms, best_wire, best_ratio, cpu_pct);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
