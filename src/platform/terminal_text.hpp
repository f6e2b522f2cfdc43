#pragma once
// The terminal's character set, for text laid out in columns (the radios table): which
// bytes make one character and how many columns the terminal gives it.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// For its scope, characters are read in the terminal's set: on Linux the environment's
// locale, as the screens take it (the rest of the program keeps the C locale); on Windows
// UTF-8, which the console is set to at start.
class TerminalCharset {
public:
    TerminalCharset();
    ~TerminalCharset();
    TerminalCharset(const TerminalCharset&) = delete;
    TerminalCharset& operator=(const TerminalCharset&) = delete;

    // The character at s[i] (not ASCII): its length in bytes, 0 when the bytes are none in
    // this set; columns is what the terminal gives it, -1 for one it cannot show.
    std::size_t next(const std::string& s, std::size_t i, int& columns);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
