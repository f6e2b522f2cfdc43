#pragma once
// A block of the memory image described as data: the bytes it is filled with and the
// fields written over them. One encoder and one decoder walk every layout.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/programming_data.hpp"

namespace radio_link::image {

// A number field of one or two bytes (high byte first), or a digit string over several
// bytes. get gives the value to store; a value that does not fit the field is stored as
// the field's all-ones value. set takes the value back into the data.
struct LayoutField {
    using Get = int (*)(const data::ProgrammingData& d, int s, int arg);
    using Set = void (*)(data::ProgrammingData& d, int s, int arg, unsigned value);
    using GetDigits = std::string (*)(const data::ProgrammingData& d, int s, int arg);
    using SetDigits = void (*)(data::ProgrammingData& d, int s, int arg, std::string_view digits);

    uint8_t offset = 0;
    uint8_t size = 1;  // bytes
    int arg = 0;       // passed to the functions: a channel number, a group word, ...
    Get get = nullptr;
    Set set = nullptr;  // none: the field is written but not read back
    GetDigits get_digits = nullptr;
    SetDigits set_digits = nullptr;
};

struct Layout {
    uint8_t size = 16;  // bytes: 16 for a block, 8 for a directory entry
    std::array<uint8_t, 16> fill{};
    std::span<const LayoutField> fields;  // decoded in this order
};

// The layout's digits (2 x size) for system s.
std::string encode_layout(const Layout& layout, const data::ProgrammingData& d, int s);

// False, with d unchanged, when text is not exactly 2 x size upper-case hexadecimal digits.
bool decode_layout(const Layout& layout, std::string_view text, data::ProgrammingData& d, int s);

}  // namespace radio_link::image
