#pragma once
// Files read and written whole: every file the program writes goes through
// write_file_atomically, so that an abort or an error never destroys the file it replaces.
// The new content goes to a temporary file in the same directory, which is flushed and
// then renamed over the target; an abort or an error removes only the temporary file.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_errors.hpp"

namespace platform {

using AbortCheck = std::function<bool()>;

// Writes a file whole or not at all, through a symbolic link to the file it names; a
// target that is not a regular file (a device, a pipe, a directory) is never replaced and
// gives access_error. should_abort (may be empty) is asked before each
// piece after the first and once more at the end; a true answer gives aborted.
FileCondition write_file_atomically(const std::string& path, const std::vector<std::string>& pieces,
                                    const AbortCheck& should_abort = {});

// An output the user names (read -o, export -o, import -o): "-" is standard_output; a
// character device or a pipe is written straight, as it is; a regular file, or a symbolic
// link to one (the link stays), is written whole or not at all by write_file_atomically;
// anything else is refused. On a failure why holds the reason in a few words.
FileCondition write_output(const std::string& path, const std::vector<std::string>& pieces, std::string& why,
                           std::FILE* standard_output = stdout);
// What would make write_output refuse path, found before any work is done ("is a
// directory", "no such directory", "cannot create a file in /dev: permission denied");
// empty when nothing does.
std::string output_problem(const std::string& path);

// Who reads an input. The command line takes "-" for standard input and reads a named
// pipe or a character device to its end, as a shell's <(...) gives one. A screen must never
// wait: "-" is a file's name there, and a pipe or a device is refused at once.
enum class Front { command_line, screen };

// Far above any data file, plan or document; a larger input is refused, never cut.
inline constexpr std::size_t input_limit = std::size_t{1} << 20;

// Reads the whole of an input the user names, on either front, and of the program's own
// files: a file by its UTF-8 name on every system, or what front allows besides. Opening
// never waits for a pipe's writer: a pipe that has none reads as empty. On a failure why
// holds the reason in a few words, the same for every command: "is a directory", "no such
// file", "no such directory", "permission denied", "is not a regular file", "is larger
// than 1 MiB", "cannot be read"; content is left empty.
FileCondition read_input(const std::string& name, std::string& content, std::string& why,
                         Front front = Front::command_line, std::size_t limit = input_limit,
                         std::FILE* standard_input = stdin);

// A file of the program's own, read as a screen reads it.
FileCondition read_whole_file(const std::string& path, std::string& content);

// A reader's limit as its refusal names it: "1 MiB", or "1000 bytes".
std::string size_text(std::size_t limit);

}  // namespace platform
