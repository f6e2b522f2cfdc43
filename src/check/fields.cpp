/*
 * Describes the fields of the programming data in two constant tables and converts their values
 * between the stored records, the text shown to people and the scalars of a JSON or YAML document.
 * A field's Value kind picks the conversion: shown_value and document_value read a record through
 * the field's accessor or, for text fields, by kind, and take_value goes the other way. take_value
 * checks first and stores only what passes, so a refused value leaves the records as they were.
 * Tones depend on the tone type already in the group record, so the type has to be stored before
 * its tone. The records belong to the caller.
 */
#include "check/fields.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "check/field_rules.hpp"
#include "check/fleet_map.hpp"
#include "data/fixed_text.hpp"
#include "data/tables.hpp"
#include "data/text.hpp"

namespace check {

namespace {

using data::GroupRecord;
using data::SystemRecord;

// --- shown values, as the diff names them --------------------------------------------------
// A value outside its table (only a damaged file or radio gives one) is shown as its number.
std::string raw(int v) { return "(value " + std::to_string(v) + ")"; }

// position counts from 1 in the table, while v is the stored word. They differ for selectors that
// start at 0, so both are passed: an empty entry then shows the number really stored, for example
// "(value 12)", and not the position 13.
std::string label(const data::LabelTable& table, int position, int v) {
    std::string_view e = table.entry(position);
    if (e.empty()) return raw(v);
    return std::string(data::trim_blanks(e));
}
std::string number(int v) { return std::to_string(v); }
// The stored word counts halves, so 5 with "min." gives "2.5 min." and 4 gives "2.0 min.". Integer
// arithmetic keeps the text exact.
std::string half_units(int v, std::string_view unit) {
    return std::to_string(v / 2) + (v % 2 ? ".5 " : ".0 ") + std::string(unit);
}
std::string text(std::string_view t) {
    std::string s(data::trim_blanks(t));
    return s.empty() ? "(blank)" : s;
}
// Fleet, unit and failsoft texts as the printout pads them: "69" and "069" are one number.
std::string padded_digits(std::string_view t) {
    // Only short texts are padded, and a blank one stays "(blank)", so that an empty field is not
    // mistaken for number 000.
    std::string s(data::trim_blanks(t));
    if (s.empty()) return "(blank)";
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}
// Indexed by the tone type word, so the order must follow the type values. take_choice reads the
// same words back from a document; changing one here changes what documents are accepted too.
constexpr std::string_view tone_type_words[] = {"NO TONE", "CTCSS", "DCS", "DCS INVERT"};
std::string tone_type(int v) {
    if (!tone_type_range.holds(v)) return raw(v);
    return std::string(tone_type_words[v]);
}
// Both DCS polarities share one code table, as the polarity lies in the type. Null means the type
// has no tones, which covers NO TONE and any type outside the known ones; callers must test for
// it.
const data::LabelTable* tone_table(int type) {
    if (type == data::ctcss) return &data::ctcss_tones();
    if (type == data::dcs || type == data::dcs_invert) return &data::dcs_codes();
    return nullptr;
}
// A tone word means a CTCSS tone or a DCS code by the tone type beside it.
std::string tone(int type, int v) {
    const data::LabelTable* t = tone_table(type);
    return t ? label(*t, v, v) : "(none)";
}
std::string offset(int v) {
    // The word is kept 21 above the offset shown: 21 gives "0", 26 gives "+5" and 1 gives "-20". A
    // word outside 1..41 is shown raw here, unlike in document_value, so that damage stays
    // visible.
    if (!data_rate_range.holds(v)) return raw(v);
    const int o = data_rate_shown(v);
    return (o > 0 ? "+" : "") + std::to_string(o);
}
// Pads to four digits, so "3F" becomes "003F". A blank ID comes out as "0000", where the other
// text fields show "(blank)".
std::string system_id(std::string_view id) {
    std::string t(data::trim_blanks(id));
    if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
    return t;
}

// --- the texts of the records -----------------------------------------------------------------
std::string_view stored_text(const Field& f, const ConstFieldRecords& r) {
    switch (f.value) {
    case Value::ani_code: return r.common->ani_code.view();
    case Value::system_id: return r.system->system_id.view();
    case Value::subfleet: return r.group->subfleet.view();
    case Value::failsoft: return r.group->failsoft_channel.view();
    // Fleet and unit number share the kind hex3, so only the key tells them apart. Any hex3 field
    // with another key would read the unit number; store_text makes the same choice and the two
    // must stay in step.
    case Value::hex3: return f.key == "fleet_number" ? r.group->fleet_number.view() : r.group->unit_number.view();
    default: return {};
    }
}
void store_text(const Field& f, const FieldRecords& r, std::string_view t) {
    switch (f.value) {
    case Value::ani_code: r.common->ani_code = t; break;
    case Value::system_id: r.system->system_id = t; break;
    case Value::subfleet: r.group->subfleet = t; break;
    case Value::failsoft: r.group->failsoft_channel = t; break;
    case Value::hex3:
        if (f.key == "fleet_number") r.group->fleet_number = t;
        else r.group->unit_number = t;
        break;
    default: break;
    }
}
int stored_word(const Field& f, const ConstFieldRecords& r) {
    // Text fields have no accessor and read as 0 here, which lets shown_value and document_value
    // call this before they look at the kind.
    if (!f.word) return 0;
    // The accessors only read through the records; the cast keeps one accessor per field.
    const FieldRecords m{const_cast<data::CommonData*>(r.common), const_cast<SystemRecord*>(r.system),
                         const_cast<GroupRecord*>(r.group)};
    return *f.word(m);
}
int tone_type_of(const Field& f, const ConstFieldRecords& r) {
    return f.value == Value::rx_tone ? r.group->rx_tone_type() : r.group->tx_tone_type();
}

// --- reading a document's value ----------------------------------------------------------------
using data::upper;

// A decimal as a tone's text gives it: digits, and a fraction after one point.
bool read_decimal(std::string_view t, double& v) {
    std::size_t i = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // A digit must come before the point and, if there is a point, after it too: "67" and "67.0"
    // pass, ".5" and "67." do not. Signs and exponents are refused as well, unlike in read_number.
    if (i == 0) return false;
    if (i < t.size()) {
        if (t[i] != '.' || i + 1 == t.size()) return false;
        for (std::size_t k = i + 1; k < t.size(); ++k)
            if (t[k] < '0' || t[k] > '9') return false;
    }
    v = std::strtod(std::string(t).c_str(), nullptr);
    return true;
}

}  // namespace

// A plain scalar that JSON or YAML reads as a number: 10, -3, 0.5, 1e1, 5E-1, .5, +2.
// Infinities and NaN are no values of any field.
bool read_number(std::string_view t, double& v) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    // Digits on both sides of the point go into one count, so ".5" and "5." pass while "." and a
    // lone sign fail at the check below.
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        std::size_t exponent = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    // Anything left over refuses the whole text, including a trailing blank or unit. strtod would
    // quietly stop at such a character, hence the scan before it.
    if (i != t.size()) return false;
    v = std::strtod(std::string(t).c_str(), nullptr);
    // The scan lets no "inf" or "nan" through, but a huge exponent such as 1e999 overflows to
    // infinity in strtod. v has been written by then, so callers must go by the result and not by
    // v.
    return std::isfinite(v);
}

