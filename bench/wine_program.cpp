// The Windows build's Program under wine: kt730r.exe program of ten LTR systems over COM5,
// a wine COM port on the paced emulated radio (the Linux build's), against the time the
// characters need on the wire. The wall time counts the whole wine process; the time of
// "kt730r.exe --version" (wine starting a program) is shown apart.
//
//   WINEPREFIX=build-windows/wine build/bench/bench_wine_program build-windows/kt730r.exe [rounds]
#include <filesystem>

#include "cli_bench.hpp"
#include "radio_link/emulated_radio.hpp"

namespace {

// Forks and waits for wine to end, so the time runs from before the fork until the child is
// reaped. The status is wine's exit code, 127 when wine could not be executed, or -1 when a signal
// ended it.
cli_bench::Timing wine(const std::string& exe, std::vector<std::string> args) {
    args.insert(args.begin(), exe);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>("wine")};
        // The pointers reach into args, which must stay unchanged until execvp has taken them.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp("wine", argv.data());
        // _exit leaves out the exit handlers and the stdio buffers that the child copied from the
        // parent at the fork.
        _exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    cli_bench::Timing t;
    t.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    t.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // The prefix is needed here as well as by wine, since the COM5 link is made inside it.
    const char* prefix = std::getenv("WINEPREFIX");
    if (argc < 2 || !prefix) {
        std::fprintf(stderr, "usage: WINEPREFIX=PREFIX bench_wine_program KT730R.EXE [rounds]\n");
        return 2;
    }
    const std::string exe = std::filesystem::absolute(argv[1]).string();
    // Zero, a negative number or text that is no number gives one round.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string dir = cli_bench::temp_dir();
    const std::string file = dir + "/ten.dat";
    if (files::write_data_file(file, cli_bench::ten_ltr_systems()) != platform::FileCondition::ok) return 1;
    const std::string com5 = std::string(prefix) + "/dosdevices/com5";

    double start_ms = 1e9;
    for (int r = 0; r < rounds; ++r) start_ms = std::min(start_ms, wine(exe, {"--version"}).wall_ms);

    std::printf("%-32s %10s %10s %7s %14s\n", "kt730r.exe program, 10 LTR", "time ms", "wire ms", "ratio",
                "ratio - start");
    double best = 1e9, best_ms = 0, best_wire = 0;
    for (int r = 0; r < rounds; ++r) {
        const std::string log = dir + "/radio.log";
        std::filesystem::remove(log);
        // Declared outside the block so that it outlives the radio, which is destroyed before the
        // log is read.
        cli_bench::Timing t;
        {
            radio_link::EmulatedRadio radio({"--memory", dir + "/radio.mem", "--log", log, "--quiet"}, KT_RADIO_BIN);
            if (!radio.started()) return 1;
            // create_symlink fails on an existing name, so a link left behind has to go first.
            std::filesystem::remove(com5);
            std::filesystem::create_symlink(radio.link_path(), com5);
            t = wine(exe, {"program", file, "--port", "COM5", "--records", dir + "/rec", "--quiet", "--no-backup",
                           "--no-verify"});
            std::filesystem::remove(com5);
        }
        if (t.status != 0) {
            std::fprintf(stderr, "program ended with %d\n", t.status);
            return 1;
        }
        const double wire = cli_bench::wire_ms(log);
        // The three figures are kept together, from the round with the lowest ratio: 5200 ms over
        // 5000 ms of wire gives 1.040, and with a 200 ms start taken off, 1.000 in the last
        // column.
        if (t.wall_ms / wire < best) {
            best = t.wall_ms / wire;
            best_ms = t.wall_ms;
            best_wire = wire;
        }
    }
    std::printf("%-32s %10.0f %10.0f %7.3f %14.3f\n", "program only", best_ms, best_wire, best,
                (best_ms - start_ms) / best_wire);
    std::printf("%-32s %10.0f\n", "wine starting kt730r.exe", start_ms);
    std::filesystem::remove_all(dir);
    return 0;
}
