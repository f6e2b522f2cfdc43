#pragma once
// Files read and written whole: every file the program writes goes through
// write_file_atomically, so that an abort or an error never destroys the file it replaces.
// The new content goes to a temporary file in the same directory, which is flushed and
// then renamed over the target; an abort or an error removes only the temporary file.
#include <functional>
#include <string>
#include <vector>

#include "platform/file_errors.hpp"

namespace platform {

using AbortCheck = std::function<bool()>;

// Writes a file whole or not at all. should_abort (may be empty) is asked before each
// piece after the first and once more at the end; a true answer gives aborted.
FileCondition write_file_atomically(const std::string& path, const std::vector<std::string>& pieces,
                                    const AbortCheck& should_abort = {});

// Reads a whole file (up to a limit far above any file of the program).
FileCondition read_whole_file(const std::string& path, std::string& content);

}  // namespace platform
