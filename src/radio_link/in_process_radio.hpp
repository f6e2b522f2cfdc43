#pragma once
// The emulated radio inside the program, for a machine without pseudo-terminals: a new
// radio's memory (all 0xFF but its identity and serial number), the echo of the cable, the
// reset and the four requests answered as kt730r-radio answers them, paced at 9600 baud
// unless told not to be. Given a script, its radios come on and go off the cable as
// kt730r-radio's do, each keeping its memory (by serial) for as long as the program runs.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/in_process_port.hpp"
#include "radio_link/radio_script.hpp"

namespace radio_link {

class InProcessRadio : public platform::PortPeer {
public:
    static constexpr std::size_t memory_size = 2048;
    using Memory = std::array<uint8_t, memory_size>;
    using Serial = std::array<uint8_t, 3>;

    // One radio, on the cable for good.
    InProcessRadio(Serial serial, bool paced);
    // The script's steps, from now; loop: again from the first after the last.
    InProcessRadio(std::vector<radio_script::Step> steps, bool loop, bool paced);

    void receive(std::string_view bytes, Clock::time_point now) override;
    std::string take(Clock::time_point now) override;
    std::optional<Clock::time_point> next_arrival() const override;
    bool present(Clock::time_point now) override;

    // The memory of the radio that came on first (the only one without a script).
    Memory memory() const;
    // That radio's memory; none for a serial the script does not have.
    std::optional<Memory> memory_of(const Serial& serial) const;

    static constexpr auto char_time = std::chrono::nanoseconds(1041667);  // 10 bits at 9600 baud

private:
    struct On {  // the radio on the cable, this time
        const radio_script::Radio* radio = nullptr;
        Memory* memory = nullptr;
        long requests = 0;
    };

    void follow(Clock::time_point now);
    void apply();
    double seconds(Clock::time_point t) const;
    void send(std::string_view bytes, Clock::time_point now);
    std::string answer(const std::string& request, bool& wrote);
    std::string counted(std::string answer, bool is_read);

    mutable std::mutex lock_;
    radio_script::Schedule schedule_;
    Clock::time_point epoch_;
    long changes_ = -1;
    std::map<Serial, Memory> memories_;
    Serial first_{};
    std::optional<On> on_;
    bool paced_;
    bool in_frame_ = false;
    std::string body_;
    std::deque<std::pair<Clock::time_point, char>> out_;
    Clock::time_point line_free_{};
};

}  // namespace radio_link
