#pragma once
// The escape sequences that terminals send for keys, decoded without regard to TERM.
// Terminals differ (xterm, PuTTY, rxvt, the Linux console, tmux and screen all send other
// bytes for Home, End and the function keys), and a terminal description often names only
// one of them. The terminal backend gives this decoder every sequence that curses did not
// recognise, so that an unknown sequence never reads as the Esc key followed by typing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui::keyseq {

struct Decoded {
    enum Kind {
        need_more,  // a sequence has begun: wait a little for its next byte
        key,        // the first `used` bytes are the key `code`
        drop,       // the first `used` bytes are a sequence of no key of ours: ignore them
    };
    Kind kind = need_more;
    int code = 0;
    std::size_t used = 0;  // bytes after these belong to the next input
};

// The longest sequence kept; a longer one is dropped as far as it came.
constexpr std::size_t max_length = 32;

// Decodes bytes that begin with ESC. `complete` says no further byte came in time, so
// the answer is never need_more. A lone ESC is the Esc key, ESC and a letter Alt+letter,
// ESC and any other character the Esc key (that character follows); ESC [ and ESC O begin
// a control sequence, which is a key or is dropped whole.
Decoded decode(std::string_view bytes, bool complete);

// Every sequence that decode reads as a key, the modified forms (Shift, Alt, Ctrl) of the
// cursor and editing keys included. Curses knows some of them under codes of its own
// from the terminal description; the backend maps those codes with this list.
std::vector<std::string> key_sequences();

}  // namespace ui::keyseq
