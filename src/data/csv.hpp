#pragma once
// One line of CSV as the plan and the programming log hold it.
#include <string>
#include <string_view>
#include <vector>

namespace data {

struct CsvLine {
    std::vector<std::string> cells;
    // The line ends inside quotes: its last cell is not whole.
    bool quote_open = false;
};

// The cells of line between separators. A quote opens and closes quoting anywhere in a
// cell; inside quotes the separator is text and a doubled quote is one quote. Cells are
// taken as they stand: no blanks are trimmed.
CsvLine split_csv_line(std::string_view line, char separator = ',');

}  // namespace data
