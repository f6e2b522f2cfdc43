/*
 * Breaks message text into lines that fit a box, and joins lines again with the '|' that marks a
 * line break.
 */
#include "transfer_screens/box_lines.hpp"

namespace transfer_screens {

std::vector<std::string> box_lines(std::string_view message, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = message.find('|', start);
        std::string line(message.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Width 0 turns wrapping off; without that test the cut would stay at 0 and the loop would
        // never end.
        while (width > 0 && line.size() > width) {
            // The search includes position width, so a word that just fits stays whole: "hello
            // world" at width 5 gives "hello" and "world", the blank dropped. "abcdefgh" has no
            // blank and gives "abcde" and "fgh".
            std::size_t cut = line.rfind(' ', width);
            const bool blank = cut != std::string::npos && cut > 0;
            if (!blank) cut = width;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut + (blank ? 1 : 0));
        }
        lines.push_back(line);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return lines;
}

std::vector<std::string> fleet_box_lines(std::string_view message, std::size_t width) {
    std::string text(message);
    // A box has lines of its own.
    for (std::size_t at; (at = text.find(" / ")) != std::string::npos;) text.replace(at, 3, "|");
    return box_lines(text, width);
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "|" : "") + lines[i];
    return out;
}

}  // namespace transfer_screens
