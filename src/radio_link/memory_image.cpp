/*
 * Turns the programming data into the hexadecimal block texts that the radio's memory holds, and
 * such texts back into the data. Tables of fields tie bytes of a block to a getter and, for most
 * fields, a setter, so encode_layout and decode_layout work from one description. Decoding has an
 * order: the directory comes first, because a system's kind byte decides how many blocks follow
 * and which tables read them, and inside a table some setters need values set by earlier ones.
 * program_frames builds what is sent to the radio, while read_system_addresses and
 * decode_read_blocks work on a map of texts by address. Nothing is kept between calls; the results
 * go through the ProgrammingData passed in or the value returned.
 */
#include "radio_link/memory_image.hpp"

#include "data/fcc.hpp"
#include "data/tables.hpp"
#include "radio_link/image_layout.hpp"

namespace radio_link::image {

using data::CommonData;
using data::GroupRecord;
using data::ProgrammingData;
using data::SystemRecord;

namespace {

// Slots count from 1, so entry 0 of the systems and groups arrays is not a slot.
constexpr bool valid_slot(int s) { return s >= 1 && s <= data::max_systems; }

SystemRecord& sys(ProgrammingData& d, int s) { return d.systems[s]; }
const SystemRecord& sys(const ProgrammingData& d, int s) { return d.systems[s]; }
GroupRecord& grp(ProgrammingData& d, int s) { return d.groups[s]; }
const GroupRecord& grp(const ProgrammingData& d, int s) { return d.groups[s]; }

// Brings a stored yes/no value down to bit 0, so that a value such as 2 cannot set a neighbouring
// flag when it is or'ed into a byte.
int on(int v) { return v != 0 ? 1 : 0; }

// --- channels ---------------------------------------------------------------------------
// The radio holds a channel as its index - 1; an empty channel is -1.
int channel_number(int fcc_code) { return data::fcc_code_to_index(fcc_code) - 1; }

// The channel as the low 12 bits of a word: 0xFFF when empty or when it does not fit.
int channel_12(int fcc_code) {
    int ch = channel_number(fcc_code);
    // 0xFFE is the largest channel let through because 0xFFF is the mark for an empty one. Index
    // 101 gives 0x064.
    return (ch < 0 || ch > 0xFFE) ? 0xFFF : ch;
}

// The reverse of channel_12. The top four bits are dropped first, since some words carry flags
// there: 0x8064 and 0x0064 both give the code of index 101. All ones in the low 12 bits gives code
// 0, an empty channel.
int16_t code_of_channel(unsigned field) {
    unsigned v = field & 0xFFF;
    if (v == 0xFFF) return 0;
    return static_cast<int16_t>(data::fcc_index_to_code(static_cast<int>(v) + 1));
}

// --- texts ------------------------------------------------------------------------------
// A digit of a text typed as hexadecimal; anything else counts as 0.
int text_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The three digits of a text read right-aligned (missing leading digits are 0).
template <std::size_t N>
std::array<int, 3> right_aligned_digits(const data::FixedText<N>& text) {
    // Works from the last character backwards and stops after three, so "12" gives {0, 1, 2},
    // "1234" gives {2, 3, 4} and an empty text gives three zeros.
    std::string t = text.trimmed();
    std::array<int, 3> digits{0, 0, 0};
    int k = 2;
    for (std::size_t i = t.size(); i > 0 && k >= 0; --i, --k) digits[k] = text_digit(t[i - 1]);
    return digits;
}

// The number written in a text: leading blanks skipped, then decimal digits.
template <std::size_t N>
int text_number(const data::FixedText<N>& text) {
    // Stops at the first character that is not a digit, so trailing blanks do no harm, and an
    // empty or blank text gives 0, which the failsoft field takes as no channel.
    std::string_view v = text.view();
    std::size_t i = 0;
    while (i < v.size() && v[i] == ' ') ++i;
    int n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10 + (v[i] - '0');
    return n;
}

// Fills the text from the right, four bits at a time: 0x2A in two digits gives "2A". Bits beyond
// the asked digits are dropped, and missing ones show as leading zeros.
std::string hex_digit_text(int v, int digits) {
    std::string out(digits, '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) out[i] = hex_digits_upper[v & 0xF];
    return out;
}

// --- the ANI digit string ---------------------------------------------------------------
char ani_digit(char c) {
    // Codes A, B, E and F stand for P, blank, * and #, so the characters with a code of their own
    // are mapped before the plain letters A to F, which pass through as the same codes.
    if (c >= '0' && c <= '9') return c;
    switch (c) {
        case 'P': case 'p': return 'A';
        case ' ': return 'B';
        case '*': return 'E';
        case '#': return 'F';
        default: break;
    }
    if (c >= 'A' && c <= 'F') return c;
    if (c >= 'a' && c <= 'f') return static_cast<char>(c - 'a' + 'A');
    return 'F';  // does not fit a digit: all ones, like every other overflowing field
}

// Cuts the code to width digits or pads it with B, the digit for a blank: "12P" at width 16
// becomes "12A" followed by thirteen B. The result has to be exactly width long, as it fills a
// fixed run of bytes.
std::string ani_digits(const data::FixedText<16>& code, std::size_t width) {
    std::string t = code.trimmed();
    std::string out;
    for (std::size_t i = 0; i < t.size() && i < width; ++i) out.push_back(ani_digit(t[i]));
    out.resize(width, 'B');
    return out;
}

// The reverse of ani_digits. B is both the padding and a blank, so the first one ends the text:
// "12EBBB" gives "12*". Digits other than A, E and F are copied as they are.
std::string ani_text(std::string_view digits) {
    // Erased memory (all ones) is a radio that holds no code, not a row of '#'.
    if (!digits.empty() && digits.find_first_not_of('F') == std::string_view::npos) return {};
    std::string out;
    for (char c : digits) {
        if (c == 'B') break;
        out.push_back(c == 'A' ? 'P' : c == 'E' ? '*' : c == 'F' ? '#' : c);
    }
    return out;
}

// --- Motorola ID word ------------------------------------------------------------------
// The digits of the word: fleet 0..2, unit 3..5, subfleet 6.
enum Digit : uint8_t { f1, f2, f3, u1, u2, u3, sf };

// One part of the word: (digit and enc_mask), shifted by shift (negative: to the right),
// or'ed into the high (hi) or low byte. Reading back, the same bits masked by dec_mask.
struct IdPart {
    // Which of the seven digits this part carries. A digit wider than the space left in one byte
    // has two parts, one in each byte, and the two are or'ed together when read back.
    Digit digit;
    bool hi;
    // Picks bits of the digit before the shift, while dec_mask picks them after the reverse shift,
    // so both are in terms of the digit and not of the byte. Where enc_mask is 0xF but dec_mask is
    // narrower, the digit must already fit dec_mask to come back unchanged.
    uint8_t enc_mask;
    int8_t shift;
    uint8_t dec_mask;
};

constexpr IdPart P(Digit dg, bool hi, uint8_t enc, int8_t shift, uint8_t dec) { return {dg, hi, enc, shift, dec}; }
constexpr bool H = true, L = false;

// Size codes 1..14. A whole digit multiplied in is enc_mask 0xF; dec_mask is the bits the
// field has in its byte.
constexpr IdPart id_size_1[] = {P(f1, H, 0xF, 5, 0x7), P(f2, H, 0xF, 2, 0x7), P(f3, H, 0xC, -2, 0xC),
                                P(f3, L, 0x3, 6, 0x3), P(sf, L, 0xF, 4, 0x3), P(u3, L, 0xF, 0, 0xF)};
// An example with f1 = 1, f3 = 2, sf = 5, u2 = 3, u3 = 4. The high byte is 0x20 | 0x04 | 0x01 =
// 0x25, its last bit being the 4 of sf; the low byte is 0x40 | 0x30 | 0x04 = 0x74, its 0x40 being
// the 1 of sf. The word is 0x2574. f2 and u1 have no part here and read back as 0.
constexpr IdPart id_size_2[] = {P(f1, H, 0xF, 5, 0x7), P(f3, H, 0xF, 1, 0xF), P(sf, H, 0x4, -2, 0x4),
                                P(sf, L, 0x3, 6, 0x3), P(u2, L, 0xF, 4, 0x3), P(u3, L, 0xF, 0, 0xF)};
// sf is split again: its bits 2 and 1 end the high byte and its bit 0 is the top bit of the low
// byte, so sf = 5 puts 0x02 in the one and 0x80 in the other.
constexpr IdPart id_size_3[] = {P(f1, H, 0xF, 5, 0x7), P(f3, H, 0xF, 2, 0x7), P(sf, H, 0x6, -1, 0x6),
                                P(sf, L, 0x1, 7, 0x1), P(u2, L, 0xF, 4, 0x7), P(u3, L, 0xF, 0, 0xF)};
// No digit is split here. u1 has a single bit, under the four of sf, so only 0 and 1 fit it.
constexpr IdPart id_size_4[] = {P(f1, H, 0xF, 5, 0x7), P(sf, H, 0xF, 1, 0xF), P(u1, H, 0xF, 0, 0x1),
                                P(u2, L, 0xF, 4, 0xF), P(u3, L, 0xF, 0, 0xF)};
// Here f3 is the split digit: f3 = 5 puts 0x02 in the high byte and 0x80 in the low one. sf has
// two bits and u2 one.
constexpr IdPart id_size_5[] = {P(f1, H, 0xF, 5, 0x7), P(f2, H, 0xF, 3, 0x3), P(f3, H, 0xE, -1, 0xE),
                                P(f3, L, 0x1, 7, 0x1), P(sf, L, 0xF, 5, 0x3), P(u2, L, 0xF, 4, 0x1),
                                P(u3, L, 0xF, 0, 0xF)};
// All three fleet digits lie whole in the high byte, three bits for f1, one for f2 and four for
// f3, leaving the low byte to sf, u2 and u3.
constexpr IdPart id_size_6[] = {P(f1, H, 0xF, 5, 0x7), P(f2, H, 0xF, 4, 0x1), P(f3, H, 0xF, 0, 0xF),
                                P(sf, L, 0xF, 5, 0x7), P(u2, L, 0xF, 4, 0x1), P(u3, L, 0xF, 0, 0xF)};
// Has the same high byte as size 6; in the low byte one bit moves from sf to u2, which makes two
// bits for each.
constexpr IdPart id_size_7[] = {P(f1, H, 0xF, 5, 0x7), P(f2, H, 0xF, 4, 0x1), P(f3, H, 0xF, 0, 0xF),
                                P(sf, L, 0xF, 6, 0x3), P(u2, L, 0xF, 4, 0x3), P(u3, L, 0xF, 0, 0xF)};
// The two bits of sf fall on either side of the byte boundary: sf = 2 sets bit 0 of the high byte,
// sf = 1 sets bit 7 of the low one.
constexpr IdPart id_size_8[] = {P(f1, H, 0xF, 5, 0x7), P(f3, H, 0xF, 1, 0xF), P(sf, H, 0x2, -1, 0x2),
                                P(sf, L, 0x1, 7, 0x1), P(u2, L, 0xF, 4, 0x7), P(u3, L, 0xF, 0, 0xF)};
// From here to size 11 the low byte is u2 and u3 as whole digits, and the high byte trades bits
// between f3 and sf: three and two here, then two and three, then one and four.
constexpr IdPart id_size_9[] = {P(f1, H, 0xF, 5, 0x7), P(f3, H, 0xF, 2, 0x7), P(sf, H, 0xF, 0, 0x3),
                                P(u2, L, 0xF, 4, 0xF), P(u3, L, 0xF, 0, 0xF)};
constexpr IdPart id_size_10[] = {P(f1, H, 0xF, 5, 0x7), P(f3, H, 0xF, 3, 0x3), P(sf, H, 0xF, 0, 0x7),
                                 P(u2, L, 0xF, 4, 0xF), P(u3, L, 0xF, 0, 0xF)};
constexpr IdPart id_size_11[] = {P(f1, H, 0xF, 5, 0x7), P(f3, H, 0xF, 4, 0x1), P(sf, H, 0xF, 0, 0xF),
                                 P(u2, L, 0xF, 4, 0xF), P(u3, L, 0xF, 0, 0xF)};
// f1 keeps only its bits 2 and 1, because bit 5 of the high byte, where its lowest bit would land,
// belongs to sf. f1 = 6 gives 0xC0.
constexpr IdPart id_size_12[] = {P(f1, H, 0xE, 5, 0x6), P(sf, H, 0xF, 2, 0xF), P(u1, H, 0xF, 0, 0x3),
                                 P(u2, L, 0xF, 4, 0xF), P(u3, L, 0xF, 0, 0xF)};
// Of f1 only the 4 is left, at the top of the high byte: f1 = 4, sf = 2, u1 = 1 gives 0x80 | 0x10
// | 0x01 = 0x91.
constexpr IdPart id_size_13[] = {P(f1, H, 0xC, 5, 0x4), P(sf, H, 0xF, 3, 0xF), P(u1, H, 0xF, 0, 0x7),
                                 P(u2, L, 0xF, 4, 0xF), P(u3, L, 0xF, 0, 0xF)};
// Four whole digits and no fleet, so the word reads as its digits: sf 1, u1 2, u2 3, u3 4 is
// 0x1234.
constexpr IdPart id_size_14[] = {P(sf, H, 0xF, 4, 0xF), P(u1, H, 0xF, 0, 0xF), P(u2, L, 0xF, 4, 0xF),
                                 P(u3, L, 0xF, 0, 0xF)};

// Indexed by the size code itself; entry 0 is empty so that no subtraction is needed.
constexpr std::span<const IdPart> id_layouts[15] = {
    {},         id_size_1,  id_size_2,  id_size_3,  id_size_4,  id_size_5,  id_size_6, id_size_7,
    id_size_8,  id_size_9,  id_size_10, id_size_11, id_size_12, id_size_13, id_size_14,
};

// A size code without a layout carries no digits.
std::span<const IdPart> id_layout(int size_code) {
    // With the empty layout the loops over it do nothing: the word is encoded as 0 and the digits
    // are read as zeros.
    return (size_code >= 1 && size_code <= 14) ? id_layouts[size_code] : std::span<const IdPart>{};
}

// One helper for both directions: encoding passes a part's shift, decoding passes it negated. The
// value must not be negative.
int shifted(int v, int shift) { return shift >= 0 ? v << shift : v >> -shift; }

// --- layouts ------------------------------------------------------------------------------
constexpr std::array<uint8_t, 16> fill_of(std::initializer_list<uint8_t> head, uint8_t rest) {
    // Sets all sixteen bytes to rest, then lays head over the first ones. The length of head is
    // not checked, so it may have at most sixteen values.
    std::array<uint8_t, 16> a{};
    for (auto& b : a) b = rest;
    int i = 0;
    for (uint8_t b : head) a[i++] = b;
    return a;
}
// Eight bytes of the block's own, then eight blank filler bytes.
constexpr std::array<uint8_t, 16> with_blank_tail(std::initializer_list<uint8_t> head) {
    // A shorter head is filled up with 0x20 as well, so an empty one gives sixteen blanks.
    auto a = fill_of(head, 0x20);
    return a;
}

// Directory entry ---------------------------------------------------------------------------
int kind_byte(const SystemRecord& r) {
    // The high digit is the kind of system (0, 1 or 2) and the low digit its variant. For Motorola
    // the variant joins two settings: with the five-channel restriction it is 0 or 1, without it 2
    // or 3, the odd one of each pair being quick access.
    switch (data::system_kind(r.system_type)) {
        case data::conventional: return 0x00;
        case data::motorola: {
            bool five = r.five_channel_restriction != 0, quick = r.quick_access != 0;
            if (five && !quick) return 0x10;
            if (five && quick) return 0x11;
            if (!five && !quick) return 0x12;
            return 0x13;
        }
        default: return r.area == 0 ? 0x20 : 0x21;
    }
}

void set_kind_byte(SystemRecord& r, unsigned v) {
    // This must run before the system's blocks are decoded, because blocks_for chooses the tables
    // by the type set here. Whatever is neither 0x00 nor 0x1x is taken as LTR, like the default of
    // kind_byte.
    unsigned hi = v >> 4, lo = v & 0xF;
    if (v == 0) {
        r.system_type = data::conventional;
    } else if (hi == 1) {
        r.system_type = data::motorola;
        // Only the four combinations exist; another low digit leaves both as they were.
        if (lo <= 3) {
            // 0x10 and 0x11 have the restriction, and the lowest bit is quick access, so 0x12
            // clears both and 0x13 sets quick access alone.
            r.five_channel_restriction = (lo <= 1) ? 1 : 0;
            r.quick_access = (lo & 1) ? 1 : 0;
        }
    } else {
        r.system_type = data::ltr;
        r.area = lo == 0 ? 0 : 1;
    }
}

int flags_byte(const SystemRecord& r) {
    // The kind changes what two of the bits mean. Bit 5, busy lockout, stays 0 for LTR. Bit 6 is
    // monitor_or_decode_time for a conventional system and talk_permit for the others; for LTR
    // monitor_or_decode_time is a whole byte in the system block.
    int kind = data::system_kind(r.system_type);
    int v = on(r.border_offset);
    if (r.end_of_tx_tone) v |= 0x02;
    if (r.tx_timeout_enabled) v |= 0x04;
    if (r.tx_inhibit) v |= 0x10;
    if (kind != data::ltr && r.busy_lockout) v |= 0x20;
    if (kind == data::conventional ? r.monitor_or_decode_time != 0 : r.talk_permit != 0) v |= 0x40;
    return v;
}

void set_flags_byte(SystemRecord& r, unsigned v) {
    // Reads the type from the record, so set_kind_byte must have been called for this entry first;
    // otherwise bits 5 and 6 would go by the type the record had before.
    int kind = data::system_kind(r.system_type);
    r.border_offset = v & 0x01 ? 1 : 0;
    r.end_of_tx_tone = v & 0x02 ? 1 : 0;
    r.tx_timeout_enabled = v & 0x04 ? 1 : 0;
    r.tx_inhibit = v & 0x10 ? 1 : 0;
    r.busy_lockout = (kind != data::ltr && (v & 0x20)) ? 1 : 0;
    int16_t bit6 = v & 0x40 ? 1 : 0;
    if (kind == data::conventional)
        r.monitor_or_decode_time = bit6;
    else
        r.talk_permit = bit6;
}

// The order of the rows counts: the flags are decoded by the kind, and the timeout by the flags.
// The first two rows have no setter, because the place of a system's blocks follows from the kinds
// of the systems before it and is worked out afresh by system_places. The address is kept without
// its last hexadecimal digit, so 0x0120 is stored as 0x12.
const LayoutField directory_fields[] = {
    {0, 1, 0, [](const ProgrammingData& d, int s, int) { return (system_places(d)[s].first >> 4) & 0xFF; }},
    {1, 1, 0, [](const ProgrammingData& d, int s, int) { return (system_places(d)[s].last >> 4) & 0xFF; }},
    {2, 1, 0, [](const ProgrammingData& d, int s, int) { return kind_byte(sys(d, s)); },
     [](ProgrammingData& d, int s, int, unsigned v) { set_kind_byte(sys(d, s), v); }},
    {3, 1, 0, [](const ProgrammingData& d, int s, int) { return flags_byte(sys(d, s)); },
     [](ProgrammingData& d, int s, int, unsigned v) { set_flags_byte(sys(d, s), v); }},
    {6, 1, 0,
     [](const ProgrammingData& d, int s, int) {
         // A timeout that is off is written as 0, whatever time the record still holds.
         return sys(d, s).tx_timeout_enabled ? int{sys(d, s).tx_timeout_time} : 0;
     },
     [](ProgrammingData& d, int s, int, unsigned v) {
         // The enabled flag was set from byte 3 just before. When it is off the byte holds no
         // usable time, so the record gets 1 and not 0.
         sys(d, s).tx_timeout_time = sys(d, s).tx_timeout_enabled ? static_cast<int16_t>(v) : 1;
     }},
};
// An entry has 8 bytes, so two entries make up one 16-byte block. Bytes 4, 5 and 7 have no field
// and keep their fill.
const Layout directory_layout{8, fill_of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, 0xFF),
                              directory_fields};
// decode_directory_entry knows an unused slot by the first twelve digits of this text, so the two
// must be changed together.
constexpr std::string_view empty_directory_entry = "FFFFFFFFFFFF0000";

// Common blocks ---------------------------------------------------------------------------
const LayoutField common_a_fields[] = {
    {1, 1, 0, [](const ProgrammingData& d, int, int) { return int{d.common.ani_speed}; },
     [](ProgrammingData& d, int, int, unsigned v) { d.common.ani_speed = static_cast<int16_t>(v); }},
    {2, 1, 0, [](const ProgrammingData& d, int, int) { return int{d.common.first_digit_delay}; },
     [](ProgrammingData& d, int, int, unsigned v) { d.common.first_digit_delay = static_cast<int16_t>(v); }},
    {7, 1, 0,
     [](const ProgrammingData& d, int, int) {
         // Only bits 4 and 7 carry settings. motorola_group_fields writes the failsoft alert a
         // second time, into the failsoft channel word, but reads it back from here alone.
         return (d.common.alert_tone ? 0x10 : 0) | (d.common.failsoft_alert ? 0x80 : 0);
     },
     [](ProgrammingData& d, int, int, unsigned v) {
         d.common.alert_tone = v & 0x10 ? 1 : 0;
         d.common.failsoft_alert = v & 0x80 ? 1 : 0;
     }},
};
const Layout common_a_layout{16, fill_of({0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, 0),
                             common_a_fields};

// A text field: the two number functions are null and the digits are passed as a string. Its 8
// bytes hold two digits each, hence the width of 16.
const LayoutField common_b_fields[] = {
    {8, 8, 0, nullptr, nullptr,
     [](const ProgrammingData& d, int, int) { return ani_digits(d.common.ani_code, 16); },
     [](ProgrammingData& d, int, int, std::string_view digits) { d.common.ani_code = ani_text(digits); }},
};
// The 0xBB filler is two blank ANI digits.
const Layout common_b_layout{16, fill_of({0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB}, 0x00),
                             common_b_fields};

// Conventional ------------------------------------------------------------------------------
const Layout conventional_header_layout{16, with_blank_tail({0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB}),
                                        {}};

using data::ctcss;
using data::dcs;
using data::dcs_invert;
using data::no_tone;

// Packs both tone types into one code. Only CTCSS on both sides has two codes, 5 and 6, told apart
// by squelch tail elimination. A pair not listed, for instance a tone on one side only, gives 0,
// which is read back as no tone on either side.
int tone_combination(const GroupRecord& g) {
    int rx = g.rx_tone_type(), tx = g.tx_tone_type();
    if (rx == dcs && tx == dcs) return 1;
    if (rx == dcs_invert && tx == dcs_invert) return 2;
    if (rx == dcs_invert && tx == dcs) return 3;
    if (rx == dcs && tx == dcs_invert) return 4;
    if (rx == ctcss && tx == ctcss) return g.squelch_tail_elimination() == 0 ? 5 : 6;
    return 0;
}

void set_tone_combination(GroupRecord& g, unsigned code) {
    // Indexed by the code, receive type first, transmit type second. Rows 5 and 6 are alike
    // because they differ only in squelch tail elimination, which is set after the lookup.
    static constexpr int16_t types[7][2] = {{no_tone, no_tone}, {dcs, dcs},     {dcs_invert, dcs_invert},
                                            {dcs_invert, dcs},  {dcs, dcs_invert}, {ctcss, ctcss},
                                            {ctcss, ctcss}};
    // The code is a 4-bit number and can be up to 15. Above 6 the tone types stay as they were,
    // but squelch tail elimination is still cleared.
    if (code <= 6) {
        g.rx_tone_type() = types[code][0];
        g.tx_tone_type() = types[code][1];
    }
    g.squelch_tail_elimination() = code == 6 ? 1 : 0;
}

// The ANI transmit sequence with PTT ON and PTT OFF swapped, as the radio numbers them.
int radio_ani_sequence(int seq) {
    // The table is its own inverse (1 becomes 2 and 2 becomes 1), which is why the encoder and the
    // decoder can both call this function. A sequence out of range counts as 3.
    static constexpr int swap[4] = {0, 2, 1, 3};
    return (seq >= 0 && seq <= 3) ? swap[seq] : 3;
}

// Bits 0 and 1 are the ANI sequence, bit 2 the tone lockout, bit 3 is set in all cases and the
// high digit is the tone combination. Sequence 1 with DCS on both sides and no lockout gives 2 |
// 0x08 | 0x10 = 0x1A.
int mode_byte(const GroupRecord& g) {
    return radio_ani_sequence(g.ani_tx_sequence()) | (g.tone_lockout() ? 0x04 : 0) | 0x08 |
           (tone_combination(g) << 4);
}

// Undoes mode_byte: 0x1A gives sequence 2, swapped back to 1, and combination 1, DCS on both
// sides. Bit 3 is ignored.
void set_mode_byte(GroupRecord& g, unsigned v) {
    g.ani_tx_sequence() = static_cast<int16_t>(radio_ani_sequence(static_cast<int>(v & 3)));
    g.tone_lockout() = v & 0x04 ? 1 : 0;
    set_tone_combination(g, v >> 4);
}

// A tone number is written only when its side has a tone type, else 0; on reading, 0 becomes tone
// 1. The types themselves come from the mode byte in the last row, so the tone numbers are stored
// before it is known whether they are used.
const LayoutField conventional_channel_fields[] = {
    {0, 2, 0, [](const ProgrammingData& d, int s, int) { return channel_number(grp(d, s).fcc_channel()); },
     [](ProgrammingData& d, int s, int, unsigned v) { grp(d, s).fcc_channel() = code_of_channel(v); }},
    {2, 1, 0,
     [](const ProgrammingData& d, int s, int) { return grp(d, s).rx_tone_type() ? int{grp(d, s).rx_tone()} : 0; },
     [](ProgrammingData& d, int s, int, unsigned v) { grp(d, s).rx_tone() = static_cast<int16_t>(v == 0 ? 1 : v); }},
    // Decoded after the receive channel, which it is compared with.
    {3, 2, 0,
     [](const ProgrammingData& d, int s, int) {
         const GroupRecord& g = grp(d, s);
         // The transmit channel is the receive channel, or 1800 higher when simplex() is not zero:
         // receive channel 100 is sent with 100 or with 1900.
         return channel_number(g.fcc_channel()) + (g.simplex() ? 1800 : 0);
     },
     [](ProgrammingData& d, int s, int, unsigned v) {
         GroupRecord& g = grp(d, s);
         // Only equality with the receive channel is tested, so a transmit channel at any distance
         // from it, not just 1800, sets the value to 1.
         g.simplex() = code_of_channel(v) == g.fcc_channel() ? 0 : 1;
     }},
    {5, 1, 0,
     [](const ProgrammingData& d, int s, int) { return grp(d, s).tx_tone_type() ? int{grp(d, s).tx_tone()} : 0; },
     [](ProgrammingData& d, int s, int, unsigned v) { grp(d, s).tx_tone() = static_cast<int16_t>(v == 0 ? 1 : v); }},
    {6, 1, 0, [](const ProgrammingData& d, int s, int) { return mode_byte(grp(d, s)); },
     [](ProgrammingData& d, int s, int, unsigned v) { set_mode_byte(grp(d, s), v); }},
};
const Layout conventional_channel_layout{16, with_blank_tail({0, 0, 0, 0, 0, 0, 0, 0xFF}), conventional_channel_fields};

// Motorola ------------------------------------------------------------------------------
int get_control_channel(const ProgrammingData& d, int s, int k) { return channel_number(sys(d, s).channel_code[k]); }
// k runs from 1 to 10 across two blocks, the first eight channels in the channels block and the
// last two at the start of the system block.
void set_control_channel(ProgrammingData& d, int s, int k, unsigned v) { sys(d, s).channel_code[k] = code_of_channel(v); }

// One row for a two-byte channel word at offset, with k passed on to both functions as the number
// of the channel.
#define KT_CONTROL(offset, k) {offset, 2, k, get_control_channel, set_control_channel}
const LayoutField motorola_channels_fields[] = {KT_CONTROL(0, 1),  KT_CONTROL(2, 2),  KT_CONTROL(4, 3),
                                          KT_CONTROL(6, 4),  KT_CONTROL(8, 5),  KT_CONTROL(10, 6),
                                          KT_CONTROL(12, 7), KT_CONTROL(14, 8)};
// All sixteen bytes are covered by the eight channel words, so the 0xFF fill here is only a
// starting value.
const Layout motorola_channels_layout{16, fill_of({}, 0xFF), motorola_channels_fields};

// Takes the last two characters of the ID as hexadecimal digits and adds the flag as bit 7: "002A"
// gives 0x2A, or 0xAA with the flag. A one-character ID is used as it is and an empty one counts
// as 0. Because the decoder keeps six bits, IDs from 00 to 3F are the ones that come back the
// same.
int system_id_byte(const SystemRecord& r) {
    std::string id = r.system_id.trimmed();
    int v = 0;
    for (std::size_t i = id.size() >= 2 ? id.size() - 2 : 0; i < id.size(); ++i) v = v * 16 + text_digit(id[i]);
    return v + (r.system_id_flag ? 0x80 : 0);
}

// Indexed by the connect_tone setting, 0 to 7; the values are what the radio's byte holds. They
// must stay distinct, because decoding searches for the value to find the setting.
constexpr int connect_tone_codes[8] = {6, 9, 12, 15, 19, 23, 27, 30};

const LayoutField motorola_system_fields[] = {
    KT_CONTROL(0, 9),
    KT_CONTROL(2, 10),
    {6, 1, 0, [](const ProgrammingData& d, int s, int) { return system_id_byte(sys(d, s)); },
     [](ProgrammingData& d, int s, int, unsigned v) {
         // The text is rebuilt with four characters, the first two being 0, so an ID typed in a
         // shorter form comes back in this one: 0x2A is read as "002A".
         sys(d, s).system_id = "00" + hex_digit_text(static_cast<int>(v & 0x3F), 2);
         sys(d, s).system_id_flag = v & 0x80 ? 1 : 0;
     }},
    {7, 1, 0,
     [](const ProgrammingData& d, int s, int) {
         int t = sys(d, s).connect_tone;
         // A setting outside the table is written as setting 0.
         return (t >= 1 && t <= 7) ? connect_tone_codes[t] : connect_tone_codes[0];
     },
     [](ProgrammingData& d, int s, int, unsigned v) {
         // A byte that is not in the table matches nothing and leaves connect_tone as it was in
         // the record.
         for (int t = 0; t < 8; ++t)
             if (static_cast<unsigned>(connect_tone_codes[t]) == v) sys(d, s).connect_tone = static_cast<int16_t>(t);
     }},
};
#undef KT_CONTROL
const Layout motorola_system_layout{16, with_blank_tail({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00}),
                                    motorola_system_fields};

const LayoutField motorola_group_fields[] = {
    // The size code first: the ID word is read by it.
    {2, 1, 0, [](const ProgrammingData& d, int s, int) { return int{grp(d, s).size_code}; },
     [](ProgrammingData& d, int s, int, unsigned v) { grp(d, s).size_code = static_cast<int16_t>(v); }},
    {0, 2, 0, [](const ProgrammingData& d, int s, int) { return int{motorola_id_word(grp(d, s))}; },
     [](ProgrammingData& d, int s, int, unsigned v) {
         GroupRecord& g = grp(d, s);
         // Size code 0 means no ID at all. Without this branch the empty layout would give "000",
         // "000" and "0", and the group would seem to have an ID of zeros.
         if (g.size_code == 0) {
             g.fleet_number = "";
             g.unit_number = "";
             g.subfleet = "";
             return;
         }
         MotorolaIdDigits digits = motorola_id_digits(g.size_code, static_cast<uint16_t>(v));
         g.fleet_number = digits.fleet_number;
         g.unit_number = digits.unit_number;
         g.subfleet = digits.subfleet;
     }},
    {3, 2, 0,
     [](const ProgrammingData& d, int s, int) {
         // The failsoft channel is kept as text, the channel's code in decimal. No number in it,
         // or 0, is written as all ones.
         int v = text_number(grp(d, s).failsoft_channel);
         if (v <= 0) return 0xFFFF;
         // Bit 15 repeats the alert setting of the common block. With the alert on, the channel of
         // index 101 becomes 0x8064; channel_12 keeps the number out of the top four bits.
         return (d.common.failsoft_alert ? 0x8000 : 0) | channel_12(v);
     },
     [](ProgrammingData& d, int s, int, unsigned v) {
         GroupRecord& g = grp(d, s);
         // Only the low 12 bits are tested, so an empty channel is known whatever the top bits
         // say. The alert bit is not stored from here.
         if ((v & 0xFFF) == 0xFFF)
             g.failsoft_channel = "";
         else
             g.failsoft_channel = std::to_string(code_of_channel(v));
     }},
};
const Layout motorola_group_layout{16, with_blank_tail({0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}), motorola_group_fields};

// LTR ------------------------------------------------------------------------------------
int get_repeater(const ProgrammingData& d, int s, int k) {
    // A word of four flag bits and a 12-bit channel. The 8 marks a programmed repeater, the 4 one
    // taken from the radio and the 2 a network channel: index 101 on the network is 0xA064. A
    // repeater that is not programmed is 0x1FFF.
    const SystemRecord& r = sys(d, s);
    if (!data::channel_is_programmed(r.channel_code[k])) return 0x1FFF;
    int flags = r.channel_flags[k];
    int hi = 8 | ((flags & data::channel_network) ? 2 : 0) | ((flags & data::channel_from_radio) ? 4 : 0);
    return (hi << 12) | channel_12(r.channel_code[k]);
}

void set_repeater(ProgrammingData& d, int s, int k, unsigned v) {
    SystemRecord& r = sys(d, s);
    // An empty repeater is known by its channel bits alone, so 0x1FFF and erased 0xFFFF are both
    // read as empty, and the flags are cleared along with the code.
    if ((v & 0xFFF) == 0xFFF) {
        r.channel_code[k] = 0;
        r.channel_flags[k] = 0;
        return;
    }
    unsigned hi = v >> 12;
    r.channel_code[k] = code_of_channel(v);
    // Each flag is carried over by itself, so the data's own flag values need not match the bit
    // positions in the word.
    r.channel_flags[k] = static_cast<int16_t>(((hi & 8) ? data::channel_programmed : 0) |
                                              ((hi & 4) ? data::channel_from_radio : 0) |
                                              ((hi & 2) ? data::channel_network : 0));
}

#define KT_REPEATER(offset, k) {offset, 2, k, get_repeater, set_repeater}
const LayoutField ltr_repeaters_1_fields[] = {KT_REPEATER(0, 1),  KT_REPEATER(2, 2),  KT_REPEATER(4, 3),
                                        KT_REPEATER(6, 4),  KT_REPEATER(8, 5),  KT_REPEATER(10, 6),
                                        KT_REPEATER(12, 7), KT_REPEATER(14, 8)};
const LayoutField ltr_repeaters_2_fields[] = {KT_REPEATER(0, 9),   KT_REPEATER(2, 10),  KT_REPEATER(4, 11),
                                        KT_REPEATER(6, 12),  KT_REPEATER(8, 13),  KT_REPEATER(10, 14),
                                        KT_REPEATER(12, 15), KT_REPEATER(14, 16)};
const LayoutField ltr_repeaters_3_fields[] = {KT_REPEATER(0, 17), KT_REPEATER(2, 18), KT_REPEATER(4, 19),
                                        KT_REPEATER(6, 20)};
#undef KT_REPEATER
// Twenty repeaters at two bytes each need 40 bytes, so the third block has four of them and its
// last 8 bytes stay 0xFF.
const Layout ltr_repeater_layouts[3] = {{16, fill_of({}, 0xFF), ltr_repeaters_1_fields},
                                        {16, fill_of({}, 0xFF), ltr_repeaters_2_fields},
                                        {16, fill_of({}, 0xFF), ltr_repeaters_3_fields}};

// A rate outside 1 to 41 becomes 21. Encoding, decoding and prepare_program_data all go through
// here, so they agree on what a bad rate turns into.
int programmed_data_rate(int rate) { return (rate >= 1 && rate <= 41) ? rate : 21; }

// The data rate is stored as 188 minus the rate, so 21 is written as 167. In byte 0 only bit 0 is
// read back; the upper six bits are written as ones.
const LayoutField ltr_system_fields[] = {
    {0, 1, 0, [](const ProgrammingData& d, int s, int) { return sys(d, s).busy_call_back | 0xFC; },
     [](ProgrammingData& d, int s, int, unsigned v) { sys(d, s).busy_call_back = v & 1 ? 1 : 0; }},
    {2, 1, 0, [](const ProgrammingData& d, int s, int) { return int{sys(d, s).monitor_or_decode_time}; },
     [](ProgrammingData& d, int s, int, unsigned v) { sys(d, s).monitor_or_decode_time = static_cast<int16_t>(v); }},
    {3, 1, 0, [](const ProgrammingData& d, int s, int) { return 188 - programmed_data_rate(sys(d, s).data_rate); },
     [](ProgrammingData& d, int s, int, unsigned v) {
         // An erased byte, 255, gives 188 - 255 = -67, which is out of range and therefore becomes
         // 21.
         sys(d, s).data_rate = static_cast<int16_t>(programmed_data_rate(188 - static_cast<int>(v)));
     }},
};
const Layout ltr_system_layout{16, with_blank_tail({0xFF, 0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                               ltr_system_fields};

// The six IDs are group words (tx_id 5, rx1..rx3 1..3, block decode 13 and 14).
int get_ltr_id(const ProgrammingData& d, int s, int word) {
    // The word holds a code and the byte its index, converted by the same functions as the
    // channels. Word 0, no ID, is written as 0xFF, and set_ltr_id turns 0xFF back into 0.
    int v = grp(d, s).words[word];
    return v == 0 ? 0xFF : data::fcc_code_to_index(v);
}
void set_ltr_id(ProgrammingData& d, int s, int word, unsigned v) {
    grp(d, s).words[word] = static_cast<int16_t>(v == 0xFF ? 0 : data::fcc_index_to_code(static_cast<int>(v)));
}
int get_group_word(const ProgrammingData& d, int s, int word) { return grp(d, s).words[word]; }
void set_group_word(ProgrammingData& d, int s, int word, unsigned v) { grp(d, s).words[word] = static_cast<int16_t>(v); }

// The third number in a row is the index into the group's words, not a count: byte 0 takes word 5.
// The last two rows store their words as they are, without the index conversion or the 0xFF mark.
const LayoutField ltr_group_fields[] = {
    {0, 1, 5, get_ltr_id, set_ltr_id},         {1, 1, 1, get_ltr_id, set_ltr_id},
    {2, 1, 2, get_ltr_id, set_ltr_id},         {3, 1, 3, get_ltr_id, set_ltr_id},
    {4, 1, 13, get_ltr_id, set_ltr_id},        {5, 1, 14, get_ltr_id, set_ltr_id},
    {6, 1, 4, get_group_word, set_group_word}, {7, 1, 6, get_group_word, set_group_word},
};
// The eight fields cover the first half, so the blank filler shows only in the second.
const Layout ltr_group_layout{16, with_blank_tail({}), ltr_group_fields};

// The blocks of each kind, in the order they lie in the system area.
const Layout* const conventional_blocks[] = {&conventional_header_layout, &conventional_channel_layout};
// The length of these lists is also the number of blocks a system takes up: 2 for conventional, 3
// for Motorola and 5 for LTR. Adding or removing one moves the addresses of the systems that
// follow.
const Layout* const motorola_blocks[] = {&motorola_channels_layout, &motorola_system_layout, &motorola_group_layout};
const Layout* const ltr_blocks[] = {&ltr_repeater_layouts[0], &ltr_repeater_layouts[1], &ltr_repeater_layouts[2],
                                    &ltr_system_layout, &ltr_group_layout};

// The one place where a kind of system is tied to its blocks. The addresses, the encoder and the
// decoder all ask here, which keeps them in step.
std::span<const Layout* const> blocks_for(int system_type) {
    switch (data::system_kind(system_type)) {
        case data::conventional: return conventional_blocks;
        case data::motorola: return motorola_blocks;
        default: return ltr_blocks;
    }
}

// A slot out of range gives an empty text, and a decode of one gives false, before the record
// arrays are indexed.
std::string encode_slot(const Layout& layout, const ProgrammingData& d, int s) {
    return valid_slot(s) ? encode_layout(layout, d, s) : std::string{};
}
bool decode_slot(const Layout& layout, std::string_view text, ProgrammingData& d, int s) {
    return valid_slot(s) && decode_layout(layout, text, d, s);
}

}  // namespace

// --- systems --------------------------------------------------------------------------------
int blocks_of_kind(int system_type) { return static_cast<int>(blocks_for(system_type).size()); }

// Brings the count into 0 to max_systems, so that the loops using it as their limit stay inside
// the arrays even when the record holds a wrong number.
int systems_in_use(const ProgrammingData& d) {
    int n = d.common.system_count;
    return n < 0 ? 0 : n > data::max_systems ? data::max_systems : n;
}

// Lays the systems one after another, 16 bytes to a block. A conventional system followed by a
// Motorola one: the first has 0x0100 to 0x0110, the second 0x0120 to 0x0140. last is the address
// of the final block and not the end of it. Slots not in use stay 0.
std::array<SystemPlace, data::max_systems + 1> system_places(const ProgrammingData& d) {
    std::array<SystemPlace, data::max_systems + 1> places{};
    // One block before the first system, because the loop adds 16 before it uses the pointer.
    int pointer = 0x00F0;
    for (int s = 1; s <= systems_in_use(d); ++s) {
        int first = pointer + 16;
        int last = first + 16 * (blocks_of_kind(d.systems[s].system_type) - 1);
        places[s] = {static_cast<uint16_t>(first), static_cast<uint16_t>(last)};
        pointer = last;
    }
    return places;
}

// --- encoders -------------------------------------------------------------------------------
std::string encode_directory_entry(const ProgrammingData& d, int s) {
    if (!valid_slot(s)) return {};
    // A slot past the count is written as unused even when its record still holds a system.
    if (s > systems_in_use(d)) return std::string(empty_directory_entry);
    return encode_layout(directory_layout, d, s);
}
// The common fields ignore the slot, so any valid one would do; 1 is passed to fill the argument.
std::string encode_common_block_a(const ProgrammingData& d) { return encode_layout(common_a_layout, d, 1); }
std::string encode_common_block_b(const ProgrammingData& d) { return encode_layout(common_b_layout, d, 1); }
std::string encode_conventional_header(const ProgrammingData& d, int s) {
    return encode_slot(conventional_header_layout, d, s);
}
std::string encode_conventional_channel(const ProgrammingData& d, int s) {
    return encode_slot(conventional_channel_layout, d, s);
}
std::string encode_motorola_channels(const ProgrammingData& d, int s) {
    return encode_slot(motorola_channels_layout, d, s);
}
std::string encode_motorola_system(const ProgrammingData& d, int s) { return encode_slot(motorola_system_layout, d, s); }
std::string encode_motorola_group(const ProgrammingData& d, int s) { return encode_slot(motorola_group_layout, d, s); }
std::array<std::string, 3> encode_ltr_repeaters(const ProgrammingData& d, int s) {
    return {encode_slot(ltr_repeater_layouts[0], d, s), encode_slot(ltr_repeater_layouts[1], d, s),
            encode_slot(ltr_repeater_layouts[2], d, s)};
}
std::string encode_ltr_system(const ProgrammingData& d, int s) { return encode_slot(ltr_system_layout, d, s); }
std::string encode_ltr_group(const ProgrammingData& d, int s) { return encode_slot(ltr_group_layout, d, s); }

std::vector<std::string> encode_system_blocks(const ProgrammingData& d, int s) {
    std::vector<std::string> out;
    if (!valid_slot(s)) return out;
    for (const Layout* layout : blocks_for(d.systems[s].system_type)) out.push_back(encode_layout(*layout, d, s));
    return out;
}

// --- decoders -------------------------------------------------------------------------------
bool decode_directory_entry(std::string_view digits16, ProgrammingData& d, int s) {
    // The text is checked in full first, so a false result leaves the record as it was.
    if (!valid_slot(s) || digits16.size() != directory_entry_digits || !is_hex_text(digits16)) return false;
    // An unused slot also clears the system and group records, so nothing that was in the data
    // before is left in it.
    if (digits16.substr(0, 12) == "FFFFFFFFFFFF") {
        d.systems[s] = SystemRecord{};
        d.groups[s] = GroupRecord{};
        return true;
    }
    decode_layout(directory_layout, digits16, d, s);
    // The count is built up here, one for each used entry, so a caller decoding a directory must
    // set it to 0 beforehand. Decoding the same entry twice counts it twice.
    ++d.common.system_count;
    return true;
}
bool decode_common_block_a(std::string_view text, ProgrammingData& d) { return decode_layout(common_a_layout, text, d, 1); }
bool decode_common_block_b(std::string_view text, ProgrammingData& d) { return decode_layout(common_b_layout, text, d, 1); }
// The header has no fields, so this only tells whether the text is acceptable; the record is there
// because decode_layout needs one to write to.
bool decode_conventional_header(std::string_view text) {
    ProgrammingData unused;
    return decode_layout(conventional_header_layout, text, unused, 1);
}
bool decode_conventional_channel(std::string_view text, ProgrammingData& d, int s) {
    return decode_slot(conventional_channel_layout, text, d, s);
}
bool decode_motorola_channels(std::string_view text, ProgrammingData& d, int s) {
    return decode_slot(motorola_channels_layout, text, d, s);
}
bool decode_motorola_system(std::string_view text, ProgrammingData& d, int s) {
    return decode_slot(motorola_system_layout, text, d, s);
}
bool decode_motorola_group(std::string_view text, ProgrammingData& d, int s) {
    return decode_slot(motorola_group_layout, text, d, s);
}
// part counts from 0: part 0 is repeaters 1 to 8, part 1 is 9 to 16 and part 2 is 17 to 20.
bool decode_ltr_repeaters(std::string_view text, int part, ProgrammingData& d, int s) {
    return part >= 0 && part <= 2 && decode_slot(ltr_repeater_layouts[part], text, d, s);
}
bool decode_ltr_system(std::string_view text, ProgrammingData& d, int s) { return decode_slot(ltr_system_layout, text, d, s); }
bool decode_ltr_group(std::string_view text, ProgrammingData& d, int s) { return decode_slot(ltr_group_layout, text, d, s); }

// The system's type must already be set from the directory, and the texts must be in the order of
// their blocks, since they are matched to the tables by position.
bool decode_system_blocks(const std::vector<std::string>& texts, ProgrammingData& d, int s) {
    if (!valid_slot(s)) return false;
    auto layouts = blocks_for(d.systems[s].system_type);
    if (texts.size() != layouts.size()) return false;
    // All texts are checked before the first is decoded, so a bad one further on cannot leave the
    // system half changed.
    for (const std::string& t : texts)
        if (t.size() != block_digits || !is_hex_text(t)) return false;
    for (std::size_t i = 0; i < layouts.size(); ++i) decode_layout(*layouts[i], texts[i], d, s);
    return true;
}

// --- Motorola ID word --------------------------------------------------------------------
uint16_t motorola_id_word(const GroupRecord& g) {
    std::array<int, 3> fleet = right_aligned_digits(g.fleet_number);
    std::array<int, 3> unit = right_aligned_digits(g.unit_number);
    // The order must follow the Digit enum, whose values index this array. Only the first
    // character of the subfleet counts.
    int digit[7] = {fleet[0], fleet[1], fleet[2], unit[0], unit[1], unit[2], text_digit(g.subfleet[0])};
    int hi = 0, lo = 0;
    for (const IdPart& p : id_layout(g.size_code)) {
        int v = shifted(digit[p.digit] & p.enc_mask, p.shift);
        (p.hi ? hi : lo) |= v;
    }
    // A digit too large for its field can push a byte past 8 bits: f1 = 9 shifted by 5 is 0x120.
    // The byte then becomes all ones instead of losing its top bit or, for the low byte, running
    // into the high one.
    if (hi > 0xFF) hi = 0xFF;
    if (lo > 0xFF) lo = 0xFF;
    return static_cast<uint16_t>(hi << 8 | lo);
}

MotorolaIdDigits motorola_id_digits(int size_code, uint16_t word) {
    int digit[7] = {};
    int hi = word >> 8, lo = word & 0xFF;
    // The or joins the two parts of a split digit. For size 1 a third fleet digit of 6 lies as 1
    // in the high byte and 0x80 in the low one; they come back as 4 and 2.
    for (const IdPart& p : id_layout(size_code)) digit[p.digit] |= shifted(p.hi ? hi : lo, -p.shift) & p.dec_mask;
    auto d = [&](int i) { return hex_digits_upper[digit[i] & 0xF]; };
    return {std::string{d(f1), d(f2), d(f3)}, std::string{d(u1), d(u2), d(u3)}, std::string{d(sf)}};
}

// --- Program --------------------------------------------------------------------------------
void prepare_program_data(ProgrammingData& d) {
    // Changes the record itself, and only the LTR systems in use, so that the data shows the rate
    // that will really be written.
    for (int s = 1; s <= systems_in_use(d); ++s)
        if (data::system_kind(d.systems[s].system_type) == data::ltr)
            d.systems[s].data_rate = static_cast<int16_t>(programmed_data_rate(d.systems[s].data_rate));
}

std::vector<Frame> program_frames(const ProgrammingData& original) {
    // Works on a copy, so the caller's record keeps its own data rates.
    ProgrammingData d = original;
    prepare_program_data(d);
    std::vector<Frame> frames;
    const int count = systems_in_use(d);
    // With no systems a single block is sent, holding two unused entries. It starts with FFFF,
    // which is what directory_holds_no_systems looks for on reading.
    if (count == 0) {
        frames.push_back({block_address(1), encode_directory_entry(d, 1) + encode_directory_entry(d, 2)});
        return frames;
    }
    for (int b = 1; b <= 5; ++b)
        frames.push_back({block_address(b), encode_directory_entry(d, 2 * b - 1) + encode_directory_entry(d, 2 * b)});
    frames.push_back({common_block_a_address, encode_common_block_a(d)});
    frames.push_back({common_block_b_address, encode_common_block_b(d)});
    // The system blocks take consecutive numbers from 13, in slot order. system_block_addresses
    // counts the same way, and the pointers from system_places assume it, so the three must be
    // changed together.
    int b = 13;
    for (int s = 1; s <= count; ++s)
        for (std::string& text : encode_system_blocks(d, s)) frames.push_back({block_address(b++), std::move(text)});
    frames.push_back({first_zero_block_address, std::string(block_digits, '0')});
    frames.push_back({second_zero_block_address, std::string(block_digits, '0')});
    return frames;
}

// --- Read -----------------------------------------------------------------------------------
std::vector<uint16_t> read_common_addresses() {
    // Blocks 1 to 5 are the directory, two entries to a block.
    std::vector<uint16_t> out;
    for (int b = 1; b <= 7; ++b) out.push_back(block_address(b));
    return out;
}

// An entry starts with its two address bytes, and system 1 starts at 0x0100, so a written
// directory begins with 10 and cannot be taken for an empty one.
bool directory_holds_no_systems(std::string_view first_directory_block) {
    return first_directory_block.substr(0, 4) == "FFFF";
}

namespace {

// Null means the block was not read. The pointer refers to the text inside the map and holds only
// while that entry is there.
const std::string* find_block(const BlockMap& blocks, uint16_t address) {
    auto it = blocks.find(address);
    return it == blocks.end() ? nullptr : &it->second;
}

// The directory into d: system_count and each system's kind and flags.
bool decode_directory(const BlockMap& blocks, ProgrammingData& d) {
    // decode_directory_entry only adds to the count, and the record may come from a base that
    // already has systems.
    d.common.system_count = 0;
    for (int b = 1; b <= 5; ++b) {
        const std::string* text = find_block(blocks, block_address(b));
        // The length is checked before the text is cut into two entries of 16 digits; whether the
        // digits are hexadecimal is checked for each entry.
        if (!text || text->size() != block_digits) return false;
        std::string_view t(*text);
        if (!decode_directory_entry(t.substr(0, 16), d, 2 * b - 1) || !decode_directory_entry(t.substr(16), d, 2 * b))
            return false;
    }
    return true;
}

// The system blocks' addresses after a decoded directory, each system's in a row.
std::vector<std::vector<uint16_t>> system_block_addresses(const ProgrammingData& d) {
    // The list for slot s is at index s - 1. An address depends on the kinds of all the systems
    // before it, so the whole directory must be decoded first.
    std::vector<std::vector<uint16_t>> out;
    int b = 13;
    for (int s = 1; s <= systems_in_use(d); ++s) {
        std::vector<uint16_t> addresses;
        for (int i = 0; i < blocks_of_kind(d.systems[s].system_type); ++i) addresses.push_back(block_address(b++));
        out.push_back(std::move(addresses));
    }
    return out;
}

}  // namespace

// The second step of a read: given the directory blocks, it tells which blocks to fetch next. An
// empty list means there are no systems and nothing more to read; no value means that a directory
// block is missing or malformed.
std::optional<std::vector<std::vector<uint16_t>>> read_system_addresses(const BlockMap& blocks) {
    ProgrammingData d;
    const std::string* first = find_block(blocks, directory_address);
    if (!first || first->size() != block_digits || !is_hex_text(*first)) return std::nullopt;
    if (directory_holds_no_systems(*first)) return std::vector<std::vector<uint16_t>>{};
    if (!decode_directory(blocks, d)) return std::nullopt;
    return system_block_addresses(d);
}

// The number is bytes 1 to 3 of the block, digits 2 to 7 of the text, after a U: a text starting
// 00123456 gives U123456.
std::optional<std::string> decode_serial_number(std::string_view text) {
    if (text.size() != block_digits || !is_hex_text(text)) return std::nullopt;
    return "U" + std::string(text.substr(2, 6));
}

std::optional<ReadImage> decode_read_blocks(const BlockMap& blocks, const ProgrammingData& base) {
    // Starts from base, so settings that have no place in the radio's blocks keep the values they
    // had there.
    ReadImage out{base, std::nullopt};
    ProgrammingData& d = out.data;
    // The serial block is optional: without it the result just has no serial number. One that is
    // there but malformed fails the whole decode.
    if (const std::string* serial = find_block(blocks, serial_number_address)) {
        out.serial_number = decode_serial_number(*serial);
        if (!out.serial_number) return std::nullopt;
    }
    const std::string* first = find_block(blocks, directory_address);
    if (!first || first->size() != block_digits || !is_hex_text(*first)) return std::nullopt;
    if (directory_holds_no_systems(*first)) {
        // The systems of base must go, or they would seem to have come from the radio. In a
        // directory with systems, decode_directory_entry does this for the unused slots.
        for (int s = 1; s <= data::max_systems; ++s) {
            d.systems[s] = SystemRecord{};
            d.groups[s] = GroupRecord{};
        }
        d.common.system_count = 0;
        // A read stops at such a directory; a verify has the common blocks too, and what
        // the radio holds there is what it is compared by.
        const std::string* a = find_block(blocks, common_block_a_address);
        const std::string* b = find_block(blocks, common_block_b_address);
        // The two are decoded only when both are there; one alone is passed over and is no error.
        if (a && b) {
            const int16_t count = d.common.system_count;
            if (!decode_common_block_a(*a, d) || !decode_common_block_b(*b, d)) return std::nullopt;
            d.common.system_count = count;
        }
        return out;
    }
    // Must come before the system blocks, as it sets the kinds by which their addresses and tables
    // are found.
    if (!decode_directory(blocks, d)) return std::nullopt;
    const std::string* a = find_block(blocks, common_block_a_address);
    const std::string* b = find_block(blocks, common_block_b_address);
    // Here, unlike with an empty directory, both common blocks are required.
    if (!a || !b || !decode_common_block_a(*a, d) || !decode_common_block_b(*b, d)) return std::nullopt;
    auto addresses = system_block_addresses(d);
    for (int s = 1; s <= static_cast<int>(addresses.size()); ++s) {
        std::vector<std::string> texts;
        for (uint16_t address : addresses[s - 1]) {
            const std::string* t = find_block(blocks, address);
            // One missing block fails the whole read, so a caller does not get an image with some
            // systems only half filled.
            if (!t) return std::nullopt;
            texts.push_back(*t);
        }
        if (!decode_system_blocks(texts, d, s)) return std::nullopt;
    }
    return out;
}

// Collects from a memory image the blocks a read needs, in stages: the serial number and the first
// directory block, then the common blocks, then those the directory points to.
BlockMap read_blocks_from(const MemoryImage& image) {
    BlockMap blocks;
    blocks[serial_number_address] = block_text_at(image, serial_number_address);
    blocks[directory_address] = block_text_at(image, directory_address);
    // With no systems the map holds just these two blocks, and decode_read_blocks accepts that.
    if (directory_holds_no_systems(blocks[directory_address])) return blocks;
    for (uint16_t address : read_common_addresses()) blocks[address] = block_text_at(image, address);
    // If the directory cannot be decoded the map is returned without system blocks.
    // decode_read_blocks makes the same checks and gives no value, so the failure shows there.
    if (auto systems = read_system_addresses(blocks))
        for (const auto& system : *systems)
            for (uint16_t address : system) blocks[address] = block_text_at(image, address);
    return blocks;
}

}  // namespace radio_link::image
