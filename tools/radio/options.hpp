#pragma once
// The emulated radio's command line: what it is told to be and how to misbehave.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radio_tool {

// A radio's memory without a file: all 0xFF but these.
constexpr uint16_t id1_address = 0x001F, id2_address = 0x0028, serial_address = 0x0031;
constexpr uint8_t default_id1 = 0x80, default_id2 = 0xF0;
constexpr std::array<uint8_t, 3> default_serial{0x12, 0x34, 0x56};

constexpr int longest_late_ms = 600000;

struct Options {
    std::string link;
    std::string memory_file;
    std::string save_file;
    std::string log_file;
    std::string script_file, memory_dir;  // radios taken on and off the cable
    std::optional<uint8_t> id1, id2;
    std::optional<std::array<uint8_t, 3>> serial;  // the bytes at 0x0031..0x0033
    std::optional<std::string> password, message;
    std::vector<unsigned> nak_blocks;
    std::vector<unsigned> nak_bytes;  // byte writes (11) answered NAK
    long silent_after = -1;  // -1: never silent
    int late_ms = 0;
    bool script_loop = false;
    bool unpaced = false, no_echo = false, garble = false, quiet = false, with_parent = false;

    bool operator==(const Options&) const = default;
};

struct Parsed {
    Options options;
    bool help = false;
    std::string error;  // one line naming the option; empty when understood
};

// args without the program's name.
Parsed parse_options(const std::vector<std::string>& args);

std::string usage_text();

// Every option with all its names, as declared, the help flag's included.
std::vector<std::vector<std::string>> declared_options();

// Digits 0-9 and A-F only, as in the radio's frames.
bool is_upper_hex(std::string_view s);

}  // namespace radio_tool
