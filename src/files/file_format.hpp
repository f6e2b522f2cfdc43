#pragma once
// The data file: 787 lines of CR LF text holding the whole ProgrammingData.
//
// Loading is all or nothing: a file is parsed into a copy and replaces the data only when
// it was read to its end without a fault. Saving never destroys the file it replaces
// (platform/whole_file.hpp).
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"
#include "platform/file_errors.hpp"
#include "platform/whole_file.hpp"

namespace files {

inline constexpr std::string_view data_file_mark = "KT730RV16";      // written by every save
inline constexpr std::string_view old_data_file_mark = "KT730RV10";  // same layout, still read
constexpr int data_file_line_count = 787;
constexpr int system_block_lines = 59;
constexpr int group_block_lines = 19;

// The line forms shared with the settings files.
std::string number_line(int value);  // " 21 " / "-1 ", no line end
// Reads a number line: leading blanks, then a 16-bit integer up to the next blank or the
// end. False when the line holds no such number.
bool read_number(std::string_view line, int16_t& value);
// Reads a text line: leading blanks skipped, up to a comma if any.
std::string read_text(std::string_view line);
// True when text holds a byte below blank or DEL: damage in a settings line.
bool has_control_characters(std::string_view text);

// Splits text into lines at LF, dropping a CR before it; a last line without a line end
// still counts.
std::vector<std::string_view> split_lines(std::string_view text);

// The whole file content, CR LF after every line.
std::string serialise_data(const data::ProgrammingData& pd);
// The same content in the pieces a save writes between its abort checks: piece 0 is lines
// 1..7, pieces 1..10 the systems, 11..20 the groups.
std::vector<std::string> serialise_data_pieces(const data::ProgrammingData& pd);

// ok and out replaced; not_data_file (wrong first line) or damaged (truncated, a line
// without a number, a number outside 16 bits, a system count outside 0..10), out untouched.
platform::FileCondition parse_data(std::string_view text, data::ProgrammingData& out);

// The data file of pd. They report nothing: the fronts say what the condition means.
// should_abort is asked before each of the 20 records and once more at the end.
platform::FileCondition write_data_file(const std::string& path, const data::ProgrammingData& pd,
                                  const platform::AbortCheck& should_abort = {});
platform::FileCondition read_data_file(const std::string& path, data::ProgrammingData& pd);

}  // namespace files
