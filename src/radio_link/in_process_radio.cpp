#include "radio_link/in_process_radio.hpp"

namespace radio_link {

namespace {

constexpr char SOH = 0x01, ACK = 0x06, CR = 0x0D, NAK = 0x15, CAN = 0x18;
constexpr std::size_t max_frame_body = 80;
// Where a new radio keeps its identity and serial number, and what they are.
constexpr unsigned id1_address = 0x001F, id2_address = 0x0028, serial_address = 0x0031;
constexpr uint8_t default_id1 = 0x80, default_id2 = 0xF0;

bool upper_hex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

unsigned hex_value(std::string_view s) {
    unsigned v = 0;
    for (char c : s) v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
    return v;
}

std::string hex(uint8_t v) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[v >> 4], digits[v & 15]};
}

}  // namespace

InProcessRadio::InProcessRadio(std::array<uint8_t, 3> serial, bool paced) : paced_(paced) {
    memory_.fill(0xFF);
    memory_[id1_address] = default_id1;
    memory_[id2_address] = default_id2;
    for (std::size_t k = 0; k < serial.size(); ++k) memory_[serial_address + k] = serial[k];
}

InProcessRadio::Memory InProcessRadio::memory() const {
    std::lock_guard<std::mutex> hold(lock_);
    return memory_;
}

// Each character is echoed as it arrives; a frame's CR or a CAN is answered after it.
void InProcessRadio::receive(std::string_view bytes, Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock_);
    for (char c : bytes) {
        send(std::string_view(&c, 1), now);
        if (c == CAN) {
            in_frame_ = false;
            body_.clear();
            send(std::string(1, ACK), now);
        } else if (c == SOH) {
            in_frame_ = true;
            body_.clear();
        } else if (in_frame_ && c == CR) {
            in_frame_ = false;
            send(answer(body_), now);
        } else if (in_frame_) {
            body_ += c;
            if (body_.size() > max_frame_body) {
                in_frame_ = false;
                body_.clear();
            }
        }
    }
}

// Back to back on the line, one character time each; unpaced, at once.
void InProcessRadio::send(std::string_view bytes, Clock::time_point now) {
    for (char c : bytes) {
        if (!paced_) {
            out_.emplace_back(now, c);
            continue;
        }
        const Clock::time_point start = line_free_ > now ? line_free_ : now;
        line_free_ = start + char_time;
        out_.emplace_back(line_free_, c);
    }
}

std::string InProcessRadio::answer(const std::string& body) {
    const std::string nak(1, NAK), ack(1, ACK);
    if (body.size() < 6 || !upper_hex(body)) return nak;
    const std::string command = body.substr(0, 2), data = body.substr(6);
    const unsigned address = hex_value(std::string_view(body).substr(2, 4));
    if (command == "12" && data.empty() && address < memory_size)
        return std::string(1, SOH) + "12" + hex(memory_[address]) + CR;
    if (command == "14" && data.empty() && address % 16 == 0 && address + 16 <= memory_size) {
        std::string a = std::string(1, SOH) + "14";
        for (unsigned k = 0; k < 16; ++k) a += hex(memory_[address + k]);
        return a + CR;
    }
    if (command == "11" && data.size() == 2 && address < memory_size) {
        memory_[address] = static_cast<uint8_t>(hex_value(data));
        return ack;
    }
    if (command == "13" && data.size() == 32 && address % 16 == 0 && address + 16 <= memory_size) {
        for (unsigned k = 0; k < 16; ++k)
            memory_[address + k] = static_cast<uint8_t>(hex_value(std::string_view(data).substr(2 * k, 2)));
        return ack;
    }
    return nak;
}

std::string InProcessRadio::take(Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock_);
    std::string out;
    while (!out_.empty() && out_.front().first <= now) {
        out += out_.front().second;
        out_.pop_front();
    }
    return out;
}

std::optional<platform::PortPeer::Clock::time_point> InProcessRadio::next_arrival() const {
    std::lock_guard<std::mutex> hold(lock_);
    if (out_.empty()) return std::nullopt;
    return out_.front().first;
}

}  // namespace radio_link
