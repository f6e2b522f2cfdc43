/*
 * Loads the sample files of the memory image tests and turns programming data into named text
 * values that can be compared. The loaders find their file through sample_path; the frame and
 * image loaders then check the shape of what read_whole_file gives, while load_sample_data leaves
 * that to files::read_data_file. A file that cannot be read or has the wrong shape comes back as
 * an empty optional, so a test checks before it uses the value. radio_fields is applied to both
 * sides of a comparison, which brings them to one form.
 */
#pragma once
// Helpers of the memory image tests: the sample files, and the fields of the programming
// data that a radio carries, listed by name so that a mismatch says which field.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/programming_data.hpp"
#include "files/file_format.hpp"
#include "radio_link/image_apply.hpp"

namespace kt_test {

inline std::string sample_path(const std::string& name) { return std::string(KT_SAMPLES_DIR) + "/" + name; }

// Only a file that cannot be opened gives nullopt; an empty one gives an empty string. Binary mode
// keeps the byte count exact for the image loader's size check.
inline std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes LF and CRLF endings. Blank lines stay as empty strings, but a newline at the very end adds
// no extra line.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline std::optional<data::ProgrammingData> load_sample_data(const std::string& name) {
    data::ProgrammingData d;
    if (files::read_data_file(sample_path(name), d) != platform::FileCondition::ok) return std::nullopt;
    return d;
}

// "aaaa dddd...": one block write per line.
inline std::optional<std::vector<radio_link::image::Frame>> load_sample_frames(const std::string& name) {
    auto text = read_whole_file(sample_path(name));
    if (!text) return std::nullopt;
    std::vector<radio_link::image::Frame> frames;
    for (const std::string& line : split_lines(*text)) {
        if (line.empty()) continue;
        // Four address digits, a space and 32 data digits make 37. One line of another shape
        // rejects the whole file, so a shortened list cannot pass for the sample.
        if (line.size() != 37 || line[4] != ' ') return std::nullopt;
        frames.push_back({static_cast<uint16_t>(std::stoi(line.substr(0, 4), nullptr, 16)), line.substr(5)});
    }
    return frames;
}

inline std::optional<radio_link::image::MemoryImage> load_sample_image(const std::string& name) {
    auto text = read_whole_file(sample_path(name));
    if (!text || text->size() != radio_link::image::image_size) return std::nullopt;
    radio_link::image::MemoryImage image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>((*text)[i]);
    return image;
}

// The radio the samples were programmed into: all 0xFF but its identity bytes and serial.
inline radio_link::image::MemoryImage sample_starting_image() {
    radio_link::image::MemoryImage image;
    image.fill(0xFF);
    image[0x001F] = 0x80;
    image[0x0028] = 0xF0;
    // The serial is stored two digits to a byte, and the transfer tests expect these three back as
    // U123456.
    image[0x0031] = 0x12;
    image[0x0032] = 0x34;
    image[0x0033] = 0x56;
    return image;
}

inline std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// Strips blanks on both sides, then fits the rest to width: with width 3, " 7 " gives 007, 1234
// gives 234 and all blanks give 000.
inline std::string right_aligned(std::string s, std::size_t width) {
    s = trim_right(s);
    std::size_t lead = s.find_first_not_of(' ');
    // With nothing but blanks lead is npos, and substr from there would throw.
    s = lead == std::string::npos ? std::string() : s.substr(lead);
    return s.size() >= width ? s.substr(s.size() - width) : std::string(width - s.size(), '0') + s;
}

