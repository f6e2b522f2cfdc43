#pragma once
// Trimming and letter case for the program's texts, in one place: blanks are the DOS
// release's padding, and letters are compared and saved upper-cased byte by byte.
#include <cctype>
#include <string>
#include <string_view>

namespace data {

// The text without blanks (or the characters given) on either side.
inline std::string_view trim_blanks(std::string_view s, std::string_view blanks = " ") {
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The text without blanks at its end.
inline std::string_view trim_trailing_blanks(std::string_view s) {
    const std::size_t last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

inline std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

inline std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether s ends with suffix (given in lower case) in any letter case: file name extensions.
inline bool ends_with_any_case(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && lower(s.substr(s.size() - suffix.size())) == suffix;
}

// A byte taken as Latin-1, appended as its UTF-8 character.
inline void append_latin1(std::string& out, unsigned char byte) {
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

// Every byte of s taken as Latin-1, as UTF-8.
inline std::string latin1_to_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) append_latin1(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace data
