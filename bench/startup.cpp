// Time from start to the complete first screen: the program is started in a 25 x 80
// pseudo-terminal in an empty directory, and the clock stops when the title box text (drawn
// after the menu bar) has arrived. Goal: under 30 ms.
//
//   build/bench/bench_startup [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/e2e/pty_process.hpp"

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string needle = "KT730R Version 1.8        ";
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        e2e::TempDir dir;
        std::string seen;
        auto start = e2e::Clock::now();
        e2e::PtyProcess p(KT_PROGRAM_BIN, {}, dir.path());
        p.on_output([&](std::string_view b) { seen += b; });
        bool ok = p.pump_until([&] { return seen.find(needle) != std::string::npos; }, 5000);
        auto elapsed = std::chrono::duration<double, std::milli>(e2e::Clock::now() - start).count();
        if (!ok) {
            std::fprintf(stderr, "run %d: no first screen within 5 s\n", i + 1);
            return 1;
        }
        ms.push_back(elapsed);
        p.send("\x18");
        p.pump(200);
        p.send("\r");
        p.wait_exit(2000);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to first screen over %d runs: min %.1f ms, median %.1f ms, max %.1f ms (goal < 30 ms)\n",
                runs, ms.front(), ms[ms.size() / 2], ms.back());
    return 0;
}
