/*
 * Keeps the program's settings as key=value text. Loading starts from the defaults and overwrites
 * a field only when its value is accepted; saving builds the full text and writes it in one piece.
 * Device paths pass through read_device in both directions, so writer and reader share one rule
 * for them.
 */
#include "files/program_settings.hpp"

#include <vector>

#include "data/text.hpp"
#include "files/file_format.hpp"

namespace files {

namespace {

constexpr std::string_view verify_key = "verify_after_program";
constexpr std::string_view backup_key = "backup_before_program";
constexpr std::string_view com1_key = "com1";
constexpr std::string_view com2_key = "com2";

// Far beyond any device path; a longer value is damage, not a device.
constexpr std::size_t max_device_path = 4095;

// Takes exactly "0" or "1"; anything else leaves field as it was.
bool read_switch(std::string_view value, bool& field) {
    if (value != "0" && value != "1") return false;
    field = value == "1";
    return true;
}

// Empty, or an absolute path: a relative one would change meaning with the directory the
// program is started from.
bool read_device(std::string_view value, std::string& field) {
    // The empty test must come first, since front() may not be called on an empty view.
    if (!value.empty() && (value.front() != '/' || value.size() > max_device_path)) return false;
    field = std::string(value);
    return true;
}

void put(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

}  // namespace

ProgramSettings parse_program_settings(std::string_view text) {
    ProgramSettings s;
    for (std::string_view line : split_lines(text)) {
        // Tested before trimming, so a tab anywhere discards the line. The CR of a CR LF ending is
        // already gone by then.
        if (has_control_characters(line)) continue;
        line = data::trim_blanks(line);
        if (line.empty() || line.front() == '#') continue;
        // Splits at the first "=", so a device path may itself contain one.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = data::trim_blanks(line.substr(0, eq));
        const std::string_view value = data::trim_blanks(line.substr(eq + 1));
        // The results of the readers are not needed: a refused value changes nothing. After
        // "com1=/dev/a", a later "com1=dev/b" still leaves "/dev/a".
        if (key == verify_key)
            read_switch(value, s.verify_after_program);
        else if (key == backup_key)
            read_switch(value, s.backup_before_program);
        else if (key == com1_key)
            read_device(value, s.com1);
        else if (key == com2_key)
            read_device(value, s.com2);
    }
    return s;
}

std::string serialise_program_settings(const ProgramSettings& settings) {
    // What the reader would refuse is written as the default, so the file always reads back.
    ProgramSettings s;
    s.verify_after_program = settings.verify_after_program;
    s.backup_before_program = settings.backup_before_program;
    // The pairs hold pointers, so writing through "to" fills s although each pair is a copy.
    for (auto [from, to] : {std::pair{&settings.com1, &s.com1}, std::pair{&settings.com2, &s.com2}}) {
        const std::string_view value = data::trim_blanks(*from);
        // The parser trims values, so a path with outer blanks would come back changed, and a line
        // feed inside one would break the line in two. Either leaves the field empty.
        if (value == *from && !has_control_characters(value)) read_device(value, *to);
    }
    std::string out;
    put(out, verify_key, s.verify_after_program ? "1" : "0");
    put(out, backup_key, s.backup_before_program ? "1" : "0");
    put(out, com1_key, s.com1);
    put(out, com2_key, s.com2);
    return out;
}

ProgramSettings load_program_settings(const std::string& path) {
    std::string text;
    // The caller gets plain defaults and cannot tell a failed read from a file that holds them.
    if (platform::read_whole_file(path, text) != platform::FileCondition::ok) return {};
    return parse_program_settings(text);
}

platform::FileCondition save_program_settings(const std::string& path, const ProgramSettings& settings) {
    return platform::write_file_atomically(path, {serialise_program_settings(settings)});
}

}  // namespace files
