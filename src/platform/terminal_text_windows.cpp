#include "platform/terminal_text.hpp"

namespace platform {

// The console is set to UTF-8 at start, and the log's texts are UTF-8: nothing to take
// from the environment.
struct TerminalCharset::State {};

TerminalCharset::TerminalCharset() : state_(std::make_unique<State>()) {}
TerminalCharset::~TerminalCharset() = default;

namespace {

// The columns a character takes in the console: marks none, the wide scripts two; -1 for
// a control character.
int char_columns(char32_t c) {
    if (c < 0xA0) return -1;
    if ((c >= 0x300 && c < 0x370) || (c >= 0x200B && c < 0x2010) || (c >= 0xFE20 && c < 0xFE30)) return 0;
    if ((c >= 0x1100 && c < 0x1160) || (c >= 0x2E80 && c < 0xA4D0) || (c >= 0xAC00 && c < 0xD7A4) ||
        (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFF61) || (c >= 0xFFE0 && c < 0xFFE7) || c >= 0x20000)
        return 2;
    return 1;
}

}  // namespace

std::size_t TerminalCharset::next(const std::string& s, std::size_t i, int& columns) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
    columns = char_columns(c);
    return n;
}

}  // namespace platform
