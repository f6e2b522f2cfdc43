#include "radio_link/image_layout.hpp"

#include "radio_link/image_apply.hpp"

namespace radio_link::image {

std::string encode_layout(const Layout& layout, const data::ProgrammingData& d, int s) {
    std::array<uint8_t, 16> bytes = layout.fill;
    std::string digit_fields(2 * layout.size, '\0');  // digits of digit-string fields
    for (const LayoutField& f : layout.fields) {
        if (f.offset + f.size > layout.size) continue;  // a layout error, never written
        if (f.get_digits) {
            std::string digits = f.get_digits(d, s, f.arg);
            digits.resize(2 * f.size, 'F');
            for (int i = 0; i < 2 * f.size; ++i) {
                char c = digits[i];
                digit_fields[2 * f.offset + i] = hex_value(c) < 0 ? 'F' : c;
            }
            continue;
        }
        const long long max = f.size == 1 ? 0xFF : 0xFFFF;
        long long v = f.get ? f.get(d, s, f.arg) : max;
        if (v < 0 || v > max) v = max;
        if (f.size == 2) {
            bytes[f.offset] = static_cast<uint8_t>(v >> 8);
            bytes[f.offset + 1] = static_cast<uint8_t>(v & 0xFF);
        } else {
            bytes[f.offset] = static_cast<uint8_t>(v);
        }
    }
    std::string out = hex_text(bytes.data(), layout.size);
    for (std::size_t i = 0; i < out.size(); ++i)
        if (digit_fields[i] != '\0') out[i] = digit_fields[i];
    return out;
}

bool decode_layout(const Layout& layout, std::string_view text, data::ProgrammingData& d, int s) {
    if (text.size() != 2u * layout.size || !is_hex_text(text)) return false;
    for (const LayoutField& f : layout.fields) {
        if (f.offset + f.size > layout.size) continue;
        std::string_view digits = text.substr(2 * f.offset, 2 * f.size);
        if (f.set_digits) {
            f.set_digits(d, s, f.arg, digits);
        } else if (f.set) {
            unsigned v = 0;
            for (char c : digits) v = v * 16 + static_cast<unsigned>(hex_value(c));
            f.set(d, s, f.arg, v);
        }
    }
    return true;
}

}  // namespace radio_link::image
