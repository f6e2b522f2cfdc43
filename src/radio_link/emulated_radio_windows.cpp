#include "radio_link/emulated_radio.hpp"

#include <atomic>
#include <cstdlib>

#include "radio_link/in_process_radio.hpp"

namespace radio_link {

std::string default_radio_binary() { return {}; }  // none: the radio is in the program

EmulatedRadio::EmulatedRadio(std::vector<std::string> options, std::string, int) {
    std::array<uint8_t, 3> serial{0x12, 0x34, 0x56};
    bool paced = true;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& o = options[i];
        if (o == "--quiet" || o == "--with-parent") continue;
        if (o == "--unpaced") {
            paced = false;
        } else if (o == "--serial" && i + 1 < options.size() && options[i + 1].size() == 6) {
            const unsigned long v = std::strtoul(options[++i].c_str(), nullptr, 16);
            serial = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        } else {
            error_ = "the emulated radio in the program does not take " + o;
            return;
        }
    }
    static std::atomic<int> count{0};
    link_ = "kt730r-demo-" + std::to_string(++count);
    radio_ = std::make_shared<InProcessRadio>(serial, paced);
    platform::attach_in_process_port(link_, radio_);
}

int EmulatedRadio::stop() {
    if (!radio_) return -1;
    platform::detach_in_process_port(link_);
    radio_.reset();
    return 0;
}

EmulatedRadio::~EmulatedRadio() { stop(); }

}  // namespace radio_link
