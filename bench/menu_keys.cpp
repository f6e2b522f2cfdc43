// Bytes sent to the terminal for one cursor move in an open menu, against the bytes of
// the whole first screen. Goal: a few dozen bytes, not a redraw.
//
//   build/bench/bench_menu_keys [moves, default 20]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_program.hpp"

int main(int argc, char** argv) {
    int moves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    bench::Program program;
    if (!program.wait_for("", {"MERIDIAN FIELD RADIO LIMITED."}, "no first screen")) return 1;
    e2e::PtyProcess& p = program.process();
    std::size_t first_screen = p.bytes_read();

    // Waits until the terminal has been quiet for a while and returns what arrived.
    auto quiet_bytes = [&] {
        std::size_t before = p.bytes_read();
        while (p.pump(150) > 0) {
        }
        return p.bytes_read() - before;
    };

    p.send("\x1b[21~");  // F10: the File menu
    std::size_t open_menu = quiet_bytes();
    std::vector<std::size_t> per_move;
    for (int i = 0; i < moves; ++i) {
        std::size_t before = p.bytes_read();
        p.send((i / 6) % 2 == 0 ? "\x1bOB" : "\x1bOA");  // down, then up again
        quiet_bytes();
        per_move.push_back(p.bytes_read() - before);
    }
    std::sort(per_move.begin(), per_move.end());
    std::size_t sum = 0;
    for (auto n : per_move) sum += n;
    std::printf("first screen: %zu bytes; opening the File menu: %zu bytes\n", first_screen, open_menu);
    std::printf("one arrow key in an open menu over %d moves: min %zu, median %zu, max %zu, mean %.1f bytes\n", moves,
                per_move.front(), per_move[per_move.size() / 2], per_move.back(),
                static_cast<double>(sum) / static_cast<double>(per_move.size()));

    program.quit("\x1b", 200);
    return 0;
}
