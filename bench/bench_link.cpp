// Program, Read and Verify against the emulated radio paced at 9600 baud: how the time
// taken compares with the time the characters need on the wire, and the CPU used meanwhile.
// Program and Read run as the screens run them; Verify runs on the link core alone, as the
// command line runs it.
//
//   build/bench/bench_bench_link [rounds]
//
// The wire time is taken from the radio's request log: every character the radio sends
// back (the echo of each request, then its answer) takes one character time at 9600 baud;
// the program's own characters go out while the echo comes back. The same requests are
// then sent again with the bare frame exchange (no dialogs, no status window) to show what
// the emulated radio and the pseudo-terminal cost on their own.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_data.hpp"
#include "screens_state/state.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/radio_link.hpp"
#include "radio_link/passes.hpp"
#include "records/records.hpp"
#include "transfer_screens/read_protection.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_commands.hpp"
#include "platform/serial_port.hpp"
#include "ui/toolkit.hpp"

namespace {

constexpr double char_ms = 10.0 / 9600.0 * 1000.0;

// Keys are pressed only when the program waits for one; polls between blocks see none.
class PatientUser : public ui::ScriptedBackend {
public:
    ui::InputEvent wait_input(int timeout_ms) override {
        if (timeout_ms == 0) return {};
        return ScriptedBackend::wait_input(timeout_ms);
    }
};

void ltr_systems(int count) { screens_state::state().data = bench_data::ltr_systems(count); }

void conventional_system() {
    auto& d = screens_state::state().data;
    d.common.system_count = 1;
    d.systems[1].system_type = data::conventional;
    d.systems[1].monitor_or_decode_time = 1;
    d.groups[1].fcc_channel() = 250;
}

// Characters the radio sends for one logged request: its echo and its answer.
double wire_chars(const std::string& line) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos) return 0;
    const std::string request = line.substr(0, arrow);
    const std::string answer = line.substr(arrow + 4);
    if (request == "CAN") return 1 + 1;
    const std::string command = request.substr(0, 2);
    // SOH, command, address, data, CR
    const double echo = 1 + 2 + 4 + (request.size() > 7 ? request.size() - 8 : 0) + 1;
    double reply = 1;  // ACK or NAK
    if (command == "12") reply = 6;
    if (command == "14") reply = 36;
    return echo + reply;
}

struct Figures {
    double elapsed_ms = 0;
    double wire_ms = 0;
    double bare_ms = 0;
    double cpu_ms = 0;
    int requests = 0;
};

// Sends the logged requests again, one by one, on a bare link; returns the time taken.
double replay(const std::vector<std::string>& lines, const std::string& memory) {
    radio_link::EmulatedRadio radio({"--memory", memory, "--quiet"}, KT_RADIO_BIN);
    platform::SerialPort port;
    if (!radio.started() || !port.open(radio.link_path())) std::exit(1);
    radio_link::Link link(std::move(port));
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& line : lines) {
        const std::string request = line.substr(0, line.find(" -> "));
        if (request == "CAN") { link.reset(false); continue; }
        const std::string command = request.substr(0, 2), address = request.substr(3, 4);
        const std::string value = request.size() > 8 ? request.substr(8) : std::string();
        if (command == "12") link.read_byte(address);
        else if (command == "11") link.write_byte(address, value);
        else if (command == "13") link.write_block(address, value, false);
        else if (command == "14") link.read_block(address, false);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double cpu_ms_now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

enum class Kind { program, read, verify };
const char* kind_name(Kind k) { return k == Kind::program ? "Program" : k == Kind::read ? "Read" : "Verify"; }

template <class Setup>
Figures run(Kind kind, Setup setup, const std::string& dir) {
    const std::string memory = dir + "/radio.mem";
    const std::string log = dir + "/radio.log";
    std::filesystem::remove(log);
    auto backend = std::make_unique<PatientUser>();
    PatientUser* user = backend.get();
    ui::start(std::move(backend));
    screens_state::reset_state();
    transfer_screens::reset_protection_state();
    screens_state::state().records_dir = dir + "/records";
    setup();

    radio_link::EmulatedRadio radio({"--memory", memory, "--log", log, "--quiet"}, KT_RADIO_BIN);
    if (!radio.started()) {
        std::fprintf(stderr, "radio: %s\n", radio.error().c_str());
        std::exit(1);
    }
    platform::set_com_path(1, radio.link_path());
    screens_state::state().com_port = 1;
    if (!transfer_screens::open_radio_link()) std::exit(1);

    if (kind == Kind::program) {
        user->feed_key(ui::key::tab);  // NO to the protection question: the area is cleared
        user->feed_key(ui::key::enter);
    }
    if (kind != Kind::verify) user->feed_key(ui::key::enter);  // the outcome box

    radio_link::PassOutcome outcome = radio_link::PassOutcome::no_answer;
    const double cpu0 = cpu_ms_now();
    const auto t0 = std::chrono::steady_clock::now();
    if (kind == Kind::program) {
        outcome = transfer_screens::program_radio();
    } else if (kind == Kind::read) {
        outcome = transfer_screens::read_radio();
    } else {
        radio_link::PassFront unattended;
        outcome = radio_link::verify_pass(*transfer_screens::current_link(), screens_state::state().data, unattended).outcome;
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double cpu1 = cpu_ms_now();
    transfer_screens::close_radio_link();
    if (outcome != radio_link::PassOutcome::done || user->pending() != 0) {
        std::fprintf(stderr, "the %s did not succeed: %s\n", kind_name(kind),
                     std::string(radio_link::outcome_text(outcome)).c_str());
        std::exit(1);
    }

    Figures f;
    f.elapsed_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    f.cpu_ms = cpu1 - cpu0;
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        f.wire_ms += wire_chars(line) * char_ms;
        ++f.requests;
        lines.push_back(line);
    }
    ui::stop();
    const std::string copy = dir + "/replay.mem";
    std::filesystem::copy_file(memory, copy, std::filesystem::copy_options::overwrite_existing);
    f.bare_ms = replay(lines, copy);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    auto dir = std::filesystem::temp_directory_path() / ("kt-bench-link-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);

    struct Case {
        const char* name;
        Kind kind;
        void (*setup)();
    };
    const Case cases[] = {
        {"Program, ten LTR systems", Kind::program, [] { ltr_systems(10); }},
        {"Read,    ten LTR systems", Kind::read, [] { ltr_systems(10); }},
        {"Verify,  ten LTR systems", Kind::verify, [] { ltr_systems(10); }},
        {"Program, one conventional", Kind::program, conventional_system},
        {"Read,    one conventional", Kind::read, conventional_system},
        {"Verify,  one conventional", Kind::verify, conventional_system},
    };
    std::printf("%-27s %8s %9s %9s %7s %9s %9s %9s\n", "case", "requests", "time ms", "wire ms", "ratio",
                "CPU", "bare ms", "vs bare");
    for (const Case& c : cases) {
        // Read and Verify read what the Program before them left in the radio's memory file.
        Figures best;
        for (int r = 0; r < rounds; ++r) {
            Figures f = run(c.kind, c.setup, dir.string());
            if (r == 0 || f.elapsed_ms < best.elapsed_ms) best = f;
        }
        std::printf("%-27s %8d %9.1f %9.1f %7.3f %8.2f%% %9.1f %9.3f\n", c.name, best.requests, best.elapsed_ms,
                    best.wire_ms, best.elapsed_ms / best.wire_ms, 100.0 * best.cpu_ms / best.elapsed_ms, best.bare_ms,
                    best.elapsed_ms / best.bare_ms);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
