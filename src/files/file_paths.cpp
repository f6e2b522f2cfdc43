/*
 * Takes path names apart and joins them purely as text, without asking the file system. Splitting
 * accepts both separators, and native_path then gives the form for system calls. directory_of and
 * last_part cut at the same separator, so join_path can put "/A" and "B.DAT" back together as
 * "/A/B.DAT".
 */
#include "files/file_paths.hpp"

#include <cctype>

#include "data/fixed_text.hpp"
#include "data/text.hpp"

namespace files {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_separator(std::string_view s) { return s.find_first_of("\\/") != std::string_view::npos; }

bool ends_with_separator(std::string_view s) { return !s.empty() && is_separator(s.back()); }

bool is_absolute_path(std::string_view s) { return !s.empty() && is_separator(s.front()); }


bool cut_at_asterisk(std::string& s) {
    std::size_t star = s.find('*');
    if (star == std::string::npos) return false;
    s.erase(star);
    return true;
}

std::string native_path(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string last_part(std::string_view path) {
    std::size_t sep = path.find_last_of("\\/");
    // A path ending in a separator gives empty text.
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string directory_of(std::string_view full_name) {
    std::size_t sep = full_name.find_last_of("\\/");
    if (sep == std::string_view::npos) return {};
    // "/X.DAT" gives "/"; empty text would mean the working directory to join_path.
    if (sep == 0) return std::string(full_name.substr(0, 1));  // the root stays as it is
    return std::string(full_name.substr(0, sep));
}

// "A\B" and "C.DAT" give "A\B\C.DAT"; a directory with both separators or neither gets "/".
std::string join_path(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    // Keep to the separator the directory was typed with.
    if (!ends_with_separator(out)) out += (out.find('/') == std::string::npos && out.find('\\') != std::string::npos) ? '\\' : '/';
    out += name;
    return out;
}

bool matches_data_pattern(std::string_view file_name) { return data::ends_with_any_case(file_name, ".dat"); }

std::vector<std::string> directory_levels(std::string_view path) {
    std::vector<std::string> levels;
    // Starting at 1 leaves out the root and keeps path[i - 1] in range. Of doubled separators only
    // the first ends a level: "/A//B/" gives "/A/" and "/A//B/".
    for (std::size_t i = 1; i < path.size(); ++i)
        if (is_separator(path[i]) && !is_separator(path[i - 1])) levels.emplace_back(path.substr(0, i + 1));
    return levels;
}

}  // namespace files
