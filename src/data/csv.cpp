#include "data/csv.hpp"

namespace data {

CsvLine split_csv_line(std::string_view line, char separator) {
    CsvLine out;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            out.cells.push_back(std::move(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    out.cells.push_back(std::move(cell));
    out.quote_open = quoted;
    return out;
}

}  // namespace data
