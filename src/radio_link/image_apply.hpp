#pragma once
// The radio's 2048-byte memory as bytes, and the block writes Program sends to it.
// Header-only and free of the programming data, so the emulated radio can use it without
// the core library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radio_link::image {

constexpr int image_size = 2048;
constexpr int block_bytes = 16;
constexpr int block_digits = 2 * block_bytes;

using MemoryImage = std::array<uint8_t, image_size>;

// One block write: the block's address and its 32 upper-case hexadecimal digits.
struct Frame {
    uint16_t address = 0;
    std::string digits;

    bool operator==(const Frame&) const = default;
};

inline constexpr char hex_digits_upper[] = "0123456789ABCDEF";

// 0..15 for 0-9 and A-F (upper case only: the radio's data is upper case); -1 otherwise.
constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool is_hex_text(std::string_view text) {
    for (char c : text)
        if (hex_value(c) < 0) return false;
    return true;
}

inline void append_hex_byte(std::string& out, unsigned value) {
    out.push_back(hex_digits_upper[(value >> 4) & 0xF]);
    out.push_back(hex_digits_upper[value & 0xF]);
}

inline std::string hex_text(const uint8_t* bytes, std::size_t count) {
    std::string out;
    out.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) append_hex_byte(out, bytes[i]);
    return out;
}

// The bytes of an even-length upper-case hexadecimal text; nothing for anything else.
inline std::optional<std::vector<uint8_t>> hex_bytes(std::string_view text) {
    if (text.size() % 2 != 0 || !is_hex_text(text)) return std::nullopt;
    std::vector<uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(hex_value(text[2 * i]) * 16 + hex_value(text[2 * i + 1]));
    return bytes;
}

// Writes the digits' bytes from address on. A text that is not whole hexadecimal bytes, or
// that would run past the end of the memory, changes nothing and gives false.
inline bool apply_frame(MemoryImage& image, uint16_t address, std::string_view digits) {
    auto bytes = hex_bytes(digits);
    if (!bytes || address + bytes->size() > image.size()) return false;
    for (std::size_t i = 0; i < bytes->size(); ++i) image[address + i] = (*bytes)[i];
    return true;
}

inline bool apply_frame(MemoryImage& image, const Frame& frame) {
    return apply_frame(image, frame.address, frame.digits);
}

// Applies the frames in order and stops at the first that cannot be applied (false).
inline bool apply_frames(MemoryImage& image, const std::vector<Frame>& frames) {
    for (const Frame& f : frames)
        if (!apply_frame(image, f)) return false;
    return true;
}

// The 32 digits of the block at address; empty when the block does not lie inside the memory.
inline std::string block_text_at(const MemoryImage& image, uint16_t address) {
    if (address + block_bytes > image_size) return {};
    return hex_text(image.data() + address, block_bytes);
}

}  // namespace radio_link::image
