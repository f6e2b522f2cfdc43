#pragma once
// The fixed vocabularies. Each table is 1-based: entry(i) for i in 1..size, and entry()
// returns an empty view for any position outside the table, so a damaged value never
// reads outside it.
#include <cstdint>
#include <string_view>

namespace data {

struct LabelTable {
    const std::string_view* entries;  // entries[0] is position 1
    int size;
    int width;
    std::string_view entry(int position) const {
        return (position >= 1 && position <= size) ? entries[position - 1] : std::string_view{};
    }
};

// The tone type of each side (receive, transmit) of a conventional group; CTCSS tones are
// positions of ctcss_tones, DCS codes of dcs_codes.
enum ToneType : int16_t { no_tone = 0, ctcss = 1, dcs = 2, dcs_invert = 3 };
constexpr int last_tone_type = dcs_invert;

// Filled once; the entries are already blank-padded to the table's width.
const LabelTable& ctcss_tones();         // 58, width 8
const LabelTable& dcs_codes();           // 104, width 5
const LabelTable& connect_tones();       // 8, width 8
const LabelTable& size_codes();          // 14, width 3
const LabelTable& ani_sequences();       // 4, width 12
const LabelTable& ani_speeds();          // 9, width 9
const LabelTable& system_kind_labels();  // 3, width 16
const LabelTable& channel_slot_labels(); // 20, width 6

// Kept for the start-up order; the tables are constant data and need no building.
void build_domain_tables();

}  // namespace data
