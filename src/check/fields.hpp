#pragma once
// The one vocabulary of the programming data's fields: each field's name as the editors
// and the printout call it ("Alert Tone"), its key in a text codeplug (`alert_tone`), the
// kinds of system that use it, and its value as the editors show it. The field-by-field
// diff, the text codeplug's export and its import all draw from these tables, so that a
// field is named, shown and read back one way.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"

namespace check {

// The records one field lives in: the common data, or a system and its group.
struct FieldRecords {
    data::CommonData* common = nullptr;
    data::SystemRecord* system = nullptr;
    data::GroupRecord* group = nullptr;
};
struct ConstFieldRecords {
    const data::CommonData* common = nullptr;
    const data::SystemRecord* system = nullptr;
    const data::GroupRecord* group = nullptr;
};

// How a value is written in a document.
enum class Shape {
    word,     // a selector's word: ENABLE, CTCSS, "67.0", PTT ON
    text,     // typed characters: an ANI code, hex digits
    integer,  // 612, -3
    decimal,  // 1.5
    null,     // an empty field (an FCC code or an ID not given)
};
struct DocValue {
    Shape shape = Shape::null;
    std::string text;  // the word, the text or the number as written
    bool operator==(const DocValue&) const = default;
};

// A value as a document gave it: plain (unquoted) scalars may be numbers, words or
// texts; quoted ones are texts or words only.
struct DocScalar {
    bool null = false;
    bool quoted = false;
    bool json = false;  // a JSON document: words and texts must be strings there
    std::string text;
};

enum class Place { common, system, group };
enum class Value {
    on_off, number, system_id_flag, half_units, delay, connect_tone, ani_speed, ani_sequence,
    size_code, tone_type, rx_tone, tx_tone, offset, seconds, fcc_channel, ltr_id, home_channel,
    group_type, ani_code, subfleet, hex3, failsoft, system_id,
};

// Bits of the system kinds a field is used by.
constexpr unsigned kind_bit(int kind) { return 1u << kind; }
constexpr unsigned conventional_kind = 1u << 0, motorola_kind = 1u << 1, ltr_kind = 1u << 2;
constexpr unsigned every_kind = conventional_kind | motorola_kind | ltr_kind;

struct Field {
    std::string_view label;  // "TX Time-out Time": the diff and the editors
    std::string_view key;    // "tx_timeout_time": the text codeplug; empty: not written
    Place place;
    unsigned kinds;          // for system and group fields
    Value value;
    std::string_view unit;   // "min.", "sec.", "msec." after a shown value; may be empty
    int16_t* (*word)(const FieldRecords&);  // the stored word; null for the texts
};

const std::vector<Field>& common_fields();
// The system fields in the editors' order, then the group fields.
const std::vector<Field>& system_fields();
// The field of `place` with `key`; null when there is none.
const Field* field_by_key(Place place, std::string_view key);

// The value as the editors show it, with its unit, for the diff: "1.5 min.", "(none)".
std::string shown_value(const Field& f, const ConstFieldRecords& r);
// The value in a document.
DocValue document_value(const Field& f, const ConstFieldRecords& r);
// Takes a document's value into the records, held to the rule of the editor that would have
// taken it. Empty when taken; otherwise the editor's message (or what the field takes)
// and the records keep what they held. Rules that tie two fields together (the fleet map,
// the tone coupling) are the caller's, once every field is in.
std::string take_value(const Field& f, const DocScalar& in, const FieldRecords& r);

// A system's kind as its words: "MOTOROLA TRUNK."; "kind N" outside the table.
std::string kind_name(int system_type);
// The kind the radio and the editors give a system_type (data::system_kind).
inline int kind_of(int system_type) { return data::system_kind(system_type); }
// The kind a word names (either case); -1 for none.
int kind_named(std::string_view word);

// The channel lists: the place of entry k ("Control Channel 3", "Repeater 4") and its fields.
inline constexpr std::string_view system_type_label = "System Type", system_type_key = "system_type";
inline constexpr std::string_view group_key = "group";
inline constexpr std::string_view control_channels_key = "control_channels";
inline constexpr std::string_view repeater_channels_key = "repeater_channels";
inline constexpr std::string_view fcc_code_label = "FCC code", fcc_code_key = "fcc_code";
inline constexpr std::string_view network_label = "Network", network_key = "network";
inline constexpr std::string_view radio_flag_label = "Flag set by a radio", radio_flag_key = "flag_set_by_a_radio";
std::string channel_place(int kind, int k);
std::string on_off_word(int v);  // "ENABLE" / "DISABLE"
// 1 for ENABLE, 0 for DISABLE (either case), -1 for anything else.
int on_off_named(std::string_view word);
std::string none_if_zero(int v);  // "(none)" for 0, else the number
std::string radio_flag_word(bool set);  // "SET" / "CLEAR"

// A scalar's text as a decimal integer (an optional sign, digits only); false when it is none.
bool read_integer(std::string_view text, int& value);
// A plain scalar that JSON or YAML reads as a number (10, 0.5, 1e1, 5E-1); false for any
// other text, and for infinities and NaN.
bool read_number(std::string_view text, double& value);
// A number with no fraction (1, 1.0, 1e1): what a field of whole numbers takes.
bool read_whole_number(std::string_view text, int& value);

}  // namespace check
