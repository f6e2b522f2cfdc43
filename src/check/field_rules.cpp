/*
 * Stateless checks that answer with a message or an empty string, from a single code or ID up to a
 * whole system with its group. The first ones look at one value alone; the later ones look at how
 * several stored values fit together. They change nothing, so a caller decides the order, which
 * matters where one check relies on another having passed.
 */
#include "check/field_rules.hpp"

#include "check/fleet_map.hpp"
#include "data/fcc.hpp"
#include "data/operations.hpp"
#include "data/tables.hpp"

namespace check {

// The code is judged alike for all fields; the field only picks the wording.
std::string fcc_code_problem(FccField field, int code) {
    if (data::is_valid_fcc_code(code)) return {};
    switch (field) {
    case FccField::conventional_channel:
        return "Invalid FCC Code|FCC Code must be within the|range  [1-602,604-830]";
    case FccField::control_channel: return "Control ID range: 1-602,604-830";
    case FccField::repeater_channel: return "Invalid Repeater ID,|Repeater ID range: 1-602,604-830";
    case FccField::failsoft: return "Invalid Failsoft Code|Range of failsoft is : 1-602|or extended 604-830";
    }
    return {};
}

std::string ltr_id_problem(int id) {
    if (ltr_id_range.holds(id)) return {};
    return "Invalid ID Code|ID Code must be within the|range  [1-250]";
}

// Tests characters only, so an empty code passes; take_value checks the length and inner blanks
// separately.
std::string ani_code_problem(std::string_view code) {
    for (char c : code)
        if (!is_ani_character(c)) return std::string(invalid_ani_code_message);
    return {};
}

// The length is an upper limit: a shorter or empty text passes.
std::string hex_field_problem(std::string_view text, std::size_t length) {
    bool hex = true;
    for (char c : text)
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
    if (hex && text.size() <= length) return {};
    if (length == 1) return "one hexadecimal digit 0-9, A-F";
    return "up to " + std::to_string(length) + " hexadecimal digits 0-9, A-F";
}

std::string system_id_problem(std::string_view id) {
    std::string t(data::trim_blanks(id));
    if (t.empty()) return {};
    // Padding on the left puts the next-to-last digit at index 2: "3F" becomes "003F" and passes,
    // "4F" becomes "004F" and is refused. This holds for up to four characters, so
    // hex_field_problem has to run first.
    if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
    // The last two hex digits must lie in 00..3F.
    const char third = t[2];
    if (third >= '0' && third <= '3') return {};
    return "Invalid System ID|2-last-digit must be in the range [00..3F]";
}

std::string squelch_tail_problem(int rx_tone_type) {
    return rx_tone_type == data::ctcss ? std::string() : std::string(squelch_tail_message);
}

bool tone_types_coupled(int rx, int tx) {
    // Folding DCS INVERT into DCS makes the two polarities one family.
    const auto family = [](int t) { return t == data::dcs_invert ? int{data::dcs} : t; };
    return family(rx) == family(tx);
}

std::string motorola_group_problem(int size_code, std::string_view fleet, std::string_view unit,
                                   std::string_view subfleet) {
    if (size_code == 0) return "Blank group is not allowed|";
    if (fleet.empty()) return "Please enter Fleet number";
    if (unit.empty()) return "Please enter Unit number";
    if (subfleet.empty()) return "Please enter Subfleet";
    return {};
}

std::string conventional_group_problem(int fcc_channel) {
    return fcc_channel == 0 ? "Blank group is not allowed|Please enter FCC Channel Number" : "";
}

// One nonzero receive ID is enough to pass.
std::string ltr_group_problem(int rx1_id, int rx2_id, int rx3_id) {
    return rx1_id == 0 && rx2_id == 0 && rx3_id == 0 ? "Blank group is not allowed|Please enter RX ID" : "";
}

std::string blank_system_problem(const data::SystemRecord& s) {
    const int kind = data::system_kind(s.system_type);
    if (!data::system_is_blank(s, kind)) return {};
    return kind == data::motorola ? "Blank system is not allowed|Please enter CTRL channel"
                    : "Blank system is not allowed|Please enter Repeater channel";
}

std::string ltr_network_problem(const data::SystemRecord& s, const data::GroupRecord& g) {
    // A single repeater with the network flag is enough to demand a group type other than 0.
    bool network = false;
    for (int i = 1; i <= data::max_channels; ++i)
        network = network || (s.channel_flags[static_cast<std::size_t>(i)] & data::channel_network);
    return network && g.group_type() == 0 ? "Group type must be Network" : "";
}

std::string ltr_home_channel_problem(const data::SystemRecord& s, const data::GroupRecord& g) {
    const int home = g.home_channel();
    // The range test comes first because it guards the index; a home channel of 0 fails it and
    // gets the message.
    if (home >= 1 && home <= data::max_channels && data::channel_is_programmed(s.channel_code[static_cast<std::size_t>(home)]))
        return {};
    return "Home Channel of LTR group must be|a programmed Repeater Channel";
}

}  // namespace check