// The fields of the systems in use (and the common data) that the radio holds, in the form
// the radio gives them back. Written from the field lists, not from the encoders.
inline std::map<std::string, std::string> radio_fields(const data::ProgrammingData& d) {
    std::map<std::string, std::string> f;
    auto put = [&](const std::string& name, const auto& value) {
        std::ostringstream o;
        o << value;
        f[name] = o.str();
    };
    const data::CommonData& c = d.common;
    put("system_count", c.system_count);
    put("alert_tone", c.alert_tone);
    put("failsoft_alert", c.failsoft_alert);
    put("first_digit_delay", c.first_digit_delay);
    put("ani_speed", c.ani_speed);
    std::string ani = c.ani_code.str();
    put("ani_code", ani.substr(0, ani.find(' ')));
    // Systems count from 1, and the second bound stops a system_count larger than max_systems from
    // taking the loop past the last record.
    for (int s = 1; s <= c.system_count && s <= data::max_systems; ++s) {
        const data::SystemRecord& r = d.systems[s];
        data::GroupRecord g = d.groups[s];
        std::string p = "system " + std::to_string(s) + " ";
        put(p + "system_type", r.system_type);
        put(p + "border_offset", r.border_offset);
        put(p + "tx_timeout_enabled", r.tx_timeout_enabled);
        // A time left over while the timeout is off gets no entry, so it cannot cause a mismatch.
        if (r.tx_timeout_enabled) put(p + "tx_timeout_time", r.tx_timeout_time);
        put(p + "tx_inhibit", r.tx_inhibit);
        put(p + "end_of_tx_tone", r.end_of_tx_tone);
        if (r.system_type == data::conventional) {
            put(p + "busy_lockout", r.busy_lockout);
            // One record field serves two uses: the monitor setting here, the block decode time in
            // the last branch.
            put(p + "monitor", r.monitor_or_decode_time);
            put(p + "fcc_channel", g.fcc_channel());
            put(p + "simplex", g.simplex());
            int rx = g.rx_tone_type(), tx = g.tx_tone_type();
            // Tone types count only as a matching pair: 2 with 3 is listed as it is, while 1 with
            // 2, or 0 with anything, is listed as 0 and 0.
            bool pair = (rx >= 2 && tx >= 2) || (rx == 1 && tx == 1);
            put(p + "rx_tone_type", pair ? rx : 0);
            put(p + "tx_tone_type", pair ? tx : 0);
            put(p + "squelch_tail_elimination", pair && rx == 1 ? g.squelch_tail_elimination() : 0);
            // The tones go by their own side's type, not by the pair: receive 1 with transmit 2
            // lists both types as 0 but keeps both tones. A side of type 0 lists tone 1.
            put(p + "rx_tone", rx ? g.rx_tone() : 1);
            put(p + "tx_tone", tx ? g.tx_tone() : 1);
            put(p + "tone_lockout", g.tone_lockout());
            put(p + "ani_tx_sequence", g.ani_tx_sequence());
        } else if (r.system_type == data::motorola) {
            put(p + "busy_lockout", r.busy_lockout);
            put(p + "talk_permit", r.talk_permit);
            put(p + "five_channel_restriction", r.five_channel_restriction);
            put(p + "quick_access", r.quick_access);
            put(p + "connect_tone", r.connect_tone);
            // Only the last two characters count: 1A2B becomes 002B, and a blank id 0000.
            put(p + "system_id", "00" + right_aligned(r.system_id.str(), 2));
            put(p + "system_id_flag", r.system_id_flag);
            for (int k = 1; k <= 10; ++k) put(p + "control channel " + std::to_string(k), r.channel_code[k]);
            put(p + "size_code", g.size_code);
            put(p + "fleet_number", right_aligned(g.fleet_number.str(), 3));
            put(p + "unit_number", right_aligned(g.unit_number.str(), 3));
            put(p + "subfleet", right_aligned(g.subfleet.str(), 1));
            put(p + "failsoft_channel", trim_right(g.failsoft_channel.str()));
        } else {
            put(p + "area", r.area);
            put(p + "talk_permit", r.talk_permit);
            put(p + "busy_call_back", r.busy_call_back);
            put(p + "block_decode_time", r.monitor_or_decode_time);
            put(p + "data_rate", r.data_rate);
            for (int k = 1; k <= 20; ++k) {
                put(p + "repeater " + std::to_string(k), r.channel_code[k]);
                put(p + "repeater flags " + std::to_string(k), r.channel_flags[k]);
            }
            put(p + "tx_id", g.tx_id());
            put(p + "rx1_id", g.rx1_id());
            put(p + "rx2_id", g.rx2_id());
            put(p + "rx3_id", g.rx3_id());
            put(p + "start_block_decode_id", g.start_block_decode_id());
            put(p + "end_block_decode_id", g.end_block_decode_id());
            put(p + "home_channel", g.home_channel());
            put(p + "group_type", g.group_type());
        }
    }
    return f;
}

}  // namespace kt_test
