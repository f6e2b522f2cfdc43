#pragma once
// What the command line benchmarks share: a ten-system data file, the program run as a
// child with its wall and CPU time, and the wire time of a radio's request log.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_data.hpp"
#include "data/programming_data.hpp"
#include "files/file_format.hpp"

namespace cli_bench {

constexpr double char_ms = 10.0 / 9600.0 * 1000.0;

inline data::ProgrammingData ten_ltr_systems() { return bench_data::ltr_systems(10); }

inline std::string temp_dir() {
    std::string pattern = "/tmp/kt730r-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::exit(1);
    return pattern;
}

struct Timing {
    double wall_ms = 0;
    double cpu_ms = 0;  // user + system of the child
    int status = -1;
};

// Runs the program with args, stdout and stderr to /dev/null.
inline Timing run(const std::vector<std::string>& args) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(KT_PROGRAM_BIN)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KT_PROGRAM_BIN, argv.data());
        _exit(127);
    }
    int st = 0;
    rusage u{};
    ::wait4(pid, &st, 0, &u);
    Timing t;
    t.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    t.cpu_ms = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    t.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return t;
}

// Characters the radio sends for one logged request: the echo of the request and its
// answer (the program's own characters go out while the echo comes back).
// The wall times of `runs` runs of a command, sorted; empty when a run ended otherwise
// than with `status` (told on stderr).
inline std::vector<double> sorted_wall_ms(const char* name, const std::vector<std::string>& args, int runs,
                                          int status = 0) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const Timing t = run(args);
        if (t.status != status) {
            std::fprintf(stderr, "%s ended with %d\n", name, t.status);
            return {};
        }
        ms.push_back(t.wall_ms);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

inline double wire_chars(const std::string& line) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos) return 0;
    const std::string request = line.substr(0, arrow);
    const std::string answer = line.substr(arrow + 4);
    if (request == "CAN") return 2;
    const std::string command = request.substr(0, 2);
    const double echo = 1 + 2 + 4 + (request.size() > 7 ? request.size() - 8 : 0) + 1;
    double reply = answer == "(silent)" ? 0 : 1;
    if (command == "12") reply = 6;
    if (command == "14") reply = 36;
    return echo + reply;
}

inline double wire_ms(const std::string& log) {
    std::ifstream in(log);
    double ms = 0;
    for (std::string line; std::getline(in, line);) ms += wire_chars(line) * char_ms;
    return ms;
}

}  // namespace cli_bench
