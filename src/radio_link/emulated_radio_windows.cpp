#include "radio_link/emulated_radio.hpp"

#include <atomic>
#include <cstdlib>
#include <optional>

#include "platform/whole_file.hpp"
#include "radio_link/in_process_radio.hpp"
#include "radio_link/radio_script.hpp"

namespace radio_link {

std::string default_radio_binary() { return {}; }  // none: the radio is in the program

EmulatedRadio::EmulatedRadio(std::vector<std::string> options, std::string, int) {
    std::array<uint8_t, 3> serial{0x12, 0x34, 0x56};
    bool paced = true, loop = false;
    std::optional<std::vector<radio_script::Step>> steps;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& o = options[i];
        if (o == "--quiet" || o == "--with-parent") continue;
        if (o == "--unpaced") {
            paced = false;
        } else if (o == "--script-loop") {
            loop = true;
        } else if (o == "--script" && i + 1 < options.size()) {
            const std::string& file = options[++i];
            std::string text;
            if (platform::read_whole_file(file, text) != platform::FileCondition::ok) {
                error_ = file + ": cannot read the script";
                return;
            }
            radio_script::Parsed parsed = radio_script::parse(text);
            if (parsed.error_line) {
                error_ = file + ":" + std::to_string(parsed.error_line) + ": " + parsed.error;
                return;
            }
            steps = std::move(parsed.steps);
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
    if (loop && !steps) {
        error_ = "--script-loop goes with --script";
        return;
    }
    radio_ = steps ? std::make_shared<InProcessRadio>(std::move(*steps), loop, paced)
                   : std::make_shared<InProcessRadio>(serial, paced);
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
