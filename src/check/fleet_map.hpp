#pragma once
// The identity rules of a radio that the editors hold the dealer to and that fleet plans
// are checked against: the fleet map of a Motorola group's size code and the characters
// of an ANI code. No screen.
#include <array>
#include <string>
#include <string_view>

namespace check {

constexpr int max_size_code = 14;  // A to Q

// The fleet map: which fleet, unit and subfleet digits a size code (1..14) permits.
enum class FleetPart { fleet, unit, subfleet };
// The message box text for a hex text (blanks trimmed) that breaks the rule of the size
// code for that part; empty when the text keeps it, when it is empty, or for a size code
// without a rule (0, or one a damaged file brought).
std::string fleet_map_message(int size_code, FleetPart part, std::string_view text);

// Up to three hex digits read right-aligned: "7" gives 0 0 7, "1A" gives 0 1 10; a
// character that is no hex digit, or a fourth character, reads as 16.
std::array<int, 3> fleet_digits(std::string_view text);

// The characters an ANI code may hold: 0-9, "*", "#", "P" (either case) and blank.
bool is_ani_character(char c);
inline constexpr std::string_view invalid_ani_code_message =
    "Invalid ANI Code|ANI code should only contain 0-9, *, #, P|";

// The radio ends an ANI code at its first blank ("12 34" is kept as 1, 2, blank, 3, 4 and
// reads back as "12"). The editors take such a code, as the radio's own format allows; an
// input that names one radio's code (a plan, a first code to count from, an imported
// codeplug) must not, since the radio would not hold what it says. The message for a
// code with a blank before its last character; empty when it has none.
std::string ani_blank_problem(std::string_view code);

}  // namespace check
