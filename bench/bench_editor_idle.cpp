// CPU used by the program while the system editor (F8) sits open and idle. The child's user
// + system time is read from /proc before and after. Goal: under 1 % of one core.
//
//   build/bench/bench_bench_editor_idle [seconds, default 10]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../tests/e2e/pty_process.hpp"

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    e2e::TempDir dir;
    std::string seen;
    e2e::PtyProcess p(KT_PROGRAM_BIN, {}, dir.path());
    p.on_output([&](std::string_view b) { seen += b; });
    if (!p.pump_until([&] { return seen.find("MERIDIAN") != std::string::npos; }, 5000)) {
        std::fprintf(stderr, "no first screen\n");
        return 1;
    }
    p.pump(300);
    seen.clear();
    p.send("\x1b[19~");  // F8: the system editor
    if (!p.pump_until([&] { return seen.find("Group Info") != std::string::npos; }, 5000)) {
        std::fprintf(stderr, "the system editor did not open\n");
        return 1;
    }
    p.pump(300);
    const double cpu0 = p.cpu_seconds();
    const auto t0 = e2e::Clock::now();
    while (e2e::Clock::now() - t0 < std::chrono::seconds(seconds)) p.pump(200);
    const double wall = std::chrono::duration<double>(e2e::Clock::now() - t0).count();
    std::printf("system editor idle for %d s: %.3f %% of one core (goal < 1 %%)\n", seconds,
                100.0 * (p.cpu_seconds() - cpu0) / wall);

    p.send("\x1b");
    p.pump(300);
    p.send("\x18");
    p.pump(200);
    p.send("\r");
    p.wait_exit(2000);
    return 0;
}
