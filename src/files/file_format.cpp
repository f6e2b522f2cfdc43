/*
 * Turns the whole ProgrammingData into text lines and back. Both directions walk the records with
 * for_each_record and one layout per record, so writer and reader follow the same order. A save
 * goes from serialise_data_pieces to the atomic write; a load reads the whole file, and parse_data
 * splits it and fills a copy. The line helpers also serve the settings files, and no function here
 * keeps state between calls.
 */
#include "files/file_format.hpp"

#include <cstdio>

#include "files/data_file_layout.hpp"

namespace files {

namespace {

constexpr std::string_view line_end = "\r\n";

// The leading 1 is the mark line. With ten systems the sum is 1 + 6 + 590 + 190 = 787, so a layout
// that gains or loses a line stops the build.
static_assert(1 + common_layout.size() + data::max_systems * system_layout.size() +
                      data::max_systems * group_layout.size() ==
                  data_file_line_count);
static_assert(system_layout.size() == system_block_lines);
static_assert(group_layout.size() == group_block_lines);

}  // namespace

// The leading blank fills the place of a minus sign; read_number skips it and stops at the
// trailing one.
std::string number_line(int value) {
    std::string s = std::to_string(value);
    if (value >= 0) s.insert(s.begin(), ' ');
    s += ' ';
    return s;
}

bool read_number(std::string_view line, int16_t& value) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    bool negative = false;
    // The index steps over either sign, but only a minus sets negative.
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    std::size_t digits = 0;
    long v = 0;
    // Ends at the first blank and ignores what follows: "12 x" reads as 12, while "12x" is
    // refused.
    for (; i < line.size() && line[i] != ' '; ++i) {
        char c = line[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 32768) return false;  // past any 16-bit value; also stops overflow
        ++digits;
    }
    // An empty line, blanks alone or a lone sign end up here, with value untouched.
    if (digits == 0) return false;
    if (negative) v = -v;
    // The loop lets 32768 through because -32768 needs it; without its minus it is refused here.
    if (v < -32768 || v > 32767) return false;
    value = static_cast<int16_t>(v);
    return true;
}

std::string read_text(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    line.remove_prefix(i);
    // Blanks before the comma or at the end of the line stay in the result, so parse_data strips
    // them from the mark itself.
    std::size_t comma = line.find(',');
    if (comma != std::string_view::npos) line = line.substr(0, comma);
    return std::string(line);
}

bool has_control_characters(std::string_view text) {
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// The views point into text, so its buffer must outlive them. "A\r\nB\r\n" gives two lines,
// without an empty third, and empty text gives none.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

std::vector<std::string> serialise_data_pieces(const data::ProgrammingData& pd) {
    // One piece per record; the mark goes with the common data.
    std::vector<std::string> pieces;
    pieces.reserve(1 + 2 * data::max_systems);
    std::string mark(data_file_mark);
    mark += line_end;
    for_each_record(pd, [&](const auto& record, auto layout) {
        // Only the first record finds pieces empty, so the mark is written once, ahead of the
        // common data.
        std::string piece = pieces.empty() ? mark : std::string();
        write_lines(piece, layout, record);
        pieces.push_back(std::move(piece));
    });
    return pieces;
}

std::string serialise_data(const data::ProgrammingData& pd) {
    std::string out;
    for (const std::string& piece : serialise_data_pieces(pd)) out += piece;
    return out;
}

platform::FileCondition parse_data(std::string_view text, data::ProgrammingData& out) {
    const std::vector<std::string_view> lines = split_lines(text);
    if (lines.empty()) return platform::FileCondition::not_data_file;
    std::string mark = read_text(lines[0]);
    while (!mark.empty() && mark.back() == ' ') mark.pop_back();
    if (mark != data_file_mark && mark != old_data_file_mark) return platform::FileCondition::not_data_file;

    // Into a copy: the run's data changes only when the whole file was good.
    data::ProgrammingData pd = out;
    std::size_t at = 1;  // line 1 is the mark
    bool ok = true;
    for_each_record(pd, [&](auto& record, auto layout) {
        // A failed record does not end the walk; ok stays false whatever the later records give.
        if (!read_lines(lines, at, layout, record)) ok = false;
    });
    if (!ok) return platform::FileCondition::damaged;
    const data::CommonData& c = pd.common;
    if (c.system_count < 0 || c.system_count > data::max_systems) return platform::FileCondition::damaged;
    out = pd;
    return platform::FileCondition::ok;
}


platform::FileCondition write_data_file(const std::string& path, const data::ProgrammingData& pd,
                                  const platform::AbortCheck& should_abort) {
    return platform::write_file_atomically(path, serialise_data_pieces(pd), should_abort);
}

platform::FileCondition read_data_file(const std::string& path, data::ProgrammingData& pd) {
    std::string content;
    platform::FileCondition c = platform::read_whole_file(path, content);
    // A read error is passed on before parsing, so pd keeps its old contents.
    if (c != platform::FileCondition::ok) return c;
    return parse_data(content, pd);
}

}  // namespace files
