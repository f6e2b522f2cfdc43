#include "cli/json_output.hpp"

#include "data/text.hpp"

#include <cstdio>

namespace cli {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

Json with_utf8_strings(const Json& value) {
    if (value.is_string()) return utf8_text(value.get_ref<const std::string&>());
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value) out.push_back(with_utf8_strings(item));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items()) out[utf8_text(key)] = with_utf8_strings(item);
        return out;
    }
    return value;
}

}  // namespace

std::string utf8_text(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t n = utf8_sequence(s, i); n != 0) {
            out += s.substr(i, n);
            i += n;
            continue;
        }
        data::append_latin1(out, static_cast<unsigned char>(s[i++]));
    }
    return out;
}

Json text_or_null(std::string_view s) { return s.empty() ? Json(nullptr) : Json(std::string(s)); }

std::string json_string(std::string_view s) { return json_line(Json(std::string(s))); }

std::string json_line(const Json& value) {
    // ASCII only: every character past DEL as \uXXXX, so a byte that is not UTF-8 reads as
    // its Latin-1 escape (0xE9 is \u00e9) and no C1 control reaches a terminal raw.
    const std::string text = with_utf8_strings(value).dump(-1, ' ', true);
    // Outside strings the text is plain ASCII, so DEL can only be inside one.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == 0x7F) out += "\\u007f";
        else out += c;
    }
    return out;
}

}  // namespace cli
