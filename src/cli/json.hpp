#pragma once
// One JSON object on one line, built field by field.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The length of the well-formed UTF-8 sequence at s[i] (no overlong form, no surrogate,
// nothing above U+10FFFF), 0 when there is none.
inline std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

// A JSON string of s, always valid UTF-8: control characters are escaped, and a byte that
// starts no well-formed UTF-8 character is taken as Latin-1 (0xE9 is "\u00e9"), so that a
// name or a radio's message in another encoding still reads.
inline std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else if (u < 0x80) {
                out += c;
            } else if (const std::size_t n = utf8_sequence(s, i); n != 0) {
                out += s.substr(i, n);
                i += n - 1;
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            }
        }
    }
    return out + "\"";
}

class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view value) { return raw(key, json_string(value)); }
    JsonObject& add(std::string_view key, const char* value) { return raw(key, json_string(value)); }
    JsonObject& add(std::string_view key, const std::string& value) { return raw(key, json_string(value)); }
    JsonObject& add(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
    JsonObject& add(std::string_view key, int value) { return raw(key, std::to_string(value)); }
    JsonObject& add(std::string_view key, double value) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", value);
        return raw(key, buf);
    }
    // null for an empty text
    JsonObject& add_or_null(std::string_view key, std::string_view value) {
        return value.empty() ? raw(key, "null") : add(key, value);
    }
    JsonObject& add(std::string_view key, const std::vector<std::string>& values) {
        std::string list = "[";
        for (std::size_t i = 0; i < values.size(); ++i) list += (i ? "," : "") + json_string(values[i]);
        return raw(key, list + "]");
    }
    JsonObject& raw(std::string_view key, std::string_view json) {
        text_ += text_.empty() ? "{" : ",";
        text_ += json_string(key) + ":" + std::string(json);
        return *this;
    }
    std::string str() const { return text_.empty() ? "{}" : text_ + "}"; }

private:
    std::string text_;
};

}  // namespace cli
