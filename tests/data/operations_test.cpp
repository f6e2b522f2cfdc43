/*
 * Checks the operations that reset, delete, convert and commit system slots, and the test for a
 * blank group. Each test starts from slots that were all reset, and marks some with contents
 * derived from their slot number, so that a moved or stale record can be told from the right one.
 * A system and its group share one index, counted from 1, and deleting must move both together and
 * keep the system count in step.
 */
#include <gtest/gtest.h>

#include "data/operations.hpp"
#include "data/slots.hpp"

namespace {

class Operations : public ::testing::Test {
protected:
    // Index 0 is skipped because slots count from 1. The system count is not set here, so a test
    // that needs a certain count sets it itself.
    void SetUp() override {
        for (int i = 1; i <= data::max_systems; ++i) data::reset_system(data_, i);
    }
    data::ProgrammingData& pd() { return data_; }

    void mark(int i) { data_test::mark(pd(), i); }

    data::ProgrammingData data_;
};

// Slot 7 is marked first so that the reset has something to undo.
TEST_F(Operations, ResetGivesADefaultMotorolaSlot) {
    mark(7);
    data::reset_system(pd(), 7);
    data::reset_system(pd(), 0);  // outside 1..10: nothing
    data::reset_system(pd(), 11);
    data_test::expect_default_slots(pd());
}

// The first value, 5, must survive while the other five are overwritten.
TEST_F(Operations, StartUpCommonDefaults) {
    data::CommonData c{5, 0, 1, 9, 8, "123"};
    data::set_startup_common_defaults(c);
    EXPECT_EQ(c, (data::CommonData{5, 1, 0, 1, 2, ""}));
}

TEST_F(Operations, DeleteThirdOfFiveMovesTheRestDown) {
    for (int i = 1; i <= 10; ++i) mark(i);
    pd().common.system_count = 5;
    // These are copies, taken before the delete overwrites the slots. The shift runs through slot
    // 10, beyond the count of 5, and leaves a default record there; slot 2 lies below the deleted
    // one and keeps its area, 100 + 2.
    const auto s4 = pd().systems[4], s5 = pd().systems[5], s10 = pd().systems[10];
    const auto g4 = pd().groups[4], g5 = pd().groups[5], g10 = pd().groups[10];
    data::delete_system(pd(), 3);
    EXPECT_EQ(pd().common.system_count, 4);
    EXPECT_EQ(pd().systems[3], s4);
    EXPECT_EQ(pd().groups[3], g4);
    EXPECT_EQ(pd().systems[4], s5);
    EXPECT_EQ(pd().groups[4], g5);
    EXPECT_EQ(pd().systems[9], s10);
    EXPECT_EQ(pd().groups[9], g10);
    EXPECT_EQ(pd().systems[10], data::SystemRecord{});
    EXPECT_EQ(pd().groups[10], data::GroupRecord{});
    EXPECT_EQ(pd().systems[2].area, 102);
}

TEST_F(Operations, DeleteWithNoSystemsKeepsCountAtZero) {
    data::delete_system(pd(), 1);
    EXPECT_EQ(pd().common.system_count, 0);
}

TEST_F(Operations, ChangeKindLtrToConventionalResetsEverything) {
    mark(2);
    // Values off their defaults, so anything carried over to the new kind breaks the comparison
    // with a fresh record.
    pd().systems[2].channel_flags[1] = data::channel_programmed | data::channel_network;
    pd().systems[2].data_rate = 30;
    data::change_system_kind(pd(), 2, data::conventional);
    data::SystemRecord expected;
    expected.system_type = data::conventional;
    EXPECT_EQ(pd().systems[2], expected);
    EXPECT_EQ(pd().groups[2], data::GroupRecord{});
    EXPECT_EQ(pd().systems[2].monitor_or_decode_time, 5);  // the editor lowers it to 1
}

TEST_F(Operations, CommitRaisesCountOnlyAboveLastInUse) {
    pd().common.system_count = 3;
    // Slot 2 lies within the count of 3, so the count stays; slot 4 lies above it and becomes the
    // new count.
    data::commit_system(pd(), 2);
    EXPECT_EQ(pd().common.system_count, 3);
    data::commit_system(pd(), 4);
    EXPECT_EQ(pd().common.system_count, 4);
    pd().common.system_count = 0;
    data::commit_system(pd(), 1);
    EXPECT_EQ(pd().common.system_count, 1);
}

TEST_F(Operations, GroupBlankByKind) {
    data::GroupRecord g;
    EXPECT_TRUE(data::group_is_blank(g, data::conventional));
    EXPECT_TRUE(data::group_is_blank(g, data::motorola));
    EXPECT_TRUE(data::group_is_blank(g, data::ltr));
    g.fcc_channel() = 5;  // also rx1_id for LTR
    EXPECT_FALSE(data::group_is_blank(g, data::conventional));
    EXPECT_TRUE(data::group_is_blank(g, data::motorola));
    EXPECT_FALSE(data::group_is_blank(g, data::ltr));
    g = {};
    g.rx3_id() = 1;
    EXPECT_TRUE(data::group_is_blank(g, data::conventional));
    EXPECT_FALSE(data::group_is_blank(g, data::ltr));
    g = {};
    // The size code counts for a Motorola group but not for a conventional one.
    g.size_code = 3;
    EXPECT_FALSE(data::group_is_blank(g, data::motorola));
    EXPECT_TRUE(data::group_is_blank(g, data::conventional));
}

}  // namespace
