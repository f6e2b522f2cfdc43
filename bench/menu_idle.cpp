// CPU used by the program while it sits idle: in the menu loop, and with a dialog (the help
// page) open. The child's user + system time is read from /proc before and after.
// Goal: under 1 % of one core.
//
//   build/bench/bench_menu_idle [seconds per phase, default 10]
#include <cstdio>
#include <cstdlib>

#include "../tests/e2e/pty_process.hpp"

namespace {

double idle_percent(e2e::PtyProcess& p, int seconds) {
    double cpu0 = p.cpu_seconds();
    auto t0 = e2e::Clock::now();
    // Keep draining the terminal so that the program never blocks on output.
    while (e2e::Clock::now() - t0 < std::chrono::seconds(seconds)) p.pump(200);
    double wall = std::chrono::duration<double>(e2e::Clock::now() - t0).count();
    return 100.0 * (p.cpu_seconds() - cpu0) / wall;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    e2e::TempDir dir;
    std::string seen;
    e2e::PtyProcess p(KT_PROGRAM_BIN, {}, dir.path());
    p.on_output([&](std::string_view b) { seen += b; });
    if (!p.pump_until([&] { return seen.find("MERIDIAN FIELD RADIO LIMITED.") != std::string::npos; }, 5000)) {
        std::fprintf(stderr, "no first screen\n");
        return 1;
    }
    p.pump(300);
    double menu = idle_percent(p, seconds);
    // /proc counts in clock ticks, so a figure below one tick over the phase reads as 0.
    double resolution = 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("CPU time resolution: %.3f %% over %d s\n", resolution, seconds);
    std::printf("idle in the menu loop for %d s: %.3f %% of one core (goal < 1 %%)\n", seconds, menu);

    seen.clear();
    p.send("\x1bOP");  // F1: the help page, a message box waiting for its button
    if (!p.pump_until([&] { return seen.find("HELP") != std::string::npos || seen.find("Loads a") != std::string::npos; }, 5000)) {
        std::fprintf(stderr, "the help page did not open\n");
        return 1;
    }
    p.pump(300);
    double dialog = idle_percent(p, seconds);
    std::printf("idle with a dialog open for %d s: %.3f %% of one core (goal < 1 %%)\n", seconds, dialog);

    p.send("\r");
    p.pump(200);
    p.send("\x18");
    p.pump(200);
    p.send("\r");
    p.wait_exit(2000);
    return 0;
}
