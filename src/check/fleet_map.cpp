#include "check/fleet_map.hpp"

#include <cstdint>

#include "data/tables.hpp"

namespace check {

namespace {

// The highest value each digit may take. Size codes M and O allow only some first fleet
// digits and have a message of their own for the fleet.
struct FleetMap {
    std::array<int, 3> fleet;
    uint16_t first_fleet_digits;  // bit d set: d1 = d allowed; 0: any up to fleet[0]
    std::array<int, 3> unit;
    int subfleet;
    const char* fleet_message;    // null: built from the maxima
};

constexpr int F = 0xF;
constexpr FleetMap fleet_maps[max_size_code + 1] = {
    {},                                       // 0: no size code, no rule
    {{7, 7, F}, 0, {0, 0, F}, 3, nullptr},    // A
    {{7, 0, F}, 0, {0, 3, F}, 7, nullptr},    // B
    {{7, 0, 7}, 0, {0, 7, F}, 7, nullptr},    // C
    {{7, 0, 0}, 0, {1, F, F}, F, nullptr},    // D
    {{7, 3, F}, 0, {0, 1, F}, 3, nullptr},    // E
    {{7, 1, F}, 0, {0, 1, F}, 7, nullptr},    // F
    {{7, 1, F}, 0, {0, 3, F}, 3, nullptr},    // G
    {{7, 0, F}, 0, {0, 7, F}, 3, nullptr},    // H
    {{7, 0, 7}, 0, {0, F, F}, 3, nullptr},    // I
    {{7, 0, 3}, 0, {0, F, F}, 7, nullptr},    // J
    {{7, 0, 1}, 0, {0, F, F}, F, nullptr},    // K
    {{6, 0, 0}, 0x55, {3, F, F}, F,           // M: d1 0, 2, 4 or 6
     "In Motorola Group, with fleet type M:|"
     " 1st fleet number must be 0, 2, 4 or 6|"
     " 2nd fleet number must be 0           |"
     " 3rd fleet number must be 0           "},
    {{4, 0, 0}, 0x11, {7, F, F}, F,           // O: d1 0 or 4
     "In Motorola Group, with fleet type O:|"
     " 1st fleet number must be 0 or 4|"
     " 2nd fleet number must be 0     |"
     " 3rd fleet number must be 0     "},
    {{0, 0, 0}, 0, {F, F, F}, F, nullptr},    // Q
};

constexpr int not_a_digit = 16;  // above every maximum: a damaged text always breaks the rule

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return not_a_digit;
}

}  // namespace

std::array<int, 3> fleet_digits(std::string_view text) {
    std::array<int, 3> d{0, 0, 0};
    int pos = 2;
    for (std::size_t i = text.size(); i > 0 && pos >= 0; --i, --pos) d[static_cast<std::size_t>(pos)] = hex_value(text[i - 1]);
    // More than three characters cannot come from the 3-character field.
    if (text.size() > 3) d[0] = not_a_digit;
    return d;
}

namespace {

char hex_digit(int v) { return "0123456789ABCDEF"[v & 0xF]; }

// "-7", "-F", or two blanks for a maximum of 0.
std::string range_suffix(int m) { return m > 0 ? std::string("-") + hex_digit(m) : std::string("  "); }

std::string heading(int size_code) {
    return "In Motorola Group, with fleet type" + std::string(data::size_codes().entry(size_code));
}

std::string digit_lines(int size_code, const char* what, const std::array<int, 3>& max) {
    return heading(size_code) + ":|    1st " + what + " number must be 0" + range_suffix(max[0]) + "|    2nd " +
           what + " number must be 0" + range_suffix(max[1]) + "|    3rd " + what + " number must be 0" +
           range_suffix(max[2]);
}

}  // namespace

std::string fleet_map_message(int size_code, FleetPart part, std::string_view text) {
    if (size_code < 1 || size_code > max_size_code || text.empty()) return {};
    const FleetMap& m = fleet_maps[size_code];
    switch (part) {
    case FleetPart::fleet: {
        const std::array<int, 3> d = fleet_digits(text);
        bool ok = d[1] <= m.fleet[1] && d[2] <= m.fleet[2] && d[0] <= m.fleet[0];
        if (ok && m.first_fleet_digits != 0) ok = (m.first_fleet_digits >> d[0]) & 1;
        if (ok) return {};
        return m.fleet_message ? std::string(m.fleet_message) : digit_lines(size_code, "fleet", m.fleet);
    }
    case FleetPart::unit: {
        const std::array<int, 3> d = fleet_digits(text);
        if (d[0] <= m.unit[0] && d[1] <= m.unit[1] && d[2] <= m.unit[2]) return {};
        return digit_lines(size_code, "unit", m.unit);
    }
    case FleetPart::subfleet: {
        const int v = text.size() == 1 ? hex_value(text[0]) : not_a_digit;
        if (v <= m.subfleet) return {};
        return heading(size_code) + "|subfleet must be within range [0-" + hex_digit(m.subfleet) + "]";
    }
    }
    return {};
}

bool is_ani_character(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '*' || c == '#' || c == 'P' || c == 'p';
}

std::string ani_blank_problem(std::string_view code) {
    const auto last = code.find_last_not_of(' ');
    if (last == std::string_view::npos) return {};
    const auto blank = code.find(' ');
    if (blank >= last) return {};
    return "a blank inside the ANI code: the radio would end the code at the blank (" + std::string(code.substr(0, last + 1)) +
           " would read back as " + (blank == 0 ? std::string("no code") : std::string(code.substr(0, blank))) + ")";
}

}  // namespace check
