/*
 * Checks the fixed label tables by shape, by sample entries and, for the size codes, by letter
 * order. Entries are numbered from 1 and padded to the table's width. The position is what
 * identifies an entry, so inserting or reordering entries would change what a given number means.
 */
#include <gtest/gtest.h>

#include "data/tables.hpp"

namespace {

struct TableShape {
    const char* name;
    // Holds the accessor itself, so the table is fetched inside the loop, after the build call.
    const data::LabelTable& (*get)();
    int size;
    int width;
};

TEST(DomainTables, SizesAndWidths) {
    const TableShape shapes[] = {
        {"ctcss_tones", data::ctcss_tones, 58, 8},
        {"dcs_codes", data::dcs_codes, 104, 5},
        {"connect_tones", data::connect_tones, 8, 8},
        {"size_codes", data::size_codes, 14, 3},
        {"ani_sequences", data::ani_sequences, 4, 12},
        {"ani_speeds", data::ani_speeds, 9, 9},
        {"system_kind_labels", data::system_kind_labels, 3, 16},
        {"channel_slot_labels", data::channel_slot_labels, 20, 6},
    };
    data::build_domain_tables();
    for (const auto& s : shapes) {
        const auto& t = s.get();
        EXPECT_EQ(t.size, s.size) << s.name;
        EXPECT_EQ(t.width, s.width) << s.name;
        for (int i = 1; i <= t.size; ++i)
            EXPECT_EQ(t.entry(i).size(), static_cast<std::size_t>(s.width)) << s.name << " " << i;
        // Positions just outside 1 to size must give empty text, so a stored 0 or an overrun
        // yields no label.
        EXPECT_TRUE(t.entry(0).empty()) << s.name;
        EXPECT_TRUE(t.entry(t.size + 1).empty()) << s.name;
    }
}

// Samples pin exact text with its padding, and order where it is not sorted: 77.0 stands at 5,
// before 76.6 at 6. The same tone can have another position elsewhere, as 76.6 is entry 1 of the
// connect tones.
TEST(DomainTables, Entries) {
    struct Entry {
        const data::LabelTable& (*get)();
        int position;
        const char* text;
    };
    const Entry entries[] = {
        {data::ctcss_tones, 1, " 67.0   "},
        {data::ctcss_tones, 5, " 77.0   "},
        {data::ctcss_tones, 6, " 76.6   "},
        {data::ctcss_tones, 16, " 97.4   "},
        {data::ctcss_tones, 19, " 105.88 "},
        {data::ctcss_tones, 58, " 254.1  "},
        {data::dcs_codes, 1, " 23  "},
        {data::dcs_codes, 17, " 114 "},
        {data::dcs_codes, 104, " 754 "},
        {data::connect_tones, 1, " 76.6   "},
        {data::connect_tones, 8, " 138.46 "},
        {data::size_codes, 1, " A "},
        {data::size_codes, 11, " K "},
        {data::size_codes, 12, " M "},
        {data::size_codes, 13, " O "},
        {data::size_codes, 14, " Q "},
        {data::ani_sequences, 4, " PTT ON/OFF "},
        {data::ani_speeds, 1, " 50/50   "},
        {data::ani_speeds, 9, " 600/600 "},
        {data::system_kind_labels, 1, " CONVENTIONAL   "},
        {data::system_kind_labels, 2, " MOTOROLA TRUNK."},
        {data::system_kind_labels, 3, " LTR TRUNK.     "},
        {data::channel_slot_labels, 1, "CH01: "},
        {data::channel_slot_labels, 20, "CH20: "},
    };
    for (const auto& e : entries) EXPECT_EQ(e.get().entry(e.position), e.text) << e.text;
}

// The letters A to Q without L, N and P leave 14 codes, so from position 12 on the position no
// longer matches the place in the alphabet: 12 is M.
TEST(DomainTables, SizeCodesSkipLNAndP) {
    const auto& t = data::size_codes();
    for (int i = 1; i <= t.size; ++i) {
        // Character 0 is the leading space, so the letter is at 1.
        char letter = t.entry(i)[1];
        EXPECT_NE(letter, 'L');
        EXPECT_NE(letter, 'N');
        EXPECT_NE(letter, 'P');
        // Entry 1 has no predecessor; entry 0 is empty and has no letter to compare.
        if (i > 1) {
            EXPECT_LT(t.entry(i - 1)[1], letter);
        }
    }
}

}  // namespace
