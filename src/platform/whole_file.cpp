#include "platform/whole_file.hpp"

// What both systems' readers share; the reading itself is in whole_file_posix.cpp and
// whole_file_windows.cpp.
namespace platform {

FileCondition read_whole_file(const std::string& path, std::string& content) {
    std::string why;
    return read_input(path, content, why, Front::screen);
}

std::string size_text(std::size_t limit) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    return limit % mib == 0 ? std::to_string(limit / mib) + " MiB" : std::to_string(limit) + " bytes";
}

}  // namespace platform
