// Bytes written to the terminal for one Down and one Up key in the system editor (F8):
// only the two fields whose highlight changes should be sent, not the window.
//
//   build/bench/bench_bench_editor_keys
#include <cstdio>
#include <string>

#include "bench_program.hpp"

int main() {
    bench::Program program;
    if (!program.wait_for("", {"MERIDIAN"}, "no first screen")) return 1;
    e2e::PtyProcess& p = program.process();
    const std::size_t before_opening = p.bytes_read();
    // F8
    if (!program.wait_for("\x1b[19~", {"Group Info"}, "the system editor did not open", 500)) return 1;
    const std::size_t opening = p.bytes_read() - before_opening;

    // What one key sends, read until the terminal is quiet, so that none of it is counted
    // for the next key.
    std::string last;
    p.on_output([&](std::string_view b) { last += b; });
    auto press = [&](const char* key) {
        last.clear();
        p.send(key);
        p.pump(300);
        while (p.pump(100) > 0) {
        }
        return last.size();
    };
    const int presses = 10;
    std::size_t down = 0, up = 0;
    for (int i = 0; i < presses; ++i) down += press("\x1b[B");
    // A key read as Esc would close the editor and send a handful of bytes: the last
    // Down must have drawn the eleventh field's caption.
    if (last.find("Quick Access") == std::string::npos) {
        std::fprintf(stderr, "the Down keys did not move the focus to Quick Access\n");
        return 1;
    }
    for (int i = 0; i < presses; ++i) up += press("\x1b[A");
    if (last.find("System Type") == std::string::npos) {
        std::fprintf(stderr, "the Up keys did not move the focus back to System Type\n");
        return 1;
    }
    std::printf("opening the system editor: %zu bytes\n", opening);
    std::printf("one Down key in the system editor: %.1f bytes on average over %d presses\n",
                static_cast<double>(down) / presses, presses);
    std::printf("one Up key in the system editor: %.1f bytes on average over %d presses\n",
                static_cast<double>(up) / presses, presses);

    program.quit("\x1b", 300);
    return 0;
}
