// The CSV of the plan and of the programming log: one splitter, its quoting cases.
#include <gtest/gtest.h>

#include "data/csv.hpp"

namespace {

// One row of the table: line is split at separator, and cells and quote_open are what must come
// back.
struct CsvCase {
    const char* what;
    std::string line;
    char separator;
    std::vector<std::string> cells;
    bool quote_open;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CsvCase.
// A failing row is then reported by its what text.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.what; }

class SplitCsv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(SplitCsv, GivesTheCellsAndWhetherAQuoteIsLeftOpen) {
    const CsvCase& c = GetParam();
    const data::CsvLine got = data::split_csv_line(c.line, c.separator);
    EXPECT_EQ(got.cells, c.cells);
    EXPECT_EQ(got.quote_open, c.quote_open);
}

// The unquoted separators plus one give the number of cells, hence one cell for an empty line and
// three for two commas. Quoting may start and end inside a cell: in ab"c,d"e,f the first comma is
// text and the second separates, giving abc,de and f. A doubled quote inside quotes yields one
// quote and leaves quoting on, so "a"" ends open.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCsv,
    ::testing::Values(CsvCase{"plain cells", "a,b,c", ',', {"a", "b", "c"}, false},
                      CsvCase{"an empty line is one empty cell", "", ',', {""}, false},
                      CsvCase{"empty cells", ",,", ',', {"", "", ""}, false},
                      CsvCase{"blanks are kept", " a , b ", ',', {" a ", " b "}, false},
                      CsvCase{"a quoted separator", "\"a,b\",c", ',', {"a,b", "c"}, false},
                      CsvCase{"a doubled quote inside quotes", "\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}, false},
                      CsvCase{"a cell of one quote", "\"\"\"\"", ',', {"\""}, false},
                      CsvCase{"an empty quoted cell", "\"\",a", ',', {"", "a"}, false},
                      CsvCase{"text after the closing quote", "\"ab\"cd,e", ',', {"abcd", "e"}, false},
                      CsvCase{"a quote inside a cell opens quoting", "ab\"c,d\"e,f", ',', {"abc,de", "f"}, false},
                      CsvCase{"a quote left open", "a,\"b,c", ',', {"a", "b,c"}, true},
                      CsvCase{"a doubled quote at the end of an open cell", "\"a\"\"", ',', {"a\""}, true},
                      CsvCase{"another separator", "\"x;y\";z;1,5", ';', {"x;y", "z", "1,5"}, false},
                      CsvCase{"a CR stays in its cell", "a,b\r", ',', {"a", "b\r"}, false}));

}  // namespace
