#pragma once
// System slots as the operations' tests mark and check them.
#include <gtest/gtest.h>

#include "data/operations.hpp"

namespace data_test {

// Gives slot i recognisable contents: its area and group word 1 carry the slot number.
inline void mark(data::ProgrammingData& pd, int i) {
    pd.systems[i].system_type = data::ltr;
    pd.systems[i].area = static_cast<int16_t>(100 + i);
    pd.systems[i].channel_code[1] = static_cast<int16_t>(i);
    pd.groups[i].words[1] = static_cast<int16_t>(200 + i);
    pd.groups[i].fleet_number = "AB";
}

// Every slot as a reset leaves it: a default Motorola system and a blank group.
inline void expect_default_slots(const data::ProgrammingData& pd) {
    for (int i = 1; i <= data::max_systems; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const auto& s = pd.systems[i];
        EXPECT_EQ(s.system_type, data::motorola);
        EXPECT_EQ(s.tx_timeout_time, 2);
        EXPECT_EQ(s.reserved_b, 1);
        EXPECT_EQ(s.connect_tone, 4);
        EXPECT_EQ(s.monitor_or_decode_time, 5);
        EXPECT_EQ(s.data_rate, 21);
        EXPECT_TRUE(s.system_id.blank());
        EXPECT_EQ(pd.groups[i].rx_tone(), 1);
        EXPECT_EQ(pd.groups[i].tx_tone(), 1);
        EXPECT_TRUE(data::group_is_blank(pd.groups[i], s.system_type));
    }
}

}  // namespace data_test
