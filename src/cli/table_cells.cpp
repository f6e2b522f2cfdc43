#include "cli/table_cells.hpp"


namespace cli {

Cell ascii_cell(const std::string& s) {
    Cell cell;
    for (char ch : s) cell.push_back({std::string(1, ch), 1});
    return cell;
}

// What the table shows of a text from the log: the characters the locale can show, a '?'
// for each other character or byte that is none.
Cell shown(const std::string& s, platform::TerminalCharset& charset) {
    if (s.empty()) return ascii_cell("-");
    Cell cell;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char byte = static_cast<unsigned char>(s[i]);
        if (byte < 0x80) {
            cell.push_back({std::string(1, byte >= 0x20 && byte < 0x7F ? s[i] : '?'), 1});
            ++i;
            continue;
        }
        int width = -1;
        const std::size_t n = charset.next(s, i, width);
        if (n == 0) {
            cell.push_back({"?", 1});
            ++i;
            continue;
        }
        if (width < 0) cell.push_back({"?", 1});
        else if (width == 0 && !cell.empty()) cell.back().bytes.append(s, i, n);  // a mark on the one before
        else if (width == 0) cell.push_back({"?", 1});
        else cell.push_back({s.substr(i, n), static_cast<std::size_t>(width)});
        i += n;
    }
    return cell;
}

std::size_t width_of(const Cell& cell) {
    std::size_t w = 0;
    for (const Glyph& g : cell) w += g.width;
    return w;
}

// Names differ at either end (cust_a_v1.dat, ...-port0): the middle goes, for a '~'.
std::string cut_to(const Cell& cell, std::size_t width) {
    std::string out;
    if (width_of(cell) <= width) {
        for (const Glyph& g : cell) out += g.bytes;
        return out;
    }
    const std::size_t head = (width - 1) / 2, tail = width - 1 - head;
    std::size_t used = 0, i = 0;
    for (; i < cell.size() && used + cell[i].width <= head; ++i) used += cell[i].width;
    for (std::size_t k = 0; k < i; ++k) out += cell[k].bytes;
    std::size_t tail_used = 0, j = cell.size();
    while (j > i && tail_used + cell[j - 1].width <= tail) tail_used += cell[--j].width;
    // A wide character that does not fit at the cut leaves a blank.
    out += "~" + std::string(head + tail - used - tail_used, ' ');
    for (; j < cell.size(); ++j) out += cell[j].bytes;
    return out;
}

}  // namespace cli
