#pragma once
// The emulated radio inside the program, for a machine without pseudo-terminals: a new
// radio's memory (all 0xFF but its identity and serial number), the echo of the cable, the
// reset and the four requests answered as kt730r-radio answers them, paced at 9600 baud
// unless told not to be.
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/in_process_port.hpp"

namespace radio_link {

class InProcessRadio : public platform::PortPeer {
public:
    static constexpr std::size_t memory_size = 2048;
    using Memory = std::array<uint8_t, memory_size>;

    InProcessRadio(std::array<uint8_t, 3> serial, bool paced);

    void receive(std::string_view bytes, Clock::time_point now) override;
    std::string take(Clock::time_point now) override;
    std::optional<Clock::time_point> next_arrival() const override;

    Memory memory() const;

    static constexpr auto char_time = std::chrono::nanoseconds(1041667);  // 10 bits at 9600 baud

private:
    void send(std::string_view bytes, Clock::time_point now);
    std::string answer(const std::string& body);

    mutable std::mutex lock_;
    Memory memory_{};
    bool paced_;
    bool in_frame_ = false;
    std::string body_;
    std::deque<std::pair<Clock::time_point, char>> out_;
    Clock::time_point line_free_{};
};

}  // namespace radio_link
