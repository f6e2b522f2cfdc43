#pragma once
// Paths between the program's UTF-8 and std::filesystem. On Windows a narrow string given
// to std::filesystem::path is taken in the ANSI code page, which would turn "Händler" into
// another name; through char8_t it is UTF-8 there too. Elsewhere narrow is already UTF-8.
#include <filesystem>
#include <string>

namespace platform {

inline std::filesystem::path utf8_path(const std::string& text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

inline std::string utf8_text(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
#else
    return path.string();
#endif
}

}  // namespace platform
