#pragma once
// Where the records (backups, programming log) live unless told, and the one way lines are
// added to the log.
#include <string>
#include <string_view>

namespace platform {

// $XDG_DATA_HOME/kt730r (an absolute one), else ~/.local/share/kt730r on Linux;
// %LOCALAPPDATA%\kt730r on Windows.
std::string default_records_dir();

// Appends bytes to path in one write and flushes it to the disk; a file made by this call
// gets header before them in the same write, so no reader ever sees a file without it.
// Anything but a regular file is refused. False with error ("PATH: reason") on a failure.
bool append_synced(const std::string& path, std::string_view header, std::string_view bytes, std::string& error);

}  // namespace platform
