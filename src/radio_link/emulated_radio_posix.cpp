#include "radio_link/emulated_radio.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace radio_link {

namespace {

using clock = std::chrono::steady_clock;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string default_radio_binary() {
    if (const char* env = std::getenv("KT_RADIO_BIN"); env && *env) return env;
    return platform::executable_folder() + KT_RADIO_TOOL_NAME;
}

EmulatedRadio::EmulatedRadio(std::vector<std::string> options, std::string binary, int start_timeout_ms) {
    std::string why;
    dir_ = platform::make_temp_directory("kt730r-radio-", why);
    if (dir_.empty()) {
        error_ = "cannot create a temporary directory: " + why;
        return;
    }
    link_ = dir_ + "/radio";

    std::vector<std::string> args{binary, "--link", link_, "--quiet", "--with-parent"};
    args.insert(args.end(), options.begin(), options.end());
    if (!process_.start(args, why)) {
        error_ = "cannot start " + binary + ": " + why;
        return;
    }

    const auto deadline = clock::now() + std::chrono::milliseconds(start_timeout_ms);
    for (;;) {
        if (platform::path_resolves(link_)) return;  // the link resolves to the device
        if (process_.ended()) {
            error_ = binary + " ended before it was ready";
            return;
        }
        if (clock::now() >= deadline) {
            error_ = binary + " did not come up";
            stop();
            return;
        }
        pause_ms(2);
    }
}

int EmulatedRadio::stop() {
    const int result = process_.stop(stop_timeout_ms);
    if (!link_.empty()) platform::remove_link(link_);
    if (!dir_.empty()) platform::remove_empty_directory(dir_);  // left alone when a test kept files there
    return result;
}

EmulatedRadio::~EmulatedRadio() { stop(); }

}  // namespace radio_link
