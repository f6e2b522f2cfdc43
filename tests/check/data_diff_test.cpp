// diff names every field as the editors name it, with both values as they show them.
#include <gtest/gtest.h>

#include <functional>

#include "check/data_diff.hpp"

namespace {

using data::ProgrammingData;

// Three systems of the three kinds, each with a usable group.
ProgrammingData base() {
    // Fields not set here keep the defaults of ProgrammingData, and some expected lines show them:
    // the 5 sec. decode time of system 2 and the 80/80 msec. ANI speed are such defaults.
    ProgrammingData d;
    d.common.system_count = 3;
    auto& conv = d.systems[1];
    conv.system_type = data::conventional;
    conv.monitor_or_decode_time = 1;
    d.groups[1].fcc_channel() = 250;
    d.groups[1].rx_tone_type() = 1;
    d.groups[1].rx_tone() = 5;
    auto& ltr = d.systems[2];
    ltr.system_type = data::ltr;
    // Repeater k gets code 600 + k, so repeater 20 holds 620, the old value that the "repeater
    // emptied" row expects.
    for (int k = 1; k <= 20; ++k) {
        ltr.channel_code[k] = static_cast<int16_t>(600 + k);
        ltr.channel_flags[k] = data::channel_programmed;
    }
    // Replaces the 604 from the loop, so repeater 4 is the one that departs from the 600 + k
    // pattern.
    ltr.channel_code[4] = 612;
    d.groups[2].rx1_id() = 3;
    d.groups[2].tx_id() = 12;
    auto& moto = d.systems[3];
    moto.system_type = data::motorola;
    moto.channel_code[1] = 485;
    // Shorter than four digits on purpose: the "connect tone and system id" row expects it to be
    // shown padded, as 003F.
    moto.system_id = "3F";
    d.groups[3].size_code = 8;
    return d;
}

// One change to the base data and the full list of lines it must give, in order. An empty list
// means that the change must not be reported.
struct Case {
    const char* what;
    std::function<void(ProgrammingData&)> change;
    std::vector<std::string> lines;
};

// GoogleTest finds this overload by the argument's type and prints the row's title in its messages
// in place of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DiffNaming : public ::testing::TestWithParam<Case> {};

TEST_P(DiffNaming, NamesTheFieldWithBothValues) {
    const ProgrammingData a = base();
    // Starting from a copy means that each reported line comes from the row's change alone; the
    // "equal" row changes nothing and expects no lines.
    ProgrammingData b = a;
    GetParam().change(b);
    std::vector<std::string> lines;
    for (const auto& d : check::diff_data(a, b)) lines.push_back(check::difference_line(d));
    // Comparing whole vectors also catches extra lines and a wrong order, which looking for each
    // line by itself would miss.
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DiffNaming,
    ::testing::Values(
        Case{"equal", [](ProgrammingData&) {}, {}},
        Case{"alert tone", [](ProgrammingData& d) { d.common.alert_tone = 0; },
             {"Common data: Alert Tone ENABLE -> DISABLE"}},
        Case{"repeater code", [](ProgrammingData& d) { d.systems[2].channel_code[4] = 613; },
             {"System 2 (LTR TRUNK.), Repeater 4: FCC code 612 -> 613"}},
        Case{"repeater emptied",
             [](ProgrammingData& d) {
                 // Code and flags are both cleared, but only the code line is expected: losing the
                 // programmed flag along with the code is not reported as a second difference.
                 d.systems[2].channel_code[20] = 0;
                 d.systems[2].channel_flags[20] = 0;
             },
             {"System 2 (LTR TRUNK.), Repeater 20: FCC code 620 -> (none)"}},
        Case{"network repeater", [](ProgrammingData& d) { d.systems[2].channel_flags[3] |= data::channel_network; },
             {"System 2 (LTR TRUNK.), Repeater 3: Network DISABLE -> ENABLE"}},
        // Programmed back as it is, so the radio holds other data.
        Case{"flag from a radio", [](ProgrammingData& d) { d.systems[2].channel_flags[1] |= data::channel_from_radio; },
             {"System 2 (LTR TRUNK.), Repeater 1: Flag set by a radio CLEAR -> SET"}},
        Case{"control channel", [](ProgrammingData& d) { d.systems[3].channel_code[2] = 478; },
             {"System 3 (MOTOROLA TRUNK.), Control Channel 2: FCC code (none) -> 478"}},
        Case{"first digit delay off", [](ProgrammingData& d) { d.common.first_digit_delay = 0; },
             {"Common data: First Digit Delay 0.5 sec. -> DISABLE"}},
        Case{"ani speed and code",
             [](ProgrammingData& d) {
                 // The stored speed is an index into a table of shown values: 8 appears as 600/600
                 // msec. The last row but for this one table stores 40, which has no entry, and
                 // expects the bare number instead.
                 d.common.ani_speed = 8;
                 d.common.ani_code = "123#";
             },
             {"Common data: ANI Speed On/Off 80/80 msec. -> 600/600 msec.",
              "Common data: ANI code (blank) -> 123#"}},
        Case{"connect tone and system id",
             [](ProgrammingData& d) {
                 // The connect tone is set first here, but the System ID line is expected first:
                 // the order of the lines is that of the comparison, not of the changes.
                 d.systems[3].connect_tone = 1;
                 d.systems[3].system_id = "8B2E";
             },
             {"System 3 (MOTOROLA TRUNK.): System ID 003F -> 8B2E",
              "System 3 (MOTOROLA TRUNK.): Connect Tone 105.88 -> 83.72"}},
        Case{"tone type and tone",
             [](ProgrammingData& d) {
                 // A tone number means something only together with its type, so each side must be
                 // shown with its own type: 5 under type 1 (CTCSS) is 77.0, while 1 under type 2
                 // (DCS) is 23.
                 d.groups[1].rx_tone_type() = 2;
                 d.groups[1].rx_tone() = 1;
             },
             {"System 1 (CONVENTIONAL), Group: RX Tone Type CTCSS -> DCS",
              "System 1 (CONVENTIONAL), Group: RX Tone 77.0 -> 23"}},
        Case{"ltr group", [](ProgrammingData& d) { d.groups[2].tx_id() = 0; },
             {"System 2 (LTR TRUNK.), Group: TX ID 12 -> (none)"}},
        Case{"motorola size code", [](ProgrammingData& d) { d.groups[3].size_code = 0; },
             {"System 3 (MOTOROLA TRUNK.), Group: Size Code H -> (none)"}},
        Case{"data rate and decode time",
             [](ProgrammingData& d) {
                 // The same field monitor_or_decode_time is named by the system's kind; for this
                 // LTR system it is the Block Decode Time.
                 d.systems[2].data_rate = 22;
                 d.systems[2].monitor_or_decode_time = 7;
             },
             {"System 2 (LTR TRUNK.): Block Decode Time 5 sec. -> 7 sec.",
              "System 2 (LTR TRUNK.): Data Rate 0 -> +1"}},
        Case{"timer on", [](ProgrammingData& d) {
                 // With the timer on in the changed data, its time counts too, and the old time is
                 // shown although the timer was off there. Stored 3 appears as 1.5 min. When the
                 // timer is off on both sides, a changed time gives no line, as a row below
                 // checks.
                 d.systems[1].tx_timeout_enabled = 1;
                 d.systems[1].tx_timeout_time = 3;
             },
             {"System 1 (CONVENTIONAL): TX Time-out Timer DISABLE -> ENABLE",
              "System 1 (CONVENTIONAL): TX Time-out Time 1.0 min. -> 1.5 min."}},
        // Fields that carry nothing are not differences.
        Case{"time of a timer that is off", [](ProgrammingData& d) { d.systems[1].tx_timeout_time = 9; }, {}},
        Case{"a field the kind does not use", [](ProgrammingData& d) { d.systems[2].busy_lockout = 1; }, {}},
        Case{"a group word the kind does not use", [](ProgrammingData& d) { d.groups[3].words[1] = 77; }, {}},
        Case{"a slot above the systems in use", [](ProgrammingData& d) { d.systems[4].system_type = data::ltr; }, {}},
        Case{"reserved words", [](ProgrammingData& d) { d.systems[1].reserved_a = 5; }, {}},
        // Another kind, or a system added, is one line: the kind.
        Case{"kind", [](ProgrammingData& d) {
                 // The expected heading is plain "System 2" without a kind in brackets, as the two
                 // sides don't share one. The LTR channels and group left in the slot must give no
                 // lines of their own.
                 d.systems[2].system_type = data::conventional;
             },
             {"System 2: System Type LTR TRUNK. -> CONVENTIONAL"}},
        Case{"system added", [](ProgrammingData& d) { d.common.system_count = 4; },
             {"Common data: Systems in use 3 -> 4", "System 4: System Type (not in use) -> MOTOROLA TRUNK."}},
        Case{"a value outside its table", [](ProgrammingData& d) { d.common.ani_speed = 40; },
             {"Common data: ANI Speed On/Off 80/80 msec. -> (value 40)"}}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so "alert tone" becomes
        // alert_tone. Two titles that differ only in punctuation would clash. The cast matters
        // because isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Only 0 and 1 have kinds of their own; 2 stands here for the other numbers, which are read as
// LTR.
TEST(DiffNaming, AKindNumberTheRadioReadsAsLtrIsNamedLtr) {
    EXPECT_EQ(check::kind_name(2), "LTR TRUNK.");
    EXPECT_EQ(check::kind_name(1), "MOTOROLA TRUNK.");
    EXPECT_EQ(check::kind_name(0), "CONVENTIONAL");
}

}  // namespace
