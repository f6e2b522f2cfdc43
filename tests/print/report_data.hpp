/*
 * Builds the programming data that the print tests turn into reports, and loads the expected text
 * those reports are compared with. The two builders return a new ProgrammingData by value, so a
 * test may change its copy freely. Both set the common fields and the shared switches first and
 * then fill in each system and its group by kind, so later lines override earlier ones. Systems,
 * groups and channel slots are numbered from 1. Each value is tied to a golden file, so a change
 * here needs the matching change there.
 */
#pragma once
// The data sets behind the golden printouts in tests/print/golden/.
#include <string>

#include "data/programming_data.hpp"
#include "files/temp_dir.hpp"

namespace print_test {

// What the printer check sends before every printout.
inline const std::string check_line = "  \r\n";

// KT_SAMPLES_DIR must be defined by the build as a string. The golden directory is reached from it
// by going up one level.
inline std::string golden(const std::string& name) {
    return testing_files::slurp(std::string(KT_SAMPLES_DIR) + "/../print/golden/" + name);
}

// Writes one value to every field that both builders treat as a switch, border_offset included.
// The monitor time and the system id flag are left to the caller.
inline void set_switches(data::SystemRecord& s, int16_t v) {
    s.border_offset = v;
    s.tx_timeout_enabled = v;
    s.tx_inhibit = v;
    s.end_of_tx_tone = v;
    s.busy_lockout = v;
    s.talk_permit = v;
    s.five_channel_restriction = v;
    s.quick_access = v;
    s.busy_call_back = v;
}

// Three systems, one of each kind, every switch off; the LTR group lands on a page break.
inline data::ProgrammingData switches_off() {
    data::ProgrammingData pd;
    pd.common.system_count = 3;
    pd.common.alert_tone = 0;
    pd.common.failsoft_alert = 0;
    pd.common.first_digit_delay = 0;
    pd.common.ani_speed = 0;
    // These are starting values for all three systems. System 3 replaces its monitor time of 0
    // with 5 further down, so this loop has to come first.
    for (int n = 1; n <= 3; ++n) {
        set_switches(pd.systems[n], 0);
        pd.systems[n].monitor_or_decode_time = 0;
        pd.systems[n].system_id_flag = 0;
    }
    pd.systems[1].system_type = data::conventional;
    // The group accessors return references, so assigning to a call writes into the record itself.
    auto& g1 = pd.groups[1];
    g1.fcc_channel() = 0;
    g1.simplex() = 0;
    g1.tone_lockout() = 0;
    g1.rx_tone_type() = 0;
    g1.squelch_tail_elimination() = 0;
    g1.tx_tone_type() = 0;
    g1.ani_tx_sequence() = 0;

    auto& s2 = pd.systems[2];
    s2.system_type = data::motorola;
    s2.system_id = "12";
    s2.connect_tone = 0;
    s2.channel_code[1] = 601;
    s2.channel_code[2] = 5;
    pd.groups[2].size_code = 0;

    auto& s3 = pd.systems[3];
    s3.system_type = data::ltr;
    s3.area = 0;
    s3.monitor_or_decode_time = 5;
    s3.channel_code[1] = 7;
    s3.channel_code[6] = 20;
    // Slot 3 has the network flag but gets no channel code here, while slot 6 has code 20 and both
    // flags. The report has to cope with either combination.
    s3.channel_flags[3] = data::channel_network;
    s3.channel_flags[6] = data::channel_network | data::channel_programmed;
    auto& g3 = pd.groups[3];
    // The group starts from a default record with all its words cleared. The id is set after the
    // loop, because the clearing would wipe it out.
    g3 = data::GroupRecord{};
    for (auto& w : g3.words) w = 0;
    g3.rx1_id() = 12;
    return pd;
}

// Six systems with every switch on, all tone kinds, both LTR home-channel widths.
inline data::ProgrammingData switches_on() {
    data::ProgrammingData pd;
    pd.common.system_count = 6;
    pd.common.alert_tone = 1;
    pd.common.failsoft_alert = 1;
    pd.common.first_digit_delay = 3;
    pd.common.ani_speed = 8;
    pd.common.ani_code = "1234567890ABCDEF";
    for (int n = 1; n <= 6; ++n) {
        set_switches(pd.systems[n], 1);
        pd.systems[n].system_id_flag = 0;
        // Clearing the words of each group first means that a group field not set below counts as
        // 0.
        for (auto& w : pd.groups[n].words) w = 0;
    }
    // Sets only the system side of a conventional system, with the timeout before the monitor
    // value. The caller fills in the group of the same number.
    auto conventional = [&](int n, int16_t time, int16_t monitor) {
        pd.systems[n].system_type = data::conventional;
        pd.systems[n].tx_timeout_time = time;
        pd.systems[n].monitor_or_decode_time = monitor;
    };
    conventional(1, 2, 1);
    auto& g1 = pd.groups[1];
    g1.fcc_channel() = 5;
    g1.simplex() = 1;
    g1.tone_lockout() = 1;
    g1.rx_tone_type() = 1;
    g1.rx_tone() = 6;
    g1.squelch_tail_elimination() = 1;
    g1.tx_tone_type() = 2;
    g1.tx_tone() = 17;
    g1.ani_tx_sequence() = 3;

    auto& s2 = pd.systems[2];
    s2.system_type = data::motorola;
    s2.system_id_flag = 1;
    s2.system_id = "ABCDE";
    s2.connect_tone = 7;
    s2.tx_timeout_time = 255;
    for (int k = 1; k <= 10; ++k) s2.channel_code[k] = static_cast<int16_t>(k);
    auto& g2 = pd.groups[2];
    g2.fleet_number = "12";
    g2.size_code = 3;
    g2.unit_number = "  5";
    g2.subfleet = "7";
    g2.failsoft_channel = "830";

    auto& s3 = pd.systems[3];
    s3.system_type = data::ltr;
    s3.area = 1;
    s3.tx_timeout_time = 1;
    s3.monitor_or_decode_time = 10;
    // The codes run 10, 20 and so on up to 200, so all twenty slots are filled and their values
    // grow from two digits to three.
    for (int k = 1; k <= 20; ++k) s3.channel_code[k] = static_cast<int16_t>(k * 10);
    s3.channel_flags[20] = data::channel_network;
    auto& g3 = pd.groups[3];
    // A home channel of one digit. System 4 has 12, which covers the two-digit width.
    g3.home_channel() = 7;
    g3.tx_id() = 250;
    g3.rx1_id() = 1;
    g3.rx2_id() = 2;
    g3.rx3_id() = 3;
    g3.start_block_decode_id() = 10;
    g3.end_block_decode_id() = 20;
    g3.group_type() = 1;

    auto& s4 = pd.systems[4];
    s4.system_type = data::ltr;
    s4.area = 3;
    s4.tx_timeout_time = 3;
    s4.monitor_or_decode_time = 0;
    pd.groups[4].home_channel() = 12;
    pd.groups[4].tx_id() = 1;

    conventional(5, 0, 1);
    auto& g5 = pd.groups[5];
    g5.fcc_channel() = 830;
    // The tone kinds are group 1 turned round: 2 for receive and 1 for transmit. Group 6 then uses
    // kind 3 both ways.
    g5.rx_tone_type() = 2;
    g5.rx_tone() = 104;
    g5.tx_tone_type() = 1;
    g5.tx_tone() = 58;

    conventional(6, 3, 0);
    auto& g6 = pd.groups[6];
    g6.fcc_channel() = 12;
    g6.simplex() = 1;
    g6.rx_tone_type() = 3;
    g6.rx_tone() = 1;
    g6.squelch_tail_elimination() = 1;
    g6.tx_tone_type() = 3;
    g6.tx_tone() = 2;
    return pd;
}

}  // namespace print_test
