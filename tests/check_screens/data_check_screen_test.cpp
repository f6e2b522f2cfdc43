/*
 * Runs the data check screen against a scripted backend. Each test fills the shared programming
 * data, calls check_data, then reads back the beeps, the screen rows and the current system. SetUp
 * resets the screens' state and starts the backend before a test touches either, and TearDown
 * stops it. Keys have to be queued before the call, since the message box waits for one inside it.
 */
#include <gtest/gtest.h>

#include "check/data_check_fixture.hpp"
#include "check_screens/data_check_screen.hpp"
#include "ui/toolkit.hpp"

namespace {

using check_test::pd;
using check_test::good_motorola;
using check_test::good_ltr;
using check_test::good_conventional;

class DataCheckScreen : public ::testing::Test {
protected:
    void SetUp() override {
        screens_state::reset_state();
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
    EXPECT_THROW(check_screens::check_data(), ui::ScriptExhausted);
    EXPECT_EQ(backend->beep_count(), 1);
    bool seen_blank = false, seen_repeater = false;
    // The second number is a width: the 29 characters of the Repeater message could not fit in
    // columns 24 to 33.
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

TEST_F(DataCheckScreen, OkClosesEverythingAndPointsAtTheSystem) {
    pd().common.system_count = 2;
    good_conventional(1); good_conventional(2);
    pd().groups[2].fcc_channel() = 0;
    backend->feed_key(ui::key::enter);
    EXPECT_TRUE(check_screens::check_data());
    EXPECT_EQ(screens_state::state().current_system, 2);
    ui::flush();
    // Covers the rows of both the status window and the box, so one left open shows up as text.
    for (int r = 5; r <= 17; ++r) EXPECT_EQ(backend->row_text(r).find_first_not_of(' '), std::string::npos) << r;
}

TEST_F(DataCheckScreen, CleanDataPassesWithoutMessage) {
    pd().common.system_count = 1;
    good_motorola(1);
    screens_state::state().current_system = 1;
    EXPECT_FALSE(check_screens::check_data());
    EXPECT_EQ(backend->beep_count(), 0);
    // No key was queued either, so a message box would have thrown ScriptExhausted.
    EXPECT_EQ(backend->pending(), 0u);
}

}  // namespace
