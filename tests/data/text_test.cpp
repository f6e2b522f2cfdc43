#include <gtest/gtest.h>

#include "data/text.hpp"

namespace {

TEST(Text, TrimsBlanksOrTheCharactersGiven) {
    struct Case { const char* in; const char* blanks; const char* both; const char* trailing; };
    const Case cases[] = {
        {"  A B  ", " ", "A B", "  A B"},
        {"   ", " ", "", ""},
        {"", " ", "", ""},
        {"\tA\r", " ", "\tA\r", "\tA\r"},    // only blanks unless told
        {" \tA 1\r", " \t\r", "A 1", " \tA 1\r"},  // a plan's cell: tabs and CR too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data::trim_blanks(c.in, c.blanks), c.both) << c.in;
        EXPECT_EQ(data::trim_trailing_blanks(c.in), c.trailing) << c.in;
    }
}

TEST(Text, UpperCasesLettersOnly) {
    EXPECT_EQ(data::upper("u4a7c01-x_y.dat"), "U4A7C01-X_Y.DAT");
    EXPECT_EQ(data::upper(""), "");
    EXPECT_EQ(data::upper("\xe9z"), "\xe9Z");  // a byte above 127 stays as it is
}

}  // namespace