// A number with no fraction (1, 1.0, 1e1) as an int; false for any other text.
bool read_whole_number(std::string_view t, int& value) {
    double v = 0;
    // The bound of 1e9 keeps the cast below inside the range of int; converting a double that does
    // not fit is undefined. On failure value is left untouched.
    if (!read_number(t, v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
    value = static_cast<int>(v);
    return true;
}

namespace {

// A value in half units (0.5 steps): false when the text is no such number. The step is
// exact, as the schema's multipleOf is: 0.5000001 is no step.
bool read_half_units(std::string_view t, int& halves) {
    double v = 0;
    if (!read_number(t, v)) return false;
    // Doubling turns a valid step into a whole number: 2.5 gives 5, while 2.3 gives 4.6 and is
    // refused. The bound keeps the cast to int in range; the field's own limits are the caller's
    // to check.
    const double h = v * 2;
    if (h != std::floor(h) || std::fabs(h) > 100000) return false;
    halves = static_cast<int>(h);
    return true;
}

std::string range_text(int min, int max) { return std::to_string(min) + " to " + std::to_string(max); }

// The table position whose entry the word names; numbers also match by value ("67" is 67.0).
int table_position(const data::LabelTable& table, std::string_view word, bool number) {
    // The word is upper-cased and trimmed, the entries are only trimmed, so a document may write a
    // word in any case as long as the table holds it in capitals.
    const std::string w = upper(data::trim_blanks(word));
    double wanted = 0;
    // The flag picks how liberal the number reading is: an unquoted scalar may be 6.7e1 and match
    // an entry 67.0, a quoted one must be written as a plain decimal.
    const bool numeric = number ? read_number(w, wanted) : read_decimal(w, wanted);
    for (int i = 1; i <= table.size; ++i) {
        const std::string e(data::trim_blanks(table.entry(i)));
        if (e == w) return i;
        double v = 0;
        // Comparing doubles for equality works because both sides come from strtod, which gives
        // the same value for 67 and 67.0. The first entry to match by text or by value wins.
        if (numeric && read_decimal(e, v) && v == wanted) return i;
    }
    // Positions start at 1, which leaves 0 free to mean that no entry matches.
    return 0;
}

// Joins the entries for a message: three entries A, B and C give "A, B or C".
std::string table_words(const data::LabelTable& table) {
    std::string out;
    for (int i = 1; i <= table.size; ++i) {
        if (i > 1) out += i == table.size ? " or " : ", ";
        out += std::string(data::trim_blanks(table.entry(i)));
    }
    return out;
}

// A word's new value, or what refuses it.
struct Taken {
    // An empty problem is what marks success, so a refusal must carry a text. The value of a
    // refusal is 0, which is also a legal value for many fields: test ok() or the problem before
    // using it.
    std::string problem;
    int value = 0;
    bool ok() const { return problem.empty(); }
};
Taken taken(int value) { return {{}, value}; }
Taken refused(std::string problem) { return {std::move(problem), 0}; }

constexpr std::string_view needs_number = "expected a number";

// Words and texts are strings in JSON; YAML takes any scalar as text.
bool textual(const DocScalar& in) { return !in.null && (in.quoted || !in.json); }

// Quotes make a text of a number: say so, as "expected a number" alone puzzles over "612".
constexpr std::string_view quoted_number = "expected a number, not a quoted text";

// Quoted text is refused before it is parsed, so that "5" in quotes gets the message about quotes.
// Unquoted 5, 5.0 and +5 all read as 5. v may hold the number even when the range refuses it, so
// it counts only when the returned text is empty.
std::string take_integer(const DocScalar& in, int& v, Range range) {
    if (in.quoted) return std::string(quoted_number);
    if (in.null || !read_whole_number(in.text, v)) return std::string(needs_number);
    if (!range.holds(v)) return "takes " + range_text(range.min, range.max);
    return {};
}

// numbers: a JSON number may name an entry by its value (the CTCSS tones and DCS codes);
// every other word is a string there.
std::string take_word(const DocScalar& in, const data::LabelTable& table, int& position, std::string_view what,
                      bool numbers = false) {
    if (in.null) return "takes " + std::string(what);
    double d = 0;
    // JSON without quotes can be a number, true or false, none of which names a word. With numbers
    // set, a JSON 67 goes on to be matched by value; true still stops here.
    if (in.json && !in.quoted && !(numbers && read_number(in.text, d))) return "expected a string";
    position = table_position(table, in.text, !in.quoted);
    if (position == 0) {
        // A long table would make an unreadable message, so above 16 entries only the name of the
        // list is given.
        if (table.size > 16) return "is not one of the " + std::string(what);
        return "takes " + table_words(table);
    }
    return {};
}

}  // namespace

// Stricter than read_whole_number: an optional sign and digits, with no point, exponent or blanks.
// The limit of 9 characters, sign included, keeps the number within int, so atoi cannot overflow.
bool read_integer(std::string_view t, int& value) {
    if (t.empty() || t.size() > 9) return false;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    value = std::atoi(std::string(t.substr(i)).c_str());
    if (t[0] == '-') value = -value;
    return true;
}

// Any non-zero word counts as on, so a stored 7 shows as ENABLE, just like 1.
std::string on_off_word(int v) { return v != 0 ? "ENABLE" : "DISABLE"; }
// Returns -1 for any other word, so the result must not be used as a truth value without a test:
// -1 would count as true.
int on_off_named(std::string_view word) {
    const std::string w = upper(data::trim_blanks(word));
    return w == "ENABLE" ? 1 : w == "DISABLE" ? 0 : -1;
}
std::string none_if_zero(int v) { return v == 0 ? "(none)" : std::to_string(v); }
std::string radio_flag_word(bool set) { return set ? "SET" : "CLEAR"; }

// Kinds count from 0 and table positions from 1, hence the + 1. A kind without an entry gives a
// text such as "kind 9" and not an empty name.
std::string kind_name(int system_type) {
    std::string_view e = data::system_kind_labels().entry(system_type + 1);
    if (e.empty()) return "kind " + std::to_string(system_type);
    return std::string(data::trim_blanks(e));
}
// Compares with kind_name itself, so a name written out from the table reads back to the same
// kind. -1 means no kind has that name.
int kind_named(std::string_view word) {
    const std::string w = upper(data::trim_blanks(word));
    for (int k = system_kind_range.min; k <= system_kind_range.max; ++k)
        if (kind_name(k) == w) return k;
    return -1;
}

// Every kind other than Motorola gets "Repeater", the conventional one too, so the caller should
// ask only for kinds that have such channels. k is printed as given.
std::string channel_place(int kind, int k) {
    return (kind == data::motorola ? "Control Channel " : "Repeater ") + std::to_string(k);
}

// The table is built once, on the first call, and never changed, so pointers to its entries stay
// valid until the program ends. An accessor leads to the word inside the caller's record, so
// r.common must not be null when it is called. A field with nullptr keeps text and goes through
// stored_text and store_text.
const std::vector<Field>& common_fields() {
    using R = const FieldRecords&;
    // "Systems in use" has an empty key, so field_by_key never finds it and a document value
    // cannot reach it that way. That matters because take_count holds the kind number to the range
    // of Area, 0 to 1, which would be wrong for a count of systems.
    static const std::vector<Field> fields{
        {"Systems in use", "", Place::common, 0, Value::number, "", [](R r) { return &r.common->system_count; }},
        {"Alert Tone", "alert_tone", Place::common, 0, Value::on_off, "", [](R r) { return &r.common->alert_tone; }},
        {"Failsoft Alert", "failsoft_alert", Place::common, 0, Value::on_off, "",
         [](R r) { return &r.common->failsoft_alert; }},
        {"First Digit Delay", "first_digit_delay", Place::common, 0, Value::delay, "sec.",
         [](R r) { return &r.common->first_digit_delay; }},
        {"ANI Speed On/Off", "ani_speed", Place::common, 0, Value::ani_speed, "msec.",
         [](R r) { return &r.common->ani_speed; }},
        {"ANI code", "ani_code", Place::common, 0, Value::ani_code, "", nullptr},
    };
    return fields;
}

// System and group fields stand in one table, told apart by place, with a mask of the kinds that
// use each. Monitor and Block Decode Time name the same word, monitor_or_decode_time, and only
// their masks, conventional and LTR, say which meaning holds. Callers must therefore filter by
// kind. Each tone type stands before its tone, so storing values in table order puts the type in
// place first.
const std::vector<Field>& system_fields() {
    using R = const FieldRecords&;
    constexpr unsigned conv = conventional_kind, moto = motorola_kind, ltr = ltr_kind, all = every_kind;
    constexpr Place S = Place::system, G = Place::group;
    static const std::vector<Field> fields{
        // the system editors, in their order
        {"System ID", "system_id", S, moto, Value::system_id, "", nullptr},
        {"System ID flag", "system_id_flag", S, moto, Value::system_id_flag, "",
         [](R r) { return &r.system->system_id_flag; }},
        {"Connect Tone", "connect_tone", S, moto, Value::connect_tone, "", [](R r) { return &r.system->connect_tone; }},
        {"Area", "area", S, ltr, Value::number, "", [](R r) { return &r.system->area; }},
        {"Border Offset", "border_offset", S, all, Value::on_off, "", [](R r) { return &r.system->border_offset; }},
        {"TX Time-out Timer", "tx_timeout_timer", S, all, Value::on_off, "",
         [](R r) { return &r.system->tx_timeout_enabled; }},
        {"TX Time-out Time", "tx_timeout_time", S, all, Value::half_units, "min.",
         [](R r) { return &r.system->tx_timeout_time; }},
        {"TX Inhibit", "tx_inhibit", S, all, Value::on_off, "", [](R r) { return &r.system->tx_inhibit; }},
        {"End Of TX Tone", "end_of_tx_tone", S, all, Value::on_off, "", [](R r) { return &r.system->end_of_tx_tone; }},
        {"Talk Permit", "talk_permit", S, moto | ltr, Value::on_off, "", [](R r) { return &r.system->talk_permit; }},
        {"Busy LockOut", "busy_lockout", S, conv | moto, Value::on_off, "", [](R r) { return &r.system->busy_lockout; }},
        {"Busy Call Back", "busy_call_back", S, ltr, Value::on_off, "", [](R r) { return &r.system->busy_call_back; }},
        {"Monitor", "monitor", S, conv, Value::on_off, "", [](R r) { return &r.system->monitor_or_decode_time; }},
        {"Block Decode Time", "block_decode_time", S, ltr, Value::seconds, "sec.",
         [](R r) { return &r.system->monitor_or_decode_time; }},
        {"Data Rate", "data_rate", S, ltr, Value::offset, "", [](R r) { return &r.system->data_rate; }},
        {"5 Channel Restriction", "five_channel_restriction", S, moto, Value::on_off, "",
         [](R r) { return &r.system->five_channel_restriction; }},
        {"Quick Access", "quick_access", S, moto, Value::on_off, "", [](R r) { return &r.system->quick_access; }},
        // the group editors
        {"FCC Channel Number", "fcc_channel_number", G, conv, Value::fcc_channel, "",
         [](R r) { return &r.group->fcc_channel(); }},
        {"Simplex", "simplex", G, conv, Value::on_off, "", [](R r) { return &r.group->simplex(); }},
        {"RX Tone Type", "rx_tone_type", G, conv, Value::tone_type, "", [](R r) { return &r.group->rx_tone_type(); }},
        {"RX Tone", "rx_tone", G, conv, Value::rx_tone, "", [](R r) { return &r.group->rx_tone(); }},
        {"TX Tone Type", "tx_tone_type", G, conv, Value::tone_type, "", [](R r) { return &r.group->tx_tone_type(); }},
        {"TX Tone", "tx_tone", G, conv, Value::tx_tone, "", [](R r) { return &r.group->tx_tone(); }},
        {"Tone LockOut", "tone_lockout", G, conv, Value::on_off, "", [](R r) { return &r.group->tone_lockout(); }},
        {"Squelch Tail Elimination", "squelch_tail_elimination", G, conv, Value::on_off, "",
         [](R r) { return &r.group->squelch_tail_elimination(); }},
        {"ANI Transmit Sequence", "ani_transmit_sequence", G, conv, Value::ani_sequence, "",
         [](R r) { return &r.group->ani_tx_sequence(); }},
        {"Fleet Number", "fleet_number", G, moto, Value::hex3, "", nullptr},
        {"Size Code", "size_code", G, moto, Value::size_code, "", [](R r) { return &r.group->size_code; }},
        {"Unit Number", "unit_number", G, moto, Value::hex3, "", nullptr},
        {"Subfleet", "subfleet", G, moto, Value::subfleet, "", nullptr},
        {"Failsoft", "failsoft", G, moto, Value::failsoft, "", nullptr},
        {"Home Channel", "home_channel", G, ltr, Value::home_channel, "", [](R r) { return &r.group->home_channel(); }},
        {"TX ID", "tx_id", G, ltr, Value::ltr_id, "", [](R r) { return &r.group->tx_id(); }},
        {"RX 1 ID", "rx1_id", G, ltr, Value::ltr_id, "", [](R r) { return &r.group->rx1_id(); }},
        {"RX 2 ID", "rx2_id", G, ltr, Value::ltr_id, "", [](R r) { return &r.group->rx2_id(); }},
        {"RX 3 ID", "rx3_id", G, ltr, Value::ltr_id, "", [](R r) { return &r.group->rx3_id(); }},
        {"Start Block Decode ID", "start_block_decode_id", G, ltr, Value::ltr_id, "",
         [](R r) { return &r.group->start_block_decode_id(); }},
        {"End Block Decode ID", "end_block_decode_id", G, ltr, Value::ltr_id, "",
         [](R r) { return &r.group->end_block_decode_id(); }},
        {"Group Type", "group_type", G, ltr, Value::group_type, "", [](R r) { return &r.group->group_type(); }},
    };
    return fields;
}

const Field* field_by_key(Place place, std::string_view key) {
    // Fields without a key are in the table for display only; an empty key would otherwise match
    // the first of them.
    if (key.empty()) return nullptr;
    // The place is compared as well, since the second table holds both system and group fields. A
    // group key asked for under Place::system gives null.
    for (const Field& f : place == Place::common ? common_fields() : system_fields())
        if (f.key == key && f.place == place) return &f;
    return nullptr;
}

std::string shown_value(const Field& f, const ConstFieldRecords& r) {
    const int v = stored_word(f, r);
    switch (f.value) {
    case Value::on_off: return on_off_word(v);
    case Value::number:
    case Value::system_id_flag: return number(v);
    case Value::half_units: return half_units(v, f.unit);
    // 0 means that the delay is off, so it shows as DISABLE and not as "0.0 sec."; a stored 3
    // shows as "1.5 sec.".
    case Value::delay: return v == 0 ? on_off_word(0) : half_units(v, f.unit);
    // This selector counts from 0 and the table from 1, so word 0 shows entry 1. Size codes and
    // tones below already count from 1 and are used as positions directly. take_entry undoes the
    // same shift.
    case Value::connect_tone: return label(data::connect_tones(), v + 1, v);
    case Value::ani_speed: {
        const std::string s = label(data::ani_speeds(), v + 1, v);
        // A leading bracket marks the raw form from label, such as "(value 12)", to which a unit
        // of time must not be added.
        return s.front() == '(' ? s : s + " " + std::string(f.unit);
    }
    case Value::ani_sequence: return label(data::ani_sequences(), v + 1, v);
    case Value::size_code: return v == 0 ? std::string("(none)") : label(data::size_codes(), v, v);
    case Value::tone_type: return tone_type(v);
    case Value::rx_tone:
    // The same word means a CTCSS tone or a DCS code, so the tone type of the same side, receive
    // or transmit, is looked up to choose the table.
    case Value::tx_tone: return tone(tone_type_of(f, r), v);
    case Value::offset: return offset(v);
    case Value::seconds: return number(v) + " " + std::string(f.unit);
    case Value::fcc_channel:
    case Value::ltr_id: return none_if_zero(v);
    case Value::home_channel: return v == 0 ? std::string("NONE") : number(v);
    case Value::group_type: return v != 0 ? "NETWORK" : "DISPATCH";
    case Value::ani_code:
    case Value::subfleet: return text(stored_text(f, r));
    case Value::hex3:
    case Value::failsoft: return padded_digits(stored_text(f, r));
    case Value::system_id: return system_id(stored_text(f, r));
    }
    return {};
}

namespace {

DocValue word(std::string w) { return {Shape::word, std::move(w)}; }
DocValue integer(int v) { return {Shape::integer, std::to_string(v)}; }
// A table's word, or the raw number for a value outside the table (which no editor takes).
DocValue table_word(const data::LabelTable& table, int position, int v) {
    // A number in place of a word keeps a damaged value visible in the document instead of
    // dropping it.
    const std::string_view e = table.entry(position);
    return e.empty() ? integer(v) : word(std::string(data::trim_blanks(e)));
}
DocValue decimal_half_units(int v) {
    return {Shape::decimal, std::to_string(v / 2) + (v % 2 ? ".5" : ".0")};
}

}  // namespace

// The counterpart of take_value: it gives bare values without units or padding, so a time of 5
// halves is the decimal 2.5 where shown_value writes "2.5 min.". Fields that may be empty give a
// default DocValue for 0.
DocValue document_value(const Field& f, const ConstFieldRecords& r) {
    const int v = stored_word(f, r);
    switch (f.value) {
    case Value::on_off:
    case Value::group_type: return word(f.value == Value::on_off ? on_off_word(v) : shown_value(f, r));
    case Value::number:
    case Value::system_id_flag:
    case Value::seconds: return integer(v);
    case Value::half_units: return decimal_half_units(v);
    case Value::delay: return v == 0 ? word(on_off_word(0)) : decimal_half_units(v);
    case Value::connect_tone: return table_word(data::connect_tones(), v + 1, v);
    case Value::ani_speed: return table_word(data::ani_speeds(), v + 1, v);
    case Value::ani_sequence: return table_word(data::ani_sequences(), v + 1, v);
    case Value::size_code: return v == 0 ? DocValue{} : table_word(data::size_codes(), v, v);
    case Value::tone_type: return tone_type_range.holds(v) ? word(tone_type(v)) : integer(v);
    case Value::rx_tone:
    case Value::tx_tone: {
        const data::LabelTable* t = tone_table(tone_type_of(f, r));
        return t ? table_word(*t, v, v) : DocValue{};
    }
    case Value::offset: {
        // A rate outside 1..41 is written as offset 0, the setting it is taken as, so the document
        // holds a value that take_count accepts. Elsewhere in this switch an outside value is
        // mostly written as its raw number.
        const int o = data_rate_shown(settled_data_rate(v));
        return {Shape::integer, (o > 0 ? "+" : "") + std::to_string(o)};
    }
    case Value::fcc_channel:
    case Value::ltr_id: return v == 0 ? DocValue{} : integer(v);
    case Value::home_channel: return v == 0 ? word("NONE") : integer(v);
    case Value::ani_code:
    case Value::subfleet:
    case Value::hex3:
    case Value::failsoft:
    // The stored digits are written unpadded: a fleet number "69" stays "69" here, while
    // shown_value gives "069".
    case Value::system_id: return {Shape::text, std::string(data::trim_blanks(stored_text(f, r)))};
    }
    return {};
}

namespace {

// The half units of a range as a document writes them: "0.5 to 127.5".
std::string half_units_range(Range range) {
    // Turns the limits back from halves: 1 to 255 reads "0.5 to 127.5".
    const auto half = [](int v) { return std::to_string(v / 2) + (v % 2 ? ".5" : ".0"); };
    return half(range.min) + " to " + half(range.max);
}

// The words of a selector that a document names: ENABLE, NETWORK, CTCSS.
Taken take_choice(Value value, const DocScalar& in) {
    // A scalar that is no text becomes an empty string, which equals none of the words below and
    // so ends in a refusal. Case and outer blanks do not matter.
    const std::string t = textual(in) ? upper(data::trim_blanks(in.text)) : "";
    switch (value) {
    case Value::on_off: {
        const int b = textual(in) ? on_off_named(in.text) : -1;
        return b < 0 ? refused("takes ENABLE or DISABLE") : taken(b);
    }
    case Value::group_type:
        if (t == "DISPATCH") return taken(0);
        if (t == "NETWORK") return taken(1);
        return refused("takes DISPATCH or NETWORK");
    default:
        for (int k = tone_type_range.min; k <= tone_type_range.max; ++k)
            if (t == tone_type_words[k]) return taken(k);
        // The message lists the words by hand, so it has to be kept in step with tone_type_words.
        return refused("takes NO TONE, CTCSS, DCS or DCS INVERT");
    }
}

// A whole number in the selector's range; the data rate is written as its offset.
Taken take_count(Value value, const DocScalar& in) {
    int v = 0;
    if (value == Value::offset) {
        // The range is converted to offsets before the check, so that a refusal says "takes -20 to
        // 20" and not the stored 1 to 41.
        const Range shown{data_rate_shown(data_rate_range.min), data_rate_shown(data_rate_range.max)};
        const std::string problem = take_integer(in, v, shown);
        // Back to the stored form: an offset of +5 is stored as 26, and -20 as 1.
        return problem.empty() ? taken(v + no_data_rate_offset) : refused(problem);
    }
    // The kind alone picks the range, so a second keyed field of kind number would be held to
    // Area's 0 to 1 as well.
    const Range range = value == Value::number           ? area_range
                        : value == Value::system_id_flag ? system_id_flag_range
                                                         : block_decode_time_range;
    const std::string problem = take_integer(in, v, range);
    return problem.empty() ? taken(v) : refused(problem);
}

// A time in half units; the first digit delay may also be DISABLE.
Taken take_time(Value value, const DocScalar& in) {
    int v = 0;
    if (value == Value::half_units) {
        if (in.quoted) return refused(std::string(quoted_number));
        if (in.null || !read_half_units(in.text, v)) return refused("expected a number in steps of 0.5");
        // The check is made in halves: 127.5 becomes 255 and passes, 128 becomes 256 and is
        // refused, as is 0.
        if (!tx_timeout_time_range.holds(v)) return refused("takes " + half_units_range(tx_timeout_time_range));
        return taken(v);
    }
    // 0 is no step of the delay's selector: DISABLE says it.
    const std::string steps = half_units_range(Range{1, first_digit_delay_range.max});
    // DISABLE must be tried before the numbers, as it is the one text allowed. ENABLE is refused
    // further down, because it would not say how long the delay is.
    if (textual(in) && on_off_named(in.text) == 0) return taken(0);
    // A quoted number gets its own message, since the general one would seem to allow it. Other
    // quoted texts fall through to the next line.
    if (in.quoted && read_half_units(in.text, v)) return refused("expected DISABLE or a number, not a quoted text");
    if (in.null || in.quoted || !read_half_units(in.text, v)) return refused("takes DISABLE or " + steps + " in steps of 0.5");
    // first_digit_delay_range includes 0 for the stored off state, so a typed 0 needs its own test
    // here.
    if (v == 0 || !first_digit_delay_range.holds(v)) return refused("takes DISABLE or " + steps);
    return taken(v);
}

// An entry of a table the selector steps over, by its word.
Taken take_entry(const Field& f, const DocScalar& in, const FieldRecords& r) {
    int v = 0;
    std::string problem;
    switch (f.value) {
    case Value::connect_tone:
        problem = take_word(in, data::connect_tones(), v, "connect tones");
        // take_word gives a position from 1 and the selector counts from 0: the first entry is
        // stored as 0.
        return problem.empty() ? taken(v - 1) : refused(problem);
    case Value::ani_speed:
        problem = take_word(in, data::ani_speeds(), v, "ANI speeds");
        return problem.empty() ? taken(v - 1) : refused(problem);
    case Value::ani_sequence:
        problem = take_word(in, data::ani_sequences(), v, "ANI transmit sequences");
        return problem.empty() ? taken(v - 1) : refused(problem);
    case Value::size_code:
        // Null is the document's form of no size code, which is stored as 0; the table positions
        // start at 1 and so never collide with it.
        if (in.null) return taken(0);
        problem = take_word(in, data::size_codes(), v, "size codes");
        return problem.empty() ? taken(v) : refused(problem);
    default: {
        // The type is read from the record being filled and not from the document, so it must have
        // been stored before this call. Changing the type later gives the stored position another
        // meaning without a new check.
        const int type = f.value == Value::rx_tone ? r.group->rx_tone_type() : r.group->tx_tone_type();
        const data::LabelTable* t = tone_table(type);
        // This comes before the scalar is looked at, so without a tone type even null is refused.
        if (!t) return refused("is not used with tone type NO TONE");
        problem = take_word(in, *t, v, type == data::ctcss ? "CTCSS tones" : "DCS codes", true);
        return problem.empty() ? taken(v) : refused(problem);
    }
    }
}

// A typed number that may be left empty: an FCC code, an LTR ID, the home channel.
Taken take_code(Value value, const DocScalar& in) {
    int v = 0;
    double d = 0;
    if (value == Value::home_channel) {
        // The range starts at 1 although the stored one starts at 0: a document says NONE for no
        // home channel, and both 0 and null are refused.
        const Range channels{1, home_channel_range.max};
        if (textual(in) && upper(data::trim_blanks(in.text)) == "NONE") return taken(0);
        if (in.quoted && read_number(in.text, d)) return refused(std::string(quoted_number));
        if (in.null || in.quoted || !read_whole_number(in.text, v) || !channels.holds(v))
            return refused("takes NONE or " + range_text(channels.min, channels.max));
        return taken(v);
    }
    // Null leaves the field empty, stored as 0. It must be handled before the checks below, which
    // are meant for typed codes and leave the empty field to their caller.
    if (in.null) return taken(0);
    if (in.quoted) return refused(std::string(quoted_number));
    if (!read_whole_number(in.text, v)) return refused(std::string(needs_number));
    // An empty field is the document's null; a typed 0 is refused as the field refuses it.
    const std::string problem =
        value == Value::ltr_id ? ltr_id_problem(v) : fcc_code_problem(FccField::conventional_channel, v);
    return problem.empty() ? taken(v) : refused(problem);
}

Taken take_word_value(const Field& f, const DocScalar& in, const FieldRecords& r) {
    switch (f.value) {
    case Value::on_off:
    case Value::group_type:
    case Value::tone_type: return take_choice(f.value, in);
    case Value::number:
    case Value::system_id_flag:
    case Value::seconds:
    case Value::offset: return take_count(f.value, in);
    case Value::half_units:
    case Value::delay: return take_time(f.value, in);
    case Value::connect_tone:
    case Value::ani_speed:
    case Value::ani_sequence:
    case Value::size_code:
    case Value::rx_tone:
    case Value::tx_tone: return take_entry(f, in, r);
    case Value::fcc_channel:
    case Value::ltr_id:
    case Value::home_channel: return take_code(f.value, in);
    // Only text kinds get here, and take_value handles those earlier. The empty Taken counts as a
    // success with value 0, so a new kind needs a case above or its values would pass unchecked.
    default: return {};
    }
}

// The failsoft code: up to three digits, an FCC code when given.
std::string failsoft_problem(std::string_view t) {
    // The length is part of the test, so atoi below sees at most three digits and cannot overflow.
    // The loop also refuses signs and inner blanks.
    bool digits = t.size() <= code_digits;
    for (char c : t) digits = digits && c >= '0' && c <= '9';
    if (!digits) return "up to " + std::to_string(code_digits) + " digits";
    // An empty text passes as no failsoft code and must not reach the FCC check, where it would
    // count as 0.
    return t.empty() ? std::string() : fcc_code_problem(FccField::failsoft, std::atoi(std::string(t).c_str()));
}

// What a text field refuses in t (upper-cased, blanks trimmed).
std::string text_problem(Value value, std::string_view t) {
    switch (value) {
    case Value::ani_code: {
        if (t.size() > ani_code_length) return "takes at most " + std::to_string(ani_code_length) + " characters";
        // The characters are checked before inner blanks, so a code with both faults is reported
        // for its characters. The blank check is separate because the radio would end the code
        // there.
        const std::string problem = ani_code_problem(t);
        return problem.empty() ? ani_blank_problem(t) : problem;
    }
    case Value::subfleet: return hex_field_problem(t, subfleet_length);
    case Value::hex3: return hex_field_problem(t, fleet_unit_length);
    case Value::system_id: {
        // The form of the field is settled first, so the rule about the last two digits looks only
        // at text that passed as hex.
        const std::string problem = hex_field_problem(t, system_id_length);
        return problem.empty() ? system_id_problem(t) : problem;
    }
    // Failsoft is the one text kind without a case of its own, so a new text kind must get one or
    // it would be held to the failsoft rule.
    default: return failsoft_problem(t);
    }
}

bool is_text(Value value) {
    // This list has to match the cases of stored_text and store_text. A text kind left out would
    // go to take_word_value, which accepts it, and with no accessor to store through the value
    // would be lost without a message.
    return value == Value::ani_code || value == Value::subfleet || value == Value::hex3 || value == Value::failsoft ||
           value == Value::system_id;
}

}  // namespace

// Returns an empty text when the value was stored and otherwise the reason for the refusal,
// without the field's name, which the caller can add. The records the field lives in must not be
// null, and for a tone the group must already hold its type.
std::string take_value(const Field& f, const DocScalar& in, const FieldRecords& r) {
    if (is_text(f.value)) {
        // JSON must quote these fields even when they look like numbers, while YAML may leave the
        // quotes out: its 069 is taken character by character and keeps the leading zero. Null
        // passes and is checked as an empty text.
        if (!in.null && in.json && !in.quoted) return "expected a string";
        // The fields upper-case letters as they are typed and trim blanks as they are left.
        const std::string t(data::trim_blanks(in.null ? std::string() : upper(in.text)));
        std::string problem = text_problem(f.value, t);
        if (problem.empty()) store_text(f, r, t);
        return problem;
    }
    const Taken t = take_word_value(f, in, r);
    // Record words have 16 bits, so the cast relies on the checks before it to refuse anything
    // larger. Testing f.word protects against a field that has no accessor.
    if (t.ok() && f.word) *f.word(r) = static_cast<int16_t>(t.value);
    return t.problem;
}

}  // namespace check
