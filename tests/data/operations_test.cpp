/*
 * Exercises the operations that edit the ten system slots and their matching groups in the shared
 * program state. The fixture rebuilds that state before each test; a test then dirties some slots,
 * runs one operation and compares whole records, so a field that was missed or wrongly touched
 * shows up. System and group records are indexed from 1 and must move, reset and clear together.
 */
#include <gtest/gtest.h>

#include "data/operations.hpp"
#include "data/state.hpp"

namespace {

class Operations : public ::testing::Test {
protected:
    // The state is global and outlives a test, so it is reset first and then given its start-up
    // values; without this, slots marked by one test would leak into the next.
    void SetUp() override {
        data::reset_state();
        data::initialise_data();
    }
    // Returns a reference to the live data, so writes made through it are what the operations see.
    data::ProgrammingData& pd() { return data::state().data; }

    // Gives slot i recognisable contents: its area and group word 1 carry the slot number.
    void mark(int i) {
        pd().systems[i].system_type = data::ltr;
        pd().systems[i].area = static_cast<int16_t>(100 + i);
        pd().systems[i].channel_code[1] = static_cast<int16_t>(i);
        pd().groups[i].words[1] = static_cast<int16_t>(200 + i);
        pd().groups[i].fleet_number = "AB";
    }
};

// Dirties the selection, the three strings and slot 7 first, so the checks prove that initialising
// overwrites old values and does not merely find them already in place.
TEST_F(Operations, InitialiseGivesTenDefaultMotorolaSlots) {
    data::state().current_system = 4;
    data::state().serial_number = "123456";
    data::state().message_id = "HELLO";
    data::state().reading_password = "SECRET";
    mark(7);
    data::initialise_data();
    EXPECT_EQ(data::state().current_system, 1);
    EXPECT_EQ(pd().common.system_count, 0);
    EXPECT_TRUE(data::state().serial_number.empty());
    EXPECT_TRUE(data::state().message_id.empty());
    EXPECT_TRUE(data::state().reading_password.empty());
    for (int i = 1; i <= data::max_systems; ++i) {
        const auto& s = pd().systems[i];
        EXPECT_EQ(s.system_type, data::motorola);
        EXPECT_EQ(s.tx_timeout_time, 2);
        EXPECT_EQ(s.reserved_b, 1);
        EXPECT_EQ(s.connect_tone, 4);
        EXPECT_EQ(s.monitor_or_decode_time, 5);
        EXPECT_EQ(s.data_rate, 21);
        EXPECT_TRUE(s.system_id.blank());
        EXPECT_EQ(pd().groups[i].rx_tone(), 1);
        EXPECT_EQ(pd().groups[i].tx_tone(), 1);
        // Both tones are 1 at this point, so a Motorola group still counts as blank with its tones
        // set.
        EXPECT_TRUE(data::group_is_blank(pd().groups[i], s.system_type));
    }
}

TEST_F(Operations, DeleteThirdOfFiveMovesTheRestDown) {
    // All ten slots are marked although only five are in use, to show that deletion also shifts
    // the slots above the count: slot 10 ends up in 9.
    for (int i = 1; i <= 10; ++i) mark(i);
    pd().common.system_count = 5;
    // These must be copies taken before the call, since deletion overwrites the slots they come
    // from.
    const auto s4 = pd().systems[4], s5 = pd().systems[5], s10 = pd().systems[10];
    const auto g4 = pd().groups[4], g5 = pd().groups[5], g10 = pd().groups[10];
    data::delete_system(3);
    EXPECT_EQ(pd().common.system_count, 4);
    EXPECT_EQ(pd().systems[3], s4);
    EXPECT_EQ(pd().groups[3], g4);
    EXPECT_EQ(pd().systems[4], s5);
    EXPECT_EQ(pd().groups[4], g5);
    EXPECT_EQ(pd().systems[9], s10);
    EXPECT_EQ(pd().groups[9], g10);
    // The last slot has nothing above it to take over, so it must become a default record and not
    // keep a second copy of the old slot 10.
    EXPECT_EQ(pd().systems[10], data::SystemRecord{});
    EXPECT_EQ(pd().groups[10], data::GroupRecord{});
    EXPECT_EQ(pd().systems[2].area, 102);
}

// The count must not go below zero when there is nothing to delete.
TEST_F(Operations, DeleteWithNoSystemsKeepsCountAtZero) {
    data::delete_system(1);
    EXPECT_EQ(pd().common.system_count, 0);
}

// A successful add selects the new slot. From a count of 0 the result is 2, as slot 1 is taken to
// be in use already; from 9 it is 10. At 10 the add is refused and the selection stays at 3.
TEST_F(Operations, AddSystem) {
    struct Case {
        int count_before;
        bool added;
        int count_after;
        int current_after;
    };
    // With none in use the system being edited counts as the first.
    const Case cases[] = {{0, true, 2, 2}, {1, true, 2, 2}, {9, true, 10, 10}, {10, false, 10, 3}};
    for (const auto& c : cases) {
        data::reset_state();
        data::initialise_data();
        data::state().current_system = 3;
        pd().common.system_count = static_cast<int16_t>(c.count_before);
        const auto before = pd();
        EXPECT_EQ(data::add_system(), c.added) << c.count_before;
        EXPECT_EQ(pd().common.system_count, c.count_after) << c.count_before;
        EXPECT_EQ(data::state().current_system, c.current_after) << c.count_before;
        // A refusal must leave the whole data block as it was, not just the count.
        if (!c.added) {
            EXPECT_EQ(pd(), before);
        }
    }
    EXPECT_EQ(data::add_system_refusal_text,
              "Cannot add any system|Only 10 systems is allowed in KT730R");
}

TEST_F(Operations, ChangeKindLtrToConventionalResetsEverything) {
    mark(2);
    pd().systems[2].channel_flags[1] = data::channel_programmed | data::channel_network;
    pd().systems[2].data_rate = 30;
    data::change_system_kind(2, data::conventional);
    // Changing the kind keeps nothing of the old slot: the expected record is a default one with
    // only the new type set, so the flags and the data rate of 30 must be gone.
    data::SystemRecord expected;
    expected.system_type = data::conventional;
    EXPECT_EQ(pd().systems[2], expected);
    EXPECT_EQ(pd().groups[2], data::GroupRecord{});
    EXPECT_EQ(pd().systems[2].monitor_or_decode_time, 5);  // the editor lowers it to 1
}

// Committing slot n raises the count to n only when n is larger: slot 2 of 3 leaves 3, slot 4
// makes it 4.
TEST_F(Operations, CommitRaisesCountOnlyAboveLastInUse) {
    pd().common.system_count = 3;
    data::commit_system(2);
    EXPECT_EQ(pd().common.system_count, 3);
    data::commit_system(4);
    EXPECT_EQ(pd().common.system_count, 4);
    pd().common.system_count = 0;
    data::commit_system(1);
    EXPECT_EQ(pd().common.system_count, 1);
}

TEST_F(Operations, ClearDiffersFromStartUpDefaults) {
    for (int i = 1; i <= 10; ++i) mark(i);
    pd().common = {7, 0, 1, 9, 8, "123"};
    data::state().current_system = 6;
    data::state().serial_number = "1";
    data::state().message_id = "2";
    data::state().reading_password = "3";
    data::clear_all_values();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(pd().common, (data::CommonData{0, 1, 0, 0, 0, ""}));
    EXPECT_EQ(data::state().current_system, 1);
    EXPECT_TRUE(data::state().serial_number.empty());
    EXPECT_TRUE(data::state().message_id.empty());
    EXPECT_TRUE(data::state().reading_password.empty());
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(pd().systems[i], data::SystemRecord{});
        EXPECT_EQ(pd().groups[i], data::GroupRecord{});
    }

