// Bytes written to the terminal for one Down key in the system editor (F8): only the two
// fields whose highlight changes should be sent, not the window.
//
//   build/bench/bench_bench_editor_keys
#include <cstdio>

#include "bench_program.hpp"

int main() {
    bench::Program program;
    if (!program.wait_for("", {"MERIDIAN"}, "no first screen")) return 1;
    e2e::PtyProcess& p = program.process();
    const std::size_t before_opening = p.bytes_read();
    // F8
    if (!program.wait_for("\x1b[19~", {"Group Info"}, "the system editor did not open", 500)) return 1;
    const std::size_t opening = p.bytes_read() - before_opening;
    const int presses = 10;
    std::size_t total = 0;
    for (int i = 0; i < presses; ++i) {
        const std::size_t before = p.bytes_read();
        p.send("\x1b[B");  // Down
        p.pump(300);
        total += p.bytes_read() - before;
    }
    std::printf("opening the system editor: %zu bytes\n", opening);
    std::printf("one Down key in the system editor: %.1f bytes on average over %d presses\n",
                static_cast<double>(total) / presses, presses);

    program.quit("\x1b", 300);
    return 0;
}
