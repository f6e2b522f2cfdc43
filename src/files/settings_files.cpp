/*
 * Reads the two settings files into values and writes values back as text. Lines are known by
 * their position, so the order in which a serialiser writes them must match the order its parser
 * expects. At start-up read_settings() joins directory and file name, reads each file whole and
 * hands the text to its parser; a failed read leaves the defaults instead. The write functions go
 * the other way, from serialiser to write_file_atomically().
 */
#include "files/settings_files.hpp"

#include <span>
#include <vector>

#include "data/operations.hpp"
#include "files/data_file_layout.hpp"
#include "files/file_format.hpp"

namespace files {

namespace {

constexpr std::string_view line_end = "\r\n";

std::string in_directory(const std::string& directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    std::string out = directory;
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

// A missing line or one that read_number() refuses leaves field as it was, so the caller must have
// put the default there first. The number goes through v, so that a failed read cannot touch
// field.
void take_number(const std::vector<std::string_view>& lines, std::size_t index, int16_t& field) {
    int16_t v = 0;
    if (index < lines.size() && read_number(lines[index], v)) field = v;
}

// default.def: the common data lines of the data file without the system count.
constexpr auto default_def_layout = std::span(common_layout).subspan<1>();

}  // namespace

std::string path_from_settings(std::string_view stored) {
    std::string p = read_text(stored);
    while (!p.empty() && p.back() == ' ') p.pop_back();
    const bool drive = p.size() >= 2 && p[1] == ':' &&
                       ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (!drive) return p;
    // "C:\DATA\" becomes "\DATA\", then "/DATA/", then "/DATA". "C:\" ends as "/", since the last
    // loop stops at one character, and a bare "C:" ends empty.
    p.erase(0, 2);
    for (char& c : p)
        if (c == '\\') c = '/';
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

DisplaySettings parse_display_cfg(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    DisplaySettings s;
    take_number(lines, 0, s.colour_monitor);
    take_number(lines, 1, s.com_port);
    // NUL bytes and the like come from a damaged file, never from the path dialog; such a
    // path would name no directory and only carry the damage on to the next write.
    if (lines.size() > 2 && !has_control_characters(lines[2]))
        s.default_path = path_from_settings(lines[2]);
    return s;
}

std::string serialise_display_cfg(const DisplaySettings& settings) {
    std::string out;
    out += number_line(settings.colour_monitor);
    out += line_end;
    out += number_line(settings.com_port);
    out += line_end;
    if (!has_control_characters(settings.default_path)) out += settings.default_path;
    // Written even when the path was left out, so the file has its three lines whatever the
    // settings hold.
    out += line_end;
    return out;
}

void parse_default_def(std::string_view text, data::CommonData& common) {
    const std::vector<std::string_view> lines = split_lines(text);
    // The defaults must go in before the lines are read; the other way round they would overwrite
    // what the file gave.
    data::set_startup_common_defaults(common);
    std::size_t at = 0;
    read_lines(lines, at, default_def_layout, common);  // what cannot be read keeps its default
}

std::string serialise_default_def(const data::CommonData& common) {
    std::string out;
    // Reading and writing share one layout, so a change to it moves both together.
    write_lines(out, default_def_layout, common);
    return out;
}

void read_settings(DisplaySettings& display, data::CommonData& common, const std::string& directory) {
    std::string text;
    display = DisplaySettings{};
    if (platform::read_whole_file(in_directory(directory, display_cfg_name), text) == platform::FileCondition::ok)
        display = parse_display_cfg(text);
    text.clear();
    if (platform::read_whole_file(in_directory(directory, default_def_name), text) == platform::FileCondition::ok)
        parse_default_def(text, common);
    else
        data::set_startup_common_defaults(common);
}

platform::FileCondition write_display_cfg(const DisplaySettings& display, const std::string& directory) {
    return platform::write_file_atomically(in_directory(directory, display_cfg_name), {serialise_display_cfg(display)});
}

platform::FileCondition write_default_def(const data::CommonData& common, const std::string& directory) {
    return platform::write_file_atomically(in_directory(directory, default_def_name), {serialise_default_def(common)});
}

}  // namespace files
