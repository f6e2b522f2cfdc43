/*
 * Runs the data check over a table of small data sets and compares the fault it finds, the system
 * number reported with it and the message made from both. Each row's setup writes into the run's
 * one shared data, which the fixture resets before each case, so a row spells out only what
 * differs from the reset state. Besides the plain faults, rows pin the order of the search and how
 * far it reaches.
 */
#include <gtest/gtest.h>

#include <functional>

#include "check/data_check.hpp"
#include "check/data_check_fixture.hpp"

namespace {

using check::Fault;
using check_test::pd;
using check_test::good_motorola;
using check_test::good_ltr;
using check_test::good_conventional;

struct CheckCase {
    const char* name;
    // Runs inside the test body, after the reset; building the table touches no shared data.
    std::function<void()> setup;
    Fault fault;
    // Number of the faulty system, counted from 1; 0 goes with Fault::none.
    int system;
    const char* message;
};

class DataCheckTable : public ::testing::TestWithParam<CheckCase> {
protected:
    // Without the reset, systems filled by an earlier case would stay in the shared data and could
    // hide a blank one.
    void SetUp() override { screens_state::reset_state(); }
};

TEST_P(DataCheckTable, FindsTheFirstFault) {
    const CheckCase& c = GetParam();
    c.setup();
    const auto finding = check::find_data_fault(pd());
    EXPECT_EQ(finding.fault, c.fault);
    EXPECT_EQ(finding.system, c.system);
    // The text is made from the finding alone, so Fault::none has to give an empty string.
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
         // good_motorola puts its only code in slot 3. With that cleared and 300 in slots 11 to
         // 20, the system still counts as blank: for this kind, codes above slot 10 do not help.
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
         // Two faults at once: group 2 is blank and system 5 has no repeater. System 5 is
         // expected, so the channels of all counted systems are checked before the first group;
         // one pass, system by system, would stop at 2.
         pd().common.system_count = 5;
         for (int s = 1; s <= 5; ++s) good_ltr(s);
         pd().groups[2].rx3_id() = 0;
         pd().systems[5].channel_code[20] = 0;
     },
     Fault::blank_ltr, 5, "Blank system is not allowed|Please enter Repeater channel"},
    {"LtrGroupWithHomeAndTxButNoRxIds",
     [] {
         // Home channel 4 and transmit ID 9 are set, yet the group is blank, because for LTR those
         // two do not stand in for a receive ID.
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
         // Only the last counted system is at fault, so a loop that stopped one short of
         // system_count would find nothing.
         pd().common.system_count = 10;
         for (int s = 1; s <= 10; ++s) good_conventional(s);
         pd().groups[10].fcc_channel() = 0;
     },
     Fault::blank_group, 10, "System 10 cannot contain blank group"},
    {"SystemsAboveCountAreNeverLookedAt",
     [] { pd().common.system_count = 2; good_ltr(1); good_motorola(2); /* slots 3..10: blank Motorola */ },
     Fault::none, 0, ""},
    // A kind other than 0 and 1, possible only from a file, is opened and written as LTR.
    {"DamagedKindIsCheckedAsLtr",
     [] { pd().common.system_count = 1; good_ltr(1); pd().systems[1].system_type = 7; pd().systems[1].channel_code[20] = 0; },
     Fault::blank_ltr, 1, "Blank system is not allowed|Please enter Repeater channel"},
    // A negative code, possible only from a file, goes to the radio as an empty channel.
    {"NegativeChannelCodesAreNotProgrammed",
     [] { pd().common.system_count = 1; good_motorola(1); pd().systems[1].channel_code[3] = -5; },
     Fault::blank_motorola, 1, "Blank system is not allowed|Please enter CTRL channel"},
};

// The row name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, DataCheckTable, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
