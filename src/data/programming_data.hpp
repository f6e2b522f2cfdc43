#pragma once
// The programming data of one radio. Arrays that the radio and the files number from 1
// keep an unused slot 0 so that index i is slot i everywhere.
#include <array>
#include <cstdint>

#include "data/fixed_text.hpp"

namespace data {

constexpr int max_systems = 10;
constexpr int max_channels = 20;

enum SystemKind : int16_t { conventional = 0, motorola = 1, ltr = 2 };
// The kind a system_type stands for: 0 conventional, 1 Motorola, anything else (possible
// only from a file) LTR, as the editors open it and the radio is written.
constexpr SystemKind system_kind(int system_type) {
    return system_type == conventional ? conventional : system_type == motorola ? motorola : ltr;
}
// A channel code is programmed when above 0; 0 is an empty entry, and a negative code
// (possible only from a file) is written to the radio as an empty one.
constexpr bool channel_is_programmed(int channel_code) { return channel_code > 0; }

struct CommonData {
    int16_t system_count = 0;
    int16_t alert_tone = 1;
    int16_t failsoft_alert = 0;
    int16_t first_digit_delay = 1;
    int16_t ani_speed = 2;
    FixedText<16> ani_code;

    bool operator==(const CommonData&) const = default;
};

// Bits of an LTR repeater channel's flags word.
constexpr int16_t channel_programmed = 1;
constexpr int16_t channel_from_radio = 2;
constexpr int16_t channel_network = 4;

struct SystemRecord {
    int16_t system_type = motorola;
    int16_t border_offset = 0;
    int16_t tx_timeout_enabled = 0;
    int16_t tx_timeout_time = 2;
    int16_t reserved_a = 0;
    int16_t reserved_b = 1;
    int16_t tx_inhibit = 0;
    int16_t end_of_tx_tone = 0;
    int16_t busy_lockout = 0;
    int16_t busy_call_back = 0;
    int16_t system_id_flag = 0;
    int16_t talk_permit = 0;
    int16_t connect_tone = 4;
    FixedText<14> system_id;
    int16_t area = 0;
    std::array<int16_t, max_channels + 1> channel_code{};   // [1..20]
    std::array<int16_t, max_channels + 1> channel_flags{};  // [1..20]
    int16_t monitor_or_decode_time = 5;
    int16_t data_rate = 21;
    int16_t five_channel_restriction = 0;
    int16_t quick_access = 0;

    bool operator==(const SystemRecord&) const = default;
};

// Fourteen words whose meaning depends on the owning system's kind, then the Motorola texts.
// The accessors give each word its name for the kind that uses it.
struct GroupRecord {
    std::array<int16_t, 15> words{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};  // [1..14]
    FixedText<3> fleet_number;
    int16_t size_code = 0;
    FixedText<3> unit_number;
    FixedText<1> subfleet;
    FixedText<3> failsoft_channel;

    // conventional
    int16_t& fcc_channel() { return words[1]; }
    int16_t& simplex() { return words[4]; }
    int16_t& rx_tone_type() { return words[6]; }
    int16_t& tx_tone_type() { return words[7]; }
    int16_t& rx_tone() { return words[8]; }
    int16_t& tx_tone() { return words[9]; }
    int16_t& tone_lockout() { return words[10]; }
    int16_t& squelch_tail_elimination() { return words[11]; }
    int16_t& ani_tx_sequence() { return words[12]; }
    // LTR
    int16_t& rx1_id() { return words[1]; }
    int16_t& rx2_id() { return words[2]; }
    int16_t& rx3_id() { return words[3]; }
    int16_t& home_channel() { return words[4]; }
    int16_t& tx_id() { return words[5]; }
    int16_t& group_type() { return words[6]; }
    int16_t& start_block_decode_id() { return words[13]; }
    int16_t& end_block_decode_id() { return words[14]; }

    int16_t fcc_channel() const { return words[1]; }
    int16_t simplex() const { return words[4]; }
    int16_t rx_tone_type() const { return words[6]; }
    int16_t tx_tone_type() const { return words[7]; }
    int16_t rx_tone() const { return words[8]; }
    int16_t tx_tone() const { return words[9]; }
    int16_t tone_lockout() const { return words[10]; }
    int16_t squelch_tail_elimination() const { return words[11]; }
    int16_t ani_tx_sequence() const { return words[12]; }
    int16_t rx1_id() const { return words[1]; }
    int16_t rx2_id() const { return words[2]; }
    int16_t rx3_id() const { return words[3]; }
    int16_t home_channel() const { return words[4]; }
    int16_t tx_id() const { return words[5]; }
    int16_t group_type() const { return words[6]; }
    int16_t start_block_decode_id() const { return words[13]; }
    int16_t end_block_decode_id() const { return words[14]; }

    bool operator==(const GroupRecord&) const = default;
};

struct ProgrammingData {
    CommonData common;
    std::array<SystemRecord, max_systems + 1> systems{};  // [1..10]
    std::array<GroupRecord, max_systems + 1> groups{};    // [1..10]

    bool operator==(const ProgrammingData&) const = default;
};

}  // namespace data
