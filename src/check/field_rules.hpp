#pragma once
// What each editor accepts, said once, without a screen: the editors step their selectors
// over these ranges and call these checks where the dealer types or stores a value, and the
// text codeplug's import and the fleet plans hold every value to the same rule. Each returns the editor's own message box text ('|' between its lines), or
// an empty text when the value passes. Where an editor cannot be given a value at all (a
// letter in a digit field, a selector outside its steps), the text says what it takes.
#include <string>
#include <string_view>

#include "check/fleet_map.hpp"
#include "data/programming_data.hpp"
#include "data/tables.hpp"

namespace check {

// The ranges the editors' selectors step over; the importer holds a document's values to
// the same ones.
struct Range {
    int min, max;
    constexpr bool holds(int v) const { return v >= min && v <= max; }
};
inline constexpr Range system_kind_range{data::conventional, data::ltr};
inline constexpr Range first_digit_delay_range{0, 255};  // half seconds; 0 is off
inline constexpr Range ani_speed_range{0, 8};
inline constexpr Range connect_tone_range{0, 7};
inline constexpr Range system_id_flag_range{0, 1};
inline constexpr Range tx_timeout_time_range{1, 255};    // half minutes
inline constexpr Range area_range{0, 1};
inline constexpr Range block_decode_time_range{0, 60};   // seconds
inline constexpr Range data_rate_range{1, 41};           // shown as -20..+20
inline constexpr int no_data_rate_offset = 21;
inline constexpr Range home_channel_range{0, 20};        // 0 is none
inline constexpr Range ltr_id_range{1, 250};             // an empty field is 0
inline constexpr Range group_type_range{0, 1};           // dispatch, network
inline constexpr Range tone_type_range{data::no_tone, data::last_tone_type};
inline constexpr Range ani_sequence_range{0, 3};
inline constexpr Range size_code_range{1, max_size_code};  // 0 is none
inline constexpr Range plain_size_code_range{1, 4};        // A to D until Ctrl-S
inline constexpr Range ctcss_tone_range{1, 58};
inline constexpr Range dcs_code_range{1, 104};
inline constexpr int control_channel_count = 10;

// The data rate as the editor shows it: its offset from no offset, -20..+20.
constexpr int data_rate_shown(int rate) { return rate - no_data_rate_offset; }
// A rate outside the selector's steps (a damaged file) is taken as no offset, by the editor
// and by the programming alike.
constexpr int settled_data_rate(int rate) { return data_rate_range.holds(rate) ? rate : no_data_rate_offset; }

// The lengths of the typed fields.
inline constexpr std::size_t ani_code_length = 16;
inline constexpr std::size_t code_digits = 3;        // an FCC code, an LTR ID, the failsoft code
inline constexpr std::size_t system_id_length = 4;   // hex digits
inline constexpr std::size_t fleet_unit_length = 3;  // hex digits of a fleet or a unit number
inline constexpr std::size_t subfleet_length = 1;

// The digit fields that take an FCC code; each editor has its own message.
enum class FccField { conventional_channel, control_channel, repeater_channel, failsoft };
// A typed code; an empty field (code 0) is the caller's to pass.
std::string fcc_code_problem(FccField field, int code);

// A typed LTR ID of the group editor; an empty field (0) is the caller's to pass.
std::string ltr_id_problem(int id);

// The ANI code of the common data editor, blanks trimmed: its characters.
std::string ani_code_problem(std::string_view code);
// A blank inside an ANI code, which the radio would end the code at: check/fleet_map.hpp's
// ani_blank_problem, shared with the plans.

// A hex field of `length` characters (system ID 4, fleet and unit 3, subfleet 1), blanks
// trimmed: the characters the field can be typed with. Lower case is taken as typed
// letters are, upper-cased.
std::string hex_field_problem(std::string_view text, std::size_t length);

// The Motorola system ID, blanks trimmed (empty: no ID): its last two digits in 00..3F.
std::string system_id_problem(std::string_view id);

// Squelch tail elimination may be on only with a CTCSS receive tone.
std::string squelch_tail_problem(int rx_tone_type);
inline constexpr std::string_view squelch_tail_message =
    "Squelch Tail Elimination can only|be enabled with CTCSS tone";
// The tone types of the two sides as leaving a tone field leaves them: both without tone,
// both CTCSS, or both DCS (either polarity).
bool tone_types_coupled(int rx_tone_type, int tx_tone_type);

// What the Motorola group editor's OK asks for once every field passed its check, in the
// order it asks. The texts are trimmed.
std::string motorola_group_problem(int size_code, std::string_view fleet, std::string_view unit,
                                   std::string_view subfleet);
// What the conventional and LTR group editors' OK ask for.
std::string conventional_group_problem(int fcc_channel);
std::string ltr_group_problem(int rx1_id, int rx2_id, int rx3_id);

// The store checks of the system editors, in the order they run.
std::string blank_system_problem(const data::SystemRecord& system);  // Motorola and LTR
std::string ltr_network_problem(const data::SystemRecord& system, const data::GroupRecord& group);
std::string ltr_home_channel_problem(const data::SystemRecord& system, const data::GroupRecord& group);

}  // namespace check