    // Start-up defaults keep the first value, 5, and end in 1, 2 and empty text, where clearing
    // gives zeros for those two numbers and for the first value too.
    data::CommonData c{5, 0, 1, 9, 8, "123"};
    data::set_startup_common_defaults(c);
    EXPECT_EQ(c, (data::CommonData{5, 1, 0, 1, 2, ""}));
}

// Which fields count as content depends on the system kind, so the same record can be blank for
// one kind and filled for another.
TEST_F(Operations, GroupBlankByKind) {
    data::GroupRecord g;
    EXPECT_TRUE(data::group_is_blank(g, data::conventional));
    EXPECT_TRUE(data::group_is_blank(g, data::motorola));
    EXPECT_TRUE(data::group_is_blank(g, data::ltr));
    g.fcc_channel() = 5;  // also rx1_id for LTR
    EXPECT_FALSE(data::group_is_blank(g, data::conventional));
    EXPECT_TRUE(data::group_is_blank(g, data::motorola));
    EXPECT_FALSE(data::group_is_blank(g, data::ltr));
    // Emptied between cases so that a single field decides each result.
    g = {};
    g.rx3_id() = 1;
    EXPECT_TRUE(data::group_is_blank(g, data::conventional));
    EXPECT_FALSE(data::group_is_blank(g, data::ltr));
    g = {};
    g.size_code = 3;
    EXPECT_FALSE(data::group_is_blank(g, data::motorola));
    EXPECT_TRUE(data::group_is_blank(g, data::conventional));
}

}  // namespace
