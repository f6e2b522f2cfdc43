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

TEST(Text, TakesEveryByteOfLatin1AsItsUtf8Character) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"", ""},
        {"ANI 5001", "ANI 5001"},             // ASCII stays as it is
        {"\x7f", "\x7f"},                     // the last byte that does
        {"\x80", "\xc2\x80"},                 // the first that does not: a C1 control
        {"caf\xe9", "caf\xc3\xa9"},            // e acute
        {"\xff", "\xc3\xbf"},                 // the last: y diaeresis
        {"\xc3\xa9", "\xc3\x83\xc2\xa9"},     // UTF-8 bytes are Latin-1 bytes too
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(data::latin1_to_utf8(c.in), c.out) << c.in;
    std::string appended = "x";
    data::append_latin1(appended, 0xB0);  // the degree sign
    EXPECT_EQ(appended, "x\xc2\xb0");
}

}  // namespace
