#include <gtest/gtest.h>

#include <functional>

#include "check/data_check.hpp"
#include "data/state.hpp"
#include "ui/toolkit.hpp"

namespace {

using check::Fault;
data::ProgrammingData& pd() { return data::state().data; }

// A system of each kind that passes both checks.
void good_motorola(int s) {
    pd().systems[s].system_type = data::motorola;
    pd().systems[s].channel_code[3] = 100;
    pd().groups[s].size_code = 2;
}
void good_ltr(int s) {
    pd().systems[s].system_type = data::ltr;
    pd().systems[s].channel_code[20] = 200;
    pd().groups[s].rx3_id() = 7;
}
void good_conventional(int s) {
    pd().systems[s].system_type = data::conventional;
    pd().groups[s].fcc_channel() = 42;
}

struct CheckCase {
    const char* name;
    std::function<void()> setup;
    Fault fault;
    int system;
    const char* message;
};

class DataCheckTable : public ::testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override { data::reset_state(); }
};

TEST_P(DataCheckTable, FindsTheFirstFault) {
    const CheckCase& c = GetParam();
    c.setup();
    const auto finding = check::find_data_fault();
    EXPECT_EQ(finding.fault, c.fault);
    EXPECT_EQ(finding.system, c.system);
    EXPECT_EQ(check::fault_message(finding), c.message);
}

const CheckCase check_cases[] = {
    {"AllKindsPass",
     [] { pd().common.system_count = 3; good_motorola(1); good_ltr(2); good_conventional(3); },
     Fault::none, 0, ""},
    {"MotorolaWithoutControlChannels",
     [] { pd().common.system_count = 1; pd().groups[1].size_code = 3; },
     Fault::blank_motorola, 1, "Blank system is not allowed|Please enter CTRL channel"},
    {"MotorolaChannelsOnlyAboveTen",
     [] {
         pd().common.system_count = 1;
         good_motorola(1);
         pd().systems[1].channel_code[3] = 0;
         for (int k = 11; k <= 20; ++k) pd().systems[1].channel_code[k] = 300;
     },
     Fault::blank_motorola, 1, "Blank system is not allowed|Please enter CTRL channel"},
    {"LtrWithoutRepeaters",
     [] { pd().common.system_count = 2; good_conventional(1); good_ltr(2); pd().systems[2].channel_code[20] = 0; },
     Fault::blank_ltr, 2, "Blank system is not allowed|Please enter Repeater channel"},
    {"BlankSystemFiveBeforeBlankGroupTwo",
     [] {
         pd().common.system_count = 5;
         for (int s = 1; s <= 5; ++s) good_ltr(s);
         pd().groups[2].rx3_id() = 0;
         pd().systems[5].channel_code[20] = 0;
     },
     Fault::blank_ltr, 5, "Blank system is not allowed|Please enter Repeater channel"},
    {"LtrGroupWithHomeAndTxButNoRxIds",
     [] {
         pd().common.system_count = 3;
         good_motorola(1); good_motorola(2); good_ltr(3);
         pd().groups[3].rx3_id() = 0;
         pd().groups[3].home_channel() = 4;
         pd().groups[3].tx_id() = 9;
     },
     Fault::blank_group, 3, "System 3 cannot contain blank group"},
    {"MotorolaGroupWithoutSizeCode",
     [] { pd().common.system_count = 1; good_motorola(1); pd().groups[1].size_code = 0; },
     Fault::blank_group, 1, "System 1 cannot contain blank group"},
    {"ConventionalWithoutChannel",
     [] { pd().common.system_count = 2; good_conventional(1); pd().systems[2].system_type = data::conventional; },
     Fault::blank_group, 2, "System 2 cannot contain blank group"},
    {"BlankGroupInSystemTen",
     [] {
         pd().common.system_count = 10;
         for (int s = 1; s <= 10; ++s) good_conventional(s);
         pd().groups[10].fcc_channel() = 0;
     },
     Fault::blank_group, 10, "System 10 cannot contain blank group"},
    {"SystemsAboveCountAreNeverLookedAt",
     [] { pd().common.system_count = 2; good_ltr(1); good_motorola(2); /* slots 3..10: blank Motorola */ },
     Fault::none, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataCheckTable, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class DataCheckScreen : public ::testing::Test {
protected:
    void SetUp() override {
        data::reset_state();
        check::check_failed = 0;
        backend = &ui::start_scripted();
    }
    void TearDown() override { ui::stop(); }
    ui::ScriptedBackend* backend = nullptr;
};

TEST_F(DataCheckScreen, FaultShowsItsMessageAndPointsAtTheSystem) {
    pd().common.system_count = 4;
    good_conventional(1); good_conventional(2); good_motorola(3); good_ltr(4);
    pd().systems[4].channel_code[20] = 0;
    // No key queued: the message box waits, and the screen can be read while it does.
    EXPECT_THROW(check::check_data(), ui::ScriptExhausted);
    EXPECT_EQ(backend->beep_count(), 1);
    bool seen_blank = false, seen_repeater = false;
    for (int r = 12; r <= 16; ++r) {
        const std::string row = backend->row_text(r, 24, 33);
        seen_blank |= row.find("Blank system is not allowed") != std::string::npos;
        seen_repeater |= row.find("Please enter Repeater channel") != std::string::npos;
    }
    EXPECT_TRUE(seen_blank);
    EXPECT_TRUE(seen_repeater);
    // The status window stays behind the box (its last line is under the box's frame).
    EXPECT_NE(backend->row_text(7, 27, 27).find("...Checking data..."), std::string::npos);
}

TEST_F(DataCheckScreen, OkClosesEverythingAndSetsTheFlag) {
    pd().common.system_count = 2;
    good_conventional(1); good_conventional(2);
    pd().groups[2].fcc_channel() = 0;
    backend->feed_key(ui::key::enter);
    EXPECT_TRUE(check::check_data());
    EXPECT_EQ(check::check_failed, 1);
    EXPECT_EQ(data::state().current_system, 2);
    ui::flush();
    for (int r = 5; r <= 17; ++r) EXPECT_EQ(backend->row_text(r).find_first_not_of(' '), std::string::npos) << r;
}

TEST_F(DataCheckScreen, CleanDataPassesWithoutMessage) {
    pd().common.system_count = 1;
    good_motorola(1);
    data::state().current_system = 1;
    EXPECT_FALSE(check::check_data());
    EXPECT_EQ(check::check_failed, 0);
    EXPECT_EQ(backend->beep_count(), 0);
    EXPECT_EQ(backend->pending(), 0u);
}

}  // namespace
