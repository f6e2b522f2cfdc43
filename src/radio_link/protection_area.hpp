#pragma once
// The radio's read-protection area: an 8-character password, the flag and a 23-character
// identification message. Header-only, so the emulated radio shares it.
#include <cstdint>

namespace radio_link::protection {

constexpr uint16_t password_address = 0x07C0;  // 0x07C0..0x07C7, ASCII, blank padded
constexpr uint16_t flag_address = 0x07C8;
constexpr uint16_t message_address = 0x07C9;   // 0x07C9..0x07DF, ASCII, blank padded
constexpr int password_length = 8;
constexpr int message_length = 23;

constexpr uint8_t protected_flag = 0xAA;  // anything else reads as not protected
constexpr uint8_t cleared_byte = 0xFF;    // what clearing writes over the whole area

}  // namespace radio_link::protection
