#pragma once
// The directory work of the file dialogs and the command line: listing plain files, testing
// whether a name opens or a directory takes a new file, making and removing.
#include <functional>
#include <string>
#include <vector>

#include "platform/file_errors.hpp"

namespace platform {

// Opens a name for reading and closes it again; a directory is no file (other).
FileCondition probe_file(const std::string& path);

// Calls found with the name of each plain file in dir (not a directory, device or broken
// link) whose name wanted accepts, until found returns false. A directory that cannot be
// read gives its condition (as a directory on the way), else ok.
FileCondition plain_files(const std::string& dir, const std::function<bool(const std::string&)>& wanted,
                          const std::function<bool(const std::string&)>& found);

// Creates path as a new file and removes it again: ok when that worked, already_exists
// when a file of that name was there (and is left alone), else the condition of the failure.
FileCondition try_new_file(const std::string& path);

// One directory level; a failure is left to the next test to find.
void make_directory(const std::string& path);

FileCondition remove_file(const std::string& path);

// Whether a new file can be made in dir; when not, reason is "write-protected" or
// "permission denied".
bool directory_takes_files(const std::string& dir, std::string& reason);

}  // namespace platform
