// CPU used by the program while it sits idle: in the menu loop, and with a dialog (the help
// page) open. The child's user + system time is read from /proc before and after.
// Goal: under 1 % of one core.
//
//   build/bench/bench_menu_idle [seconds per phase, default 10]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench_program.hpp"

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    bench::Program program;
    if (!program.wait_for("", {"MERIDIAN FIELD RADIO LIMITED."}, "no first screen")) return 1;
    double menu = program.idle_percent(seconds);
    // /proc counts in clock ticks, so a figure below one tick over the phase reads as 0.
    double resolution = 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("CPU time resolution: %.3f %% over %d s\n", resolution, seconds);
    std::printf("idle in the menu loop for %d s: %.3f %% of one core (goal < 1 %%)\n", seconds, menu);

    // F1: the help page, a message box waiting for its button
    if (!program.wait_for("\x1bOP", {"HELP", "Loads a"}, "the help page did not open")) return 1;
    double dialog = program.idle_percent(seconds);
    std::printf("idle with a dialog open for %d s: %.3f %% of one core (goal < 1 %%)\n", seconds, dialog);

    program.quit("\r", 200);
    return 0;
}
