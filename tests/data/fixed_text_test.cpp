/*
 * Pins four-character fixed text: short input is padded with spaces on the right, long input is
 * cut, and trimming drops trailing spaces but keeps leading ones.
 */
#include <gtest/gtest.h>

#include "data/fixed_text.hpp"

TEST(FixedText, PadsAndCuts) {
    struct Case { const char* in; const char* stored; const char* trimmed; };
    const Case cases[] = {
        {"", "    ", ""}, {"AB", "AB  ", "AB"}, {"ABCDEF", "ABCD", "ABCD"}, {" 1 ", " 1  ", " 1"},
    };
    for (const auto& c : cases) {
        data::FixedText<4> t(c.in);
        EXPECT_EQ(t.str(), c.stored) << c.in;
        EXPECT_EQ(t.trimmed(), c.trimmed) << c.in;
        EXPECT_EQ(t.blank(), std::string(c.trimmed).empty()) << c.in;
    }
}
