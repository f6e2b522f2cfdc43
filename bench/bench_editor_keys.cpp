// Bytes written to the terminal for one Down key in the system editor (F8): only the two
// fields whose highlight changes should be sent, not the window.
//
//   build/bench/bench_bench_editor_keys
#include <cstdio>

#include "../tests/e2e/pty_process.hpp"

int main() {
    e2e::TempDir dir;
    std::string seen;
    std::size_t bytes = 0;
    e2e::PtyProcess p(KT_PROGRAM_BIN, {}, dir.path());
    p.on_output([&](std::string_view b) {
        seen += b;
        bytes += b.size();
    });
    if (!p.pump_until([&] { return seen.find("MERIDIAN") != std::string::npos; }, 5000)) {
        std::fprintf(stderr, "no first screen\n");
        return 1;
    }
    p.pump(300);
    seen.clear();
    bytes = 0;
    p.send("\x1b[19~");  // F8
    if (!p.pump_until([&] { return seen.find("Group Info") != std::string::npos; }, 5000)) {
        std::fprintf(stderr, "the system editor did not open\n");
        return 1;
    }
    p.pump(500);
    const std::size_t opening = bytes;
    const int presses = 10;
    std::size_t total = 0;
    for (int i = 0; i < presses; ++i) {
        bytes = 0;
        p.send("\x1b[B");  // Down
        p.pump(300);
        total += bytes;
    }
    std::printf("opening the system editor: %zu bytes\n", opening);
    std::printf("one Down key in the system editor: %.1f bytes on average over %d presses\n",
                static_cast<double>(total) / presses, presses);

    p.send("\x1b");
    p.pump(300);
    p.send("\x18");
    p.pump(200);
    p.send("\r");
    p.wait_exit(2000);
    return 0;
}
