#pragma once
// The emulated radio's script: which radios come on the cable, with which memory and
// faults, and for how long; the gaps with no radio and the times the device is gone.
// Pure: the text is parsed here and the steps are followed here; kt730r-radio does the
// cable and the memories.
//
// One step a line, '#' to the end of the line is a comment:
//   radio SERIAL [key=value | garble]...   SERIAL: U and six hex digits, or the six digits
//   gap DURATION                           the echo goes on, nothing answers
//   vanish DURATION                        the device's link is removed, then made again
// DURATION: Ns, Nms (N may have a fraction) or, for a gap, Nreq (requests carried).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radio_script {

struct Radio {
    std::array<uint8_t, 3> serial{};  // the bytes at 0x0031..0x0033
    // Its memory as it first comes on (or is loaded); a radio that comes back keeps its own.
    std::optional<uint8_t> id1, id2;
    std::optional<std::string> password, message;
    // Its faults, each time it is on.
    std::vector<unsigned> nak_blocks;
    std::vector<unsigned> nak_bytes;  // byte writes answered NAK
    long silent_after = -1;
    bool garble = false;
    // How long it stays; none given: for good (the last step only).
    std::optional<double> stays_seconds;
    std::optional<long> stays_requests;  // requests after its last write (or its coming on)
    bool only_after_write = false;       // stays_requests: not before it has been written
    std::optional<long> pull_after;      // requests in all, whatever they are

    bool operator==(const Radio&) const = default;
};

enum class Kind { radio, gap, vanish };

struct Step {
    Kind kind = Kind::gap;
    int line = 0;  // in the script, from 1
    Radio radio;   // kind radio
    std::optional<double> seconds;  // gap, vanish
    std::optional<long> requests;   // gap

    bool operator==(const Step&) const = default;
};

struct Parsed {
    std::vector<Step> steps;
    int error_line = 0;  // 0 when understood
    std::string error;   // what is wrong on that line
};

Parsed parse(std::string_view text);

// "U123456" for a radio's bytes, as the programmer shows it and names its memory file.
std::string serial_text(const std::array<uint8_t, 3>& serial);

// Follows the steps. Times are seconds on any monotonic clock.
class Schedule {
public:
    Schedule(std::vector<Step> steps, bool loop) : steps_(std::move(steps)), loop_(loop) {}

    // The first step begins at now.
    void start(double now);
    // The step on now; nullptr after the last one: the cable stays empty.
    const Step* step() const { return index_ < steps_.size() ? &steps_[index_] : nullptr; }
    std::size_t index() const { return index_; }
    long steps_begun() const { return begun_; }
    long changes() const { return changes_; }  // steps ended so far, the last one's included

    // A request went over the cable (answered or not); wrote: the radio on carried out a
    // write. True when that ended the step (the next one begins at now).
    bool request(bool wrote, double now);
    // Ends the steps whose time is up by now, each next one beginning at the end of the
    // one before; true when the step changed.
    bool tick(double now);
    // Seconds until the step on ends by its time; nullopt when only requests end it.
    std::optional<double> due_in(double now) const;

private:
    std::optional<double> seconds_of(const Step& s) const;
    void next(double at);

    std::vector<Step> steps_;
    bool loop_ = false;
    std::size_t index_ = 0;
    long begun_ = 0, changes_ = 0;
    double began_ = 0;
    long requests_ = 0, since_write_ = 0;
    bool written_ = false;
};

}  // namespace radio_script
