#include "radio_link/in_process_radio.hpp"

#include <algorithm>

#include "radio_link/protection_area.hpp"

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

void put_text(InProcessRadio::Memory& memory, unsigned at, const std::string& text, std::size_t width) {
    for (std::size_t k = 0; k < width; ++k) memory[at + k] = static_cast<uint8_t>(k < text.size() ? text[k] : ' ');
}

// A new radio's memory, with what its script line sets.
InProcessRadio::Memory first_memory(const radio_script::Radio& r) {
    InProcessRadio::Memory memory;
    memory.fill(0xFF);
    memory[id1_address] = r.id1.value_or(default_id1);
    memory[id2_address] = r.id2.value_or(default_id2);
    std::copy(r.serial.begin(), r.serial.end(), memory.begin() + serial_address);
    if (r.password) {
        put_text(memory, protection::password_address, *r.password, protection::password_length);
        memory[protection::flag_address] = protection::protected_flag;
        if (!r.message) put_text(memory, protection::message_address, "", protection::message_length);
    }
    if (r.message) put_text(memory, protection::message_address, *r.message, protection::message_length);
    return memory;
}

std::vector<radio_script::Step> for_good(const InProcessRadio::Serial& serial) {
    radio_script::Step s;
    s.kind = radio_script::Kind::radio;
    s.line = 1;
    s.radio.serial = serial;
    return {s};
}

}  // namespace

InProcessRadio::InProcessRadio(Serial serial, bool paced) : InProcessRadio(for_good(serial), false, paced) {}

InProcessRadio::InProcessRadio(std::vector<radio_script::Step> steps, bool loop, bool paced)
    : schedule_(steps, loop), epoch_(Clock::now()), paced_(paced) {
    bool first = true;
    for (const radio_script::Step& s : steps) {
        if (s.kind != radio_script::Kind::radio || memories_.count(s.radio.serial)) continue;
        memories_[s.radio.serial] = first_memory(s.radio);
        if (first) first_ = s.radio.serial;
        first = false;
    }
    schedule_.start(0);
    apply();
}

double InProcessRadio::seconds(Clock::time_point t) const {
    return std::chrono::duration<double>(t - epoch_).count();
}

// The step on now is what the cable has; a radio put on or taken off loses what it was
// receiving.
void InProcessRadio::apply() {
    if (changes_ == schedule_.changes()) return;
    changes_ = schedule_.changes();
    in_frame_ = false;
    body_.clear();
    on_.reset();
    const radio_script::Step* s = schedule_.step();
    if (s && s->kind == radio_script::Kind::radio) on_ = On{&s->radio, &memories_.at(s->radio.serial), 0};
}

void InProcessRadio::follow(Clock::time_point now) {
    if (schedule_.tick(seconds(now))) apply();
}

bool InProcessRadio::present(Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock_);
    follow(now);
    const radio_script::Step* s = schedule_.step();
    return !(s && s->kind == radio_script::Kind::vanish);
}

InProcessRadio::Memory InProcessRadio::memory() const {
    std::lock_guard<std::mutex> hold(lock_);
    return memories_.at(first_);
}

std::optional<InProcessRadio::Memory> InProcessRadio::memory_of(const Serial& serial) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = memories_.find(serial);
    if (it == memories_.end()) return std::nullopt;
    return it->second;
}

// Each character is echoed as it arrives, while the device is there; a frame's CR or a CAN
// is answered after it by the radio on the cable, if there is one.
void InProcessRadio::receive(std::string_view bytes, Clock::time_point now) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto gone = [this] {
        const radio_script::Step* s = schedule_.step();
        return s && s->kind == radio_script::Kind::vanish;
    };
    for (char c : bytes) {
        follow(now);
        if (gone()) return;
        send(std::string_view(&c, 1), now);
        std::optional<std::string> request;
        if (c == CAN) {
            in_frame_ = false;
            body_.clear();
            request = std::string(1, CAN);
        } else if (c == SOH) {
            in_frame_ = true;
            body_.clear();
        } else if (in_frame_ && c == CR) {
            in_frame_ = false;
            request = std::move(body_);
            body_.clear();
        } else if (in_frame_) {
            body_ += c;
            if (body_.size() > max_frame_body) {
                in_frame_ = false;
                body_.clear();
            }
        }
        if (!request) continue;
        bool wrote = false;
        if (on_) send(answer(*request, wrote), now);
        if (schedule_.request(wrote, seconds(now))) apply();
        if (gone()) return;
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

// The radio's faults on this time's answer: silent after its count, reads garbled.
std::string InProcessRadio::counted(std::string answer, bool is_read) {
    const radio_script::Radio& r = *on_->radio;
    ++on_->requests;
    if (r.silent_after >= 0 && on_->requests > r.silent_after) return {};
    if (is_read && r.garble) {
        answer[2] = '?';
        answer[4] = '?';
    }
    return answer;
}

std::string InProcessRadio::answer(const std::string& request, bool& wrote) {
    const std::string nak(1, NAK), ack(1, ACK);
    const radio_script::Radio& r = *on_->radio;
    Memory& memory = *on_->memory;
    if (request == std::string(1, CAN)) return counted(ack, false);
    if (request.size() < 6 || !upper_hex(request)) return counted(nak, false);
    const std::string command = request.substr(0, 2), data = request.substr(6);
    const unsigned address = hex_value(std::string_view(request).substr(2, 4));
    const bool silent = r.silent_after >= 0 && on_->requests + 1 > r.silent_after;
    const auto refused = [address](const std::vector<unsigned>& list) {
        return std::find(list.begin(), list.end(), address) != list.end();
    };
    if (command == "12" && data.empty() && address < memory_size)
        return counted(std::string(1, SOH) + "12" + hex(memory[address]) + CR, true);
    if (command == "14" && data.empty() && address % 16 == 0 && address + 16 <= memory_size) {
        std::string a = std::string(1, SOH) + "14";
        for (unsigned k = 0; k < 16; ++k) a += hex(memory[address + k]);
        return counted(a + CR, true);
    }
    if (command == "11" && data.size() == 2 && address < memory_size) {
        if (refused(r.nak_bytes)) return counted(nak, false);
        if (!silent) {
            memory[address] = static_cast<uint8_t>(hex_value(data));
            wrote = true;
        }
        return counted(ack, false);
    }
    if (command == "13" && data.size() == 32 && address % 16 == 0 && address + 16 <= memory_size) {
        if (refused(r.nak_blocks)) return counted(nak, false);
        if (!silent) {
            for (unsigned k = 0; k < 16; ++k)
                memory[address + k] = static_cast<uint8_t>(hex_value(std::string_view(data).substr(2 * k, 2)));
            wrote = true;
        }
        return counted(ack, false);
    }
    return counted(nak, false);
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
