#pragma once
// One JSON object on one line, built field by field.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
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
            } else {
                out += c;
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
