#pragma once
// The data file: 787 lines of CR LF text holding the whole ProgrammingData, and the
// whole-or-nothing file writes that every file of the program goes through.
//
// Loading is all or nothing: a file is parsed into a copy and replaces the data only when
// it was read to its end without a fault. Saving never destroys the file it replaces: the
// new content goes to a temporary file in the same directory, which is flushed and then
// renamed over the target; an abort or an error removes only the temporary file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "platform/file_errors.hpp"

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

using AbortCheck = std::function<bool()>;

// Writes a file whole or not at all. should_abort (may be empty) is asked before each
// piece after the first and once more at the end; a true answer gives aborted.
platform::FileCondition write_file_atomically(const std::string& path,
                                        const std::vector<std::string>& pieces,
                                        const AbortCheck& should_abort = {});

// Reads a whole file (up to a limit far above any file of the program).
platform::FileCondition read_whole_file(const std::string& path, std::string& content);

// The file operations on the run's data (data::state().data). They report nothing: the
// caller shows the condition with report_file_error. should_abort is asked before each
// of the 20 records and once more at the end.
platform::FileCondition write_data_file(const std::string& path, const AbortCheck& should_abort = {});
platform::FileCondition read_data_file(const std::string& path);
// The same on a given data set.
platform::FileCondition write_data_file(const std::string& path, const data::ProgrammingData& pd,
                                  const AbortCheck& should_abort = {});
platform::FileCondition read_data_file(const std::string& path, data::ProgrammingData& pd);

}  // namespace files
