#include "files/settings_files.hpp"

#include <vector>

#include "data/operations.hpp"
#include "data/state.hpp"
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

void take_number(const std::vector<std::string_view>& lines, std::size_t index, int16_t& field) {
    int16_t v = 0;
    if (index < lines.size() && read_number(lines[index], v)) field = v;
}

}  // namespace

std::string path_from_settings(std::string_view stored) {
    std::string p = read_text(stored);
    while (!p.empty() && p.back() == ' ') p.pop_back();
    const bool drive = p.size() >= 2 && p[1] == ':' &&
                       ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (!drive) return p;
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
    if (lines.size() > 2) s.default_path = path_from_settings(lines[2]);
    return s;
}

std::string serialise_display_cfg(const DisplaySettings& settings) {
    std::string out;
    out += number_line(settings.colour_monitor);
    out += line_end;
    out += number_line(settings.com_port);
    out += line_end;
    out += settings.default_path;
    out += line_end;
    return out;
}

void parse_default_def(std::string_view text, data::CommonData& common) {
    const std::vector<std::string_view> lines = split_lines(text);
    data::set_startup_common_defaults(common);
    take_number(lines, 0, common.alert_tone);
    take_number(lines, 1, common.failsoft_alert);
    take_number(lines, 2, common.first_digit_delay);
    take_number(lines, 3, common.ani_speed);
    if (lines.size() > 4) common.ani_code = read_text(lines[4]);
}

std::string serialise_default_def(const data::CommonData& common) {
    std::string out;
    for (int v : {common.alert_tone, common.failsoft_alert, common.first_digit_delay,
                  common.ani_speed}) {
        out += number_line(v);
        out += line_end;
    }
    out += common.ani_code.view();
    out += line_end;
    return out;
}

void read_settings(const std::string& directory) {
    data::RunState& s = data::state();
    std::string text;
    DisplaySettings display;
    if (read_whole_file(in_directory(directory, display_cfg_name), text) == platform::FileCondition::ok)
        display = parse_display_cfg(text);
    s.colour_monitor = display.colour_monitor;
    s.com_port = display.com_port;
    s.default_path = display.default_path;
    s.data_path = s.default_path;

    text.clear();
    if (read_whole_file(in_directory(directory, default_def_name), text) == platform::FileCondition::ok)
        parse_default_def(text, s.data.common);
    else
        data::set_startup_common_defaults(s.data.common);
}

platform::FileCondition write_display_cfg(const std::string& directory) {
    const data::RunState& s = data::state();
    const DisplaySettings display{s.colour_monitor, s.com_port, s.default_path};
    return write_file_atomically(in_directory(directory, display_cfg_name),
                                 {serialise_display_cfg(display)});
}

platform::FileCondition write_default_def(const std::string& directory) {
    return write_file_atomically(in_directory(directory, default_def_name),
                                 {serialise_default_def(data::state().data.common)});
}

}  // namespace files
