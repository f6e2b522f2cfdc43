#pragma once
// Fixed-width text field: always exactly N characters, padded with blanks, cut on assignment.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "data/text.hpp"

namespace data {

template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t width = N;

    FixedText() { chars_.fill(' '); }
    FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose, like a record field
    FixedText(const char* s) { assign(s); }       // NOLINT

    FixedText& operator=(std::string_view s) { assign(s); return *this; }
    FixedText& operator=(const char* s) { assign(s); return *this; }

    void assign(std::string_view s) {
        chars_.fill(' ');
        for (std::size_t i = 0; i < N && i < s.size(); ++i) chars_[i] = s[i];
    }
    std::string_view view() const { return std::string_view(chars_.data(), N); }
    std::string str() const { return std::string(view()); }
    // The text without its trailing blanks.
    std::string trimmed() const {
        std::size_t n = N;
        while (n > 0 && chars_[n - 1] == ' ') --n;
        return std::string(chars_.data(), n);
    }
    bool blank() const {
        for (char c : chars_) if (c != ' ') return false;
        return true;
    }
    char operator[](std::size_t i) const { return chars_[i]; }
    char& operator[](std::size_t i) { return chars_[i]; }

    bool operator==(const FixedText&) const = default;

private:
    std::array<char, N> chars_;
};

}  // namespace data
