#pragma once
// The printouts as data: every line the printer gets, in order, with the points where the
// driver looks for Esc. Building them touches neither the screen nor the printer.
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"

namespace print {

struct ReportStep {
    enum Kind { line, esc_check } kind = line;
    std::string text;  // a line without its line end; a form feed is the line "\f"
    bool operator==(const ReportStep&) const = default;
};
using Report = std::vector<ReportStep>;

inline constexpr std::string_view form_feed = "\f";

// The programming data report. `title` " " (or empty) prints no title line; an empty
// serial number prints no serial line.
Report programming_data_report(const data::ProgrammingData& pd, std::string_view serial_number,
                               std::string_view title);
// The FCC code list: 8 pages of channel lines.
Report fcc_code_list_report();

// The bytes a printer gets for the report's lines (each ended by CR LF).
std::string printed_text(const Report& report);

// Formatting rules shared by the report lines.
std::string switch_text(int value);     // " Disable" / " Enable "
std::string half_unit_text(int value);  // 0 -> " 0.0", 3 -> " 1.5"
std::string integer_text(int value);    // 7 -> " 7 ", -3 -> "-3 "
std::string padded_number(int value);   // 5 -> "005"
std::string padded_text(std::string_view text);  // trimmed, then as padded_number
std::string channel_entry(int code);    // "   " for 0, else three digits

}  // namespace print
