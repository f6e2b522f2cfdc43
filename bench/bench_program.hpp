#pragma once
// The program in a pseudo-terminal for the benchmarks that drive it: started in an empty
// directory, waited for, measured while idle, and let out through Ctrl+X.
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "../tests/e2e/pty_process.hpp"

namespace bench {

class Program {
public:
    Program() : process_(KT_PROGRAM_BIN, {}, dir_.path()) {
        process_.on_output([this](std::string_view b) { seen_ += b; });
    }

    e2e::PtyProcess& process() { return process_; }

    // Sends keys (when any), then waits up to 5 s until one of the texts arrives after
    // them, and lets the screen settle for settle_ms. On failure says so on stderr.
    bool wait_for(std::string_view keys, std::initializer_list<std::string_view> texts, const char* failure,
                  int settle_ms = 300) {
        seen_.clear();
        if (!keys.empty()) process_.send(keys);
        auto arrived = [&] {
            for (auto text : texts)
                if (seen_.find(text) != std::string::npos) return true;
            return false;
        };
        if (!process_.pump_until(arrived, 5000)) {
            std::fprintf(stderr, "%s\n", failure);
            return false;
        }
        process_.pump(settle_ms);
        return true;
    }

    // CPU the program uses over seconds of doing nothing, in percent of one core. The
    // terminal is drained all along so that the program never blocks on output.
    double idle_percent(int seconds) {
        const double cpu0 = process_.cpu_seconds();
        const auto t0 = e2e::Clock::now();
        while (e2e::Clock::now() - t0 < std::chrono::seconds(seconds)) process_.pump(200);
        const double wall = std::chrono::duration<double>(e2e::Clock::now() - t0).count();
        return 100.0 * (process_.cpu_seconds() - cpu0) / wall;
    }

    // Closes what is open with close (pausing close_ms), then Ctrl+X and its confirmation.
    void quit(std::string_view close, int close_ms) {
        process_.send(close);
        process_.pump(close_ms);
        process_.send("\x18");
        process_.pump(200);
        process_.send("\r");
        process_.wait_exit(2000);
    }

private:
    e2e::TempDir dir_;
    std::string seen_;  // what arrived since the last wait began
    e2e::PtyProcess process_;
};

}  // namespace bench
