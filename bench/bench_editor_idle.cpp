// CPU used by the program while the system editor (F8) sits open and idle. The child's user
// + system time is read from /proc before and after. Goal: under 1 % of one core.
//
//   build/bench/bench_bench_editor_idle [seconds, default 10]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench_program.hpp"

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    bench::Program program;
    if (!program.wait_for("", {"MERIDIAN"}, "no first screen")) return 1;
    // F8: the system editor
    if (!program.wait_for("\x1b[19~", {"Group Info"}, "the system editor did not open")) return 1;
    std::printf("system editor idle for %d s: %.3f %% of one core (goal < 1 %%)\n", seconds,
                program.idle_percent(seconds));

    program.quit("\x1b", 300);
    return 0;
}
