/*
 * Tests the rules for single field values at the edges of their ranges, in two tables and a few
 * plain tests. The first table sends values as a document would hold them through field lookup,
 * take_value and shown_value, so it covers parsing, range, refusal text and display together. The
 * second calls the editors' rule functions directly, where an empty string means accepted. The
 * remaining tests and compile-time checks tie the ranges to tone families, data tables and the
 * radio's protection area, so that a change on one side shows up here.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "check/field_rules.hpp"
#include "check/fields.hpp"
#include "check/protection_rules.hpp"
#include "data/tables.hpp"
#include "radio_link/protection_area.hpp"

namespace {

using check::DocScalar;
using check::Place;

// --- the document's values, one field of each kind, at each edge -----------------------------

enum class Tone { none, ctcss, dcs };

// One value offered to one field. The test starts from fresh records, so a row carries all that
// its result depends on, including the tone type.
struct TakeCase {
    const char* name;
    Place place;
    // Looked up together with place; a key the field table does not know for that place ends the
    // case at once.
    const char* key;
    DocScalar in;
    // Compared in full, including the | marks, so rewording a refusal means changing its rows
    // here.
    const char* problem;  // "" when taken
    // May differ from the input, since taking a value also puts it in its standard form: fleet
    // "69" is shown as "069", and "disable" as "DISABLE".
    const char* shown;    // the value as the diff shows it once taken; ignored when refused
    // Rows that leave it out get Tone::none, which leaves the tone types of the fresh group
    // untouched.
    Tone tone = Tone::none;  // the group's tone types beforehand
};

// An unquoted value. In these four helpers the flags that are not named keep their defaults, and
// text comes last because designated initialisers must follow the order of the members.
DocScalar plain(const char* t) { return {.text = t}; }
// Same text, but marked as quoted: number fields refuse it even when the digits are in range, as
// with area "1".
DocScalar quoted(const char* t) { return {.quoted = true, .text = t}; }
// A bare value from JSON, which is judged more strictly than a plain one in text fields: system_id
// takes plain 3F but refuses the JSON number 12, because it expects a string there.
DocScalar json_plain(const char* t) { return {.json = true, .text = t}; }
// A null value empties a field that may be empty. This is not the same as typing 0:
// fcc_channel_number takes null and shows "(none)", but refuses "0" as out of range.
DocScalar none() { return {.null = true, .text = {}}; }

// The three refusals below are shared by both tables, so a document value and an editor entry that
// break the same rule must get the same words. Channel 603 is the gap: 602 and 604 are taken, 603
// is not.
constexpr const char* fcc_refusal = "Invalid FCC Code|FCC Code must be within the|range  [1-602,604-830]";
constexpr const char* ltr_id_refusal = "Invalid ID Code|ID Code must be within the|range  [1-250]";
constexpr const char* failsoft_refusal = "Invalid Failsoft Code|Range of failsoft is : 1-602|or extended 604-830";

// Short names to keep the rows below on one line.
constexpr Place C = Place::common, S = Place::system, G = Place::group;

// Rows go field kind by field kind, mostly with the last value taken and the first one refused on
// each side. For the half-minute timeout 0.5 and 127.5 are taken, 0 and 128 are out of range, and
// 0.25 is refused for its step instead. For system_id only the last two digits are limited: FF3F
// is taken, while 0040 fails because 40 is above 3F. Some words are matched without regard to
// case, and CTCSS tones by value, so 67 finds 67.0. A new kind of field needs its own edges here.
const TakeCase take_cases[] = {
    // on_off
    {"OnOffEnable", C, "alert_tone", plain("ENABLE"), "", "ENABLE"},
    {"OnOffDisableLowerCase", C, "alert_tone", plain("disable"), "", "DISABLE"},
    {"OnOffOtherWord", C, "alert_tone", plain("ON"), "takes ENABLE or DISABLE", ""},
    {"OnOffJsonNumber", C, "alert_tone", json_plain("1"), "takes ENABLE or DISABLE", ""},
    // number: the area
    {"AreaLowest", S, "area", plain("0"), "", "0"},
    {"AreaHighest", S, "area", plain("1"), "", "1"},
    {"AreaBelow", S, "area", plain("-1"), "takes 0 to 1", ""},
    {"AreaAbove", S, "area", plain("2"), "takes 0 to 1", ""},
    {"AreaQuoted", S, "area", quoted("1"), "expected a number, not a quoted text", ""},
    // system_id_flag
    {"IdFlagLowest", S, "system_id_flag", plain("0"), "", "0"},
    {"IdFlagHighest", S, "system_id_flag", plain("1"), "", "1"},
    {"IdFlagAbove", S, "system_id_flag", plain("2"), "takes 0 to 1", ""},
    {"IdFlagBelow", S, "system_id_flag", plain("-1"), "takes 0 to 1", ""},
    // seconds
    {"DecodeTimeLowest", S, "block_decode_time", plain("0"), "", "0 sec."},
    {"DecodeTimeHighest", S, "block_decode_time", plain("60"), "", "60 sec."},
    {"DecodeTimeAbove", S, "block_decode_time", plain("61"), "takes 0 to 60", ""},
    {"DecodeTimeBelow", S, "block_decode_time", plain("-1"), "takes 0 to 60", ""},
    {"DecodeTimeFraction", S, "block_decode_time", plain("1.5"), "expected a number", ""},
    // half_units
    {"TimeoutLowest", S, "tx_timeout_time", plain("0.5"), "", "0.5 min."},
    {"TimeoutHighest", S, "tx_timeout_time", plain("127.5"), "", "127.5 min."},
    {"TimeoutZero", S, "tx_timeout_time", plain("0"), "takes 0.5 to 127.5", ""},
    {"TimeoutAbove", S, "tx_timeout_time", plain("128"), "takes 0.5 to 127.5", ""},
    {"TimeoutOffStep", S, "tx_timeout_time", plain("0.25"), "expected a number in steps of 0.5", ""},
    // delay
    {"DelayDisable", C, "first_digit_delay", plain("DISABLE"), "", "DISABLE"},
    {"DelayLowest", C, "first_digit_delay", plain("0.5"), "", "0.5 sec."},
    {"DelayHighest", C, "first_digit_delay", plain("127.5"), "", "127.5 sec."},
    {"DelayZero", C, "first_digit_delay", plain("0"), "takes DISABLE or 0.5 to 127.5", ""},
    {"DelayAbove", C, "first_digit_delay", plain("128"), "takes DISABLE or 0.5 to 127.5", ""},
    {"DelayOffStep", C, "first_digit_delay", plain("0.3"), "takes DISABLE or 0.5 to 127.5 in steps of 0.5", ""},
    {"DelayQuoted", C, "first_digit_delay", quoted("1"), "expected DISABLE or a number, not a quoted text", ""},
    // connect_tone
    {"ConnectToneFirst", S, "connect_tone", plain("76.6"), "", "76.6"},
    {"ConnectToneLast", S, "connect_tone", plain("138.46"), "", "138.46"},
    {"ConnectToneNone", S, "connect_tone", plain("67.0"),
     "takes 76.6, 83.72, 90.0, 97.3, 105.88, 116.13, 128.57 or 138.46", ""},
    // ani_speed
    {"AniSpeedFirst", C, "ani_speed", plain("50/50"), "", "50/50 msec."},
    {"AniSpeedLast", C, "ani_speed", plain("600/600"), "", "600/600 msec."},
    {"AniSpeedNone", C, "ani_speed", plain("600/700"),
     "takes 50/50, 80/40, 80/80, 160/80, 160/160, 300/160, 300/300, 600/300 or 600/600", ""},
    // ani_sequence
    {"AniSequenceFirst", G, "ani_transmit_sequence", plain("ANI OFF"), "", "ANI OFF"},
    {"AniSequenceLast", G, "ani_transmit_sequence", plain("ptt on/off"), "", "PTT ON/OFF"},
    {"AniSequenceNone", G, "ani_transmit_sequence", plain("PTT"), "takes ANI OFF, PTT ON, PTT OFF or PTT ON/OFF", ""},
    // size_code
    {"SizeCodeEmpty", G, "size_code", none(), "", "(none)"},
    {"SizeCodeFirst", G, "size_code", plain("A"), "", "A"},
    {"SizeCodeLast", G, "size_code", plain("Q"), "", "Q"},
    {"SizeCodeBeyond", G, "size_code", plain("R"), "takes A, B, C, D, E, F, G, H, I, J, K, M, O or Q", ""},
    // tone_type
    {"ToneTypeFirst", G, "rx_tone_type", plain("NO TONE"), "", "NO TONE"},
    {"ToneTypeLast", G, "rx_tone_type", plain("DCS INVERT"), "", "DCS INVERT"},
    {"ToneTypeNone", G, "rx_tone_type", plain("DCS INVERTED"), "takes NO TONE, CTCSS, DCS or DCS INVERT", ""},
    // rx_tone and tx_tone, by the tone type beside them
    {"CtcssFirst", G, "rx_tone", plain("67.0"), "", "67.0", Tone::ctcss},
    {"CtcssLast", G, "rx_tone", plain("254.1"), "", "254.1", Tone::ctcss},
    {"CtcssByValue", G, "rx_tone", plain("67"), "", "67.0", Tone::ctcss},
    {"CtcssNone", G, "rx_tone", plain("254.2"), "is not one of the CTCSS tones", "", Tone::ctcss},
    {"DcsFirst", G, "tx_tone", plain("23"), "", "23", Tone::dcs},
    {"DcsLast", G, "tx_tone", plain("754"), "", "754", Tone::dcs},
    {"DcsNone", G, "tx_tone", plain("24"), "is not one of the DCS codes", "", Tone::dcs},
    {"ToneWithoutType", G, "rx_tone", plain("67.0"), "is not used with tone type NO TONE", ""},
    // offset: the data rate
    {"DataRateLowest", S, "data_rate", plain("-20"), "", "-20"},
    {"DataRateNoOffset", S, "data_rate", plain("0"), "", "0"},
    {"DataRateHighest", S, "data_rate", plain("+20"), "", "+20"},
    {"DataRateBelow", S, "data_rate", plain("-21"), "takes -20 to 20", ""},
    {"DataRateAbove", S, "data_rate", plain("21"), "takes -20 to 20", ""},
    // fcc_channel
    {"FccEmpty", G, "fcc_channel_number", none(), "", "(none)"},
    {"FccLowest", G, "fcc_channel_number", plain("1"), "", "1"},
    {"FccBelowGap", G, "fcc_channel_number", plain("602"), "", "602"},
    {"FccGap", G, "fcc_channel_number", plain("603"), fcc_refusal, ""},
    {"FccAboveGap", G, "fcc_channel_number", plain("604"), "", "604"},
    {"FccHighest", G, "fcc_channel_number", plain("830"), "", "830"},
    {"FccAbove", G, "fcc_channel_number", plain("831"), fcc_refusal, ""},
    {"FccTypedZero", G, "fcc_channel_number", plain("0"), fcc_refusal, ""},
    // ltr_id
    {"LtrIdEmpty", G, "tx_id", none(), "", "(none)"},
    {"LtrIdLowest", G, "tx_id", plain("1"), "", "1"},
    {"LtrIdHighest", G, "rx3_id", plain("250"), "", "250"},
    {"LtrIdTypedZero", G, "tx_id", plain("0"), ltr_id_refusal, ""},
    {"LtrIdAbove", G, "end_block_decode_id", plain("251"), ltr_id_refusal, ""},
    // home_channel
    {"HomeNone", G, "home_channel", plain("NONE"), "", "NONE"},
    {"HomeLowest", G, "home_channel", plain("1"), "", "1"},
    {"HomeHighest", G, "home_channel", plain("20"), "", "20"},
    {"HomeZero", G, "home_channel", plain("0"), "takes NONE or 1 to 20", ""},
    {"HomeAbove", G, "home_channel", plain("21"), "takes NONE or 1 to 20", ""},
    // group_type
    {"GroupTypeDispatch", G, "group_type", plain("DISPATCH"), "", "DISPATCH"},
    {"GroupTypeNetwork", G, "group_type", plain("network"), "", "NETWORK"},
    {"GroupTypeOther", G, "group_type", plain("BOTH"), "takes DISPATCH or NETWORK", ""},
    // ani_code
    {"AniCodeEmpty", C, "ani_code", none(), "", "(blank)"},
    {"AniCodeLongest", C, "ani_code", plain("0123456789*#p012"), "", "0123456789*#P012"},
    {"AniCodeTooLong", C, "ani_code", plain("0123456789*#P0123"), "takes at most 16 characters", ""},
    {"AniCodeLetter", C, "ani_code", plain("12A"), "Invalid ANI Code|ANI code should only contain 0-9, *, #, P|", ""},
    {"AniCodeInnerBlank", C, "ani_code", plain("12 34"),
     "a blank inside the ANI code: the radio would end the code at the blank (12 34 would read back as 12)", ""},
    // subfleet
    {"SubfleetHighest", G, "subfleet", plain("f"), "", "F"},
    {"SubfleetNoHex", G, "subfleet", plain("G"), "one hexadecimal digit 0-9, A-F", ""},
    {"SubfleetTwoDigits", G, "subfleet", plain("12"), "one hexadecimal digit 0-9, A-F", ""},
    // hex3: fleet and unit
    {"FleetLongest", G, "fleet_number", plain("FFF"), "", "FFF"},
    {"FleetShortPadded", G, "fleet_number", plain("69"), "", "069"},
    {"FleetTooLong", G, "fleet_number", plain("1000"), "up to 3 hexadecimal digits 0-9, A-F", ""},
    {"UnitNoHex", G, "unit_number", plain("12G"), "up to 3 hexadecimal digits 0-9, A-F", ""},
    // failsoft
    {"FailsoftEmpty", G, "failsoft", none(), "", "(blank)"},
    {"FailsoftHighest", G, "failsoft", plain("830"), "", "830"},
    {"FailsoftGap", G, "failsoft", plain("603"), failsoft_refusal, ""},
    {"FailsoftFourDigits", G, "failsoft", plain("1000"), "up to 3 digits", ""},
    // system_id
    {"SystemIdHighestLastDigits", S, "system_id", plain("FF3F"), "", "FF3F"},
    {"SystemIdShortPadded", S, "system_id", plain("3F"), "", "003F"},
    {"SystemIdPastLastDigits", S, "system_id", plain("0040"), "Invalid System ID|2-last-digit must be in the range [00..3F]", ""},
    {"SystemIdTooLong", S, "system_id", plain("12345"), "up to 4 hexadecimal digits 0-9, A-F", ""},
    {"SystemIdJsonNumber", S, "system_id", json_plain("12"), "expected a string", ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TakeCase. Without it a failing case would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: the records live in the test body, so there is nothing to set up or reset
// between cases.
class TakeValueTable : public ::testing::TestWithParam<TakeCase> {};

// Offers the value to the field and then reads the field back through its shown text, so a value
// that is accepted but stored wrongly fails as well.
TEST_P(TakeValueTable, TakesOrRefusesAtTheEdge) {
    const TakeCase& c = GetParam();
    data::CommonData common{};
    data::SystemRecord system{};
    data::GroupRecord group{};
    // A tone is judged by the tone type beside it, so the type has to be in place before the value
    // is offered: 67.0 is taken under CTCSS and refused under NO TONE. Both sides are set, which
    // lets a row use either rx_tone or tx_tone.
    if (c.tone != Tone::none) {
        const int16_t type = c.tone == Tone::ctcss ? data::ctcss : data::dcs;
        group.rx_tone_type() = group.tx_tone_type() = type;
    }
    const check::Field* f = check::field_by_key(c.place, c.key);
    // Has to be an ASSERT, which leaves the test: the pointer is dereferenced from here on.
    ASSERT_NE(f, nullptr) << c.key;
    // Two views of the same three records, one for writing and one for reading. What take_value
    // stores through r is therefore visible through cr without building it again.
    const check::FieldRecords r{&common, &system, &group};
    const check::ConstFieldRecords cr{&common, &system, &group};
    // Must be read before take_value runs, or a refused value that was stored all the same would
    // be compared with itself.
    const std::string before = check::shown_value(*f, cr);
    const std::string problem = check::take_value(*f, c.in, r);
    EXPECT_EQ(problem, c.problem);
    // Branches on the actual result, not the expected one. A value refused by mistake fails the
    // comparison above and is still checked for having left the field alone.
    if (problem.empty())
        EXPECT_EQ(check::shown_value(*f, cr), c.shown);
    else
        EXPECT_EQ(check::shown_value(*f, cr), before) << "a refused value leaves the records as they were";
}

// The row names end up in the test names, where GoogleTest wants them unique and without blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Fields, TakeValueTable, ::testing::ValuesIn(take_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the editors' rules ---------------------------------------------------------------------

struct RuleCase {
    // Also serves as the test name, so letters and digits only, and no name twice within this
    // table.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the arguments
    // are written inside each of them. The rule runs when the test calls it, not when the table is
    // built.
    std::string (*rule)();
    // Empty when the rule accepts the value.
    const char* problem;
};

// The FCC rows share one set of numbers, but the wording depends on the FccField passed: 603 is
// refused in different words for a control channel and a conventional channel. The Motorola rows
// blank one part at a time, since each missing part has its own message. In the password rows "!"
// and "~" are the first and last printable ASCII characters apart from the blank, and \x7f is the
// first one past them. The longest message has exactly 23 characters and begins with a blank,
// which a message may hold and a password may not.
const RuleCase rule_cases[] = {
    {"ControlChannelLowest", [] { return check::fcc_code_problem(check::FccField::control_channel, 1); }, ""},
    {"ControlChannelGap", [] { return check::fcc_code_problem(check::FccField::control_channel, 603); },
     "Control ID range: 1-602,604-830"},
    {"RepeaterHighest", [] { return check::fcc_code_problem(check::FccField::repeater_channel, 830); }, ""},
    {"RepeaterAbove", [] { return check::fcc_code_problem(check::FccField::repeater_channel, 831); },
     "Invalid Repeater ID,|Repeater ID range: 1-602,604-830"},
    {"FailsoftZero", [] { return check::fcc_code_problem(check::FccField::failsoft, 0); }, failsoft_refusal},
    {"ConventionalChannelGap", [] { return check::fcc_code_problem(check::FccField::conventional_channel, 603); },
     fcc_refusal},
    {"LtrIdLowest", [] { return check::ltr_id_problem(1); }, ""},
    {"LtrIdHighest", [] { return check::ltr_id_problem(250); }, ""},
    {"LtrIdAbove", [] { return check::ltr_id_problem(251); }, ltr_id_refusal},
    {"AniCodeEveryCharacter", [] { return check::ani_code_problem("0123456789*#Pp "); }, ""},
    {"AniCodeLetter", [] { return check::ani_code_problem("12Q"); }, "Invalid ANI Code|ANI code should only contain 0-9, *, #, P|"},
    {"HexLowerCase", [] { return check::hex_field_problem("abc", 3); }, ""},
    {"HexOneTooMany", [] { return check::hex_field_problem("ABCD", 3); }, "up to 3 hexadecimal digits 0-9, A-F"},
    {"HexOneDigitTooMany", [] { return check::hex_field_problem("AB", 1); }, "one hexadecimal digit 0-9, A-F"},
    {"SystemIdBlank", [] { return check::system_id_problem("   "); }, ""},
    {"SystemIdLastInRange", [] { return check::system_id_problem("3F"); }, ""},
    {"SystemIdFirstOutOfRange", [] { return check::system_id_problem("40"); },
     "Invalid System ID|2-last-digit must be in the range [00..3F]"},
    {"SquelchTailWithCtcss", [] { return check::squelch_tail_problem(data::ctcss); }, ""},
    {"SquelchTailWithDcs", [] { return check::squelch_tail_problem(data::dcs); },
     "Squelch Tail Elimination can only|be enabled with CTCSS tone"},
    {"ConventionalGroupWithChannel", [] { return check::conventional_group_problem(1); }, ""},
    {"ConventionalGroupBlank", [] { return check::conventional_group_problem(0); },
     "Blank group is not allowed|Please enter FCC Channel Number"},
    {"LtrGroupWithRx3", [] { return check::ltr_group_problem(0, 0, 1); }, ""},
    {"LtrGroupBlank", [] { return check::ltr_group_problem(0, 0, 0); }, "Blank group is not allowed|Please enter RX ID"},
    {"MotorolaGroupBlank", [] { return check::motorola_group_problem(0, "", "", ""); }, "Blank group is not allowed|"},
    {"MotorolaGroupNoFleet", [] { return check::motorola_group_problem(1, "", "1", "1"); }, "Please enter Fleet number"},
    {"MotorolaGroupNoUnit", [] { return check::motorola_group_problem(1, "1", "", "1"); }, "Please enter Unit number"},
    {"MotorolaGroupNoSubfleet", [] { return check::motorola_group_problem(1, "1", "1", ""); }, "Please enter Subfleet"},
    {"MotorolaGroupWhole", [] { return check::motorola_group_problem(1, "1", "1", "1"); }, ""},
    // the read protection
    {"PasswordLongest", [] { return check::password_problem("!~345678"); }, ""},
    {"PasswordEmpty", [] { return check::password_problem(""); }, "the password is empty"},
    {"PasswordTooLong", [] { return check::password_problem("123456789"); }, "a password has at most 8 characters"},
    {"PasswordBlank", [] { return check::password_problem("12 4"); },
     "a password holds only printable characters without blanks"},
    {"PasswordControl", [] { return check::password_problem("12\x7f"); },
     "a password holds only printable characters without blanks"},
    {"MessageEmpty", [] { return check::message_problem(""); }, ""},
    {"MessageLongestWithBlanks", [] { return check::message_problem(" 234567890123456789012~"); }, ""},
    {"MessageTooLong", [] { return check::message_problem("123456789012345678901234"); },
     "a message has at most 23 characters"},
    {"MessageTab", [] { return check::message_problem("a\tb"); }, "a message holds only printable characters"},
};

// Same purpose as the overload for TakeCase: failures show the row's name instead of bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Holds no state, since the rules are called with all they need as arguments.
class FieldRuleTable : public ::testing::TestWithParam<RuleCase> {};

// The rule returns a std::string, so the comparison with the expected literal is by content, not
// by address.
TEST_P(FieldRuleTable, AcceptsOrRefusesAtTheEdge) { EXPECT_EQ(GetParam().rule(), GetParam().problem); }

INSTANTIATE_TEST_SUITE_P(Rules, FieldRuleTable, ::testing::ValuesIn(rule_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The receive and transmit tone types may differ only within one family. DCS and inverted DCS form
// such a family and are tried in both orders, since the rule takes two separate sides; having no
// tone goes only with having no tone.
TEST(ToneCoupling, BothSidesOfOneFamily) {
    using data::ctcss, data::dcs, data::dcs_invert, data::no_tone;
    EXPECT_TRUE(check::tone_types_coupled(no_tone, no_tone));
    EXPECT_TRUE(check::tone_types_coupled(ctcss, ctcss));
    EXPECT_TRUE(check::tone_types_coupled(dcs, dcs_invert));
    EXPECT_TRUE(check::tone_types_coupled(dcs_invert, dcs));
    // A tone on one side only is refused, just like two different families.
    EXPECT_FALSE(check::tone_types_coupled(no_tone, ctcss));
    EXPECT_FALSE(check::tone_types_coupled(ctcss, dcs));
    EXPECT_FALSE(check::tone_types_coupled(dcs_invert, no_tone));
}

// A data rate outside its range falls back to no offset; it is not pulled to the nearest edge. The
// tests name the edges through data_rate_range, so they do not depend on the numbers used for
// storing.
TEST(DataRate, OutsideTheStepsIsNoOffset) {
    // Both edges belong to the range and come back unchanged.
    EXPECT_EQ(check::settled_data_rate(check::data_rate_range.min), check::data_rate_range.min);
    EXPECT_EQ(check::settled_data_rate(check::data_rate_range.max), check::data_rate_range.max);
    // One step below the minimum must give no offset. Clamping would give the minimum here, which
    // is shown as -20 instead of 0.
    EXPECT_EQ(check::settled_data_rate(check::data_rate_range.min - 1), check::no_data_rate_offset);
    EXPECT_EQ(check::settled_data_rate(check::data_rate_range.max + 1), check::no_data_rate_offset);
    // Both ends and the middle are compared with the numbers a user sees, so a shift between
    // stored and shown values cannot go unnoticed.
    EXPECT_EQ(check::data_rate_shown(check::data_rate_range.min), -20);
    EXPECT_EQ(check::data_rate_shown(check::no_data_rate_offset), 0);
    EXPECT_EQ(check::data_rate_shown(check::data_rate_range.max), 20);
}

// The rules let in what the radio's protection area holds, no more.
static_assert(check::password_length == radio_link::protection::password_length);
// These asserts stop the build instead of failing a test. A changed length also needs new rows in
// the rule table, whose longest and too-long texts are written out for 8 and 23 characters.
static_assert(check::message_length == radio_link::protection::message_length);

// A selector stepping over a table reaches every entry and no further.
TEST(SelectorRanges, SpanTheirTables) {
    // These three selectors count from 0, so the highest value is one less than the number of
    // entries: a table of four has 3 as its last value. Adding an entry without raising the range
    // would leave it out of reach and fail here.
    EXPECT_EQ(check::connect_tone_range.max + 1, data::connect_tones().size);
    EXPECT_EQ(check::ani_speed_range.max + 1, data::ani_speeds().size);
    EXPECT_EQ(check::ani_sequence_range.max + 1, data::ani_sequences().size);
    // These three count their entries from 1, so the highest value equals the table size with no
    // correction. For the size code, 0 is the value of a group that has none.
    EXPECT_EQ(check::size_code_range.max, data::size_codes().size);
    EXPECT_EQ(check::ctcss_tone_range.max, data::ctcss_tones().size);
    EXPECT_EQ(check::dcs_code_range.max, data::dcs_codes().size);
    // Counts from 0 again, so the correction by one is back.
    EXPECT_EQ(check::system_kind_range.max + 1, data::system_kind_labels().size);
    // The top of the plain size codes must lie inside the full range, or a selector limited to
    // plain codes could step to a value the full range does not hold.
    EXPECT_TRUE(check::size_code_range.holds(check::plain_size_code_range.max));
}

}  // namespace
