#pragma once
// Long texts in the transfer boxes (reasons, device names) broken over the box's lines.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace transfer_screens {

// The lines of message ('|' between them) for a box whose lines hold width characters,
// each broken at its last blank that fits; a word longer than a line (a device path) is
// cut over several.
std::vector<std::string> box_lines(std::string_view message, std::size_t width);

// The same for a message of the fleet rules, which write the editors' line breaks as " / ".
std::vector<std::string> fleet_box_lines(std::string_view message, std::size_t width);

// The lines joined with '|' again, as the message boxes take them.
std::string joined_lines(const std::vector<std::string>& lines);

}  // namespace transfer_screens
