/*
 * Checks the operations behind the screens: starting up, adding a system and clearing all values.
 * They take no arguments and work on one shared state, reached through state(), which holds the
 * programming data, the current system and the texts typed on the screens. Each test therefore
 * puts that state into a known or deliberately filled condition, runs one operation and reads the
 * state back.
 */
#include <gtest/gtest.h>

#include "data/operations.hpp"
#include "data/slots.hpp"
#include "screens_state/operations.hpp"
#include "screens_state/state.hpp"

namespace {

class ScreensOperations : public ::testing::Test {
protected:
    // The state outlives a single test, so it is reset before the defaults are filled in;
    // otherwise results would depend on the order of the tests.
    void SetUp() override {
        screens_state::reset_state();
        screens_state::initialise_data();
    }
    // Gives a reference to the live data, so changes made through it are seen by the operations.
    data::ProgrammingData& pd() { return screens_state::state().data; }

    void mark(int i) { data_test::mark(pd(), i); }
};

// The set-up has initialised once already, so values are changed first; without that the checks
// would pass even if the second call did nothing.
TEST_F(ScreensOperations, InitialiseGivesTenDefaultMotorolaSlots) {
    screens_state::state().current_system = 4;
    screens_state::state().serial_number = "123456";
    screens_state::state().message_id = "HELLO";
    screens_state::state().reading_password = "SECRET";
    mark(7);
    screens_state::initialise_data();
    EXPECT_EQ(screens_state::state().current_system, 1);
    EXPECT_EQ(pd().common.system_count, 0);
    EXPECT_TRUE(screens_state::state().serial_number.empty());
    EXPECT_TRUE(screens_state::state().message_id.empty());
    EXPECT_TRUE(screens_state::state().reading_password.empty());
    data_test::expect_default_slots(pd());
}

TEST_F(ScreensOperations, AddSystem) {
    struct Case {
        int count_before;
        bool added;
        int count_after;
        int current_after;
    };
    // With none in use the system being edited counts as the first.
    const Case cases[] = {{0, true, 2, 2}, {1, true, 2, 2}, {9, true, 10, 10}, {10, false, 10, 3}};
    for (const auto& c : cases) {
        // Needed for each case, as the last one left its added system behind.
        screens_state::reset_state();
        screens_state::initialise_data();
        screens_state::state().current_system = 3;
        pd().common.system_count = static_cast<int16_t>(c.count_before);
        // A copy, not a reference, so a refused call can be shown to have changed nothing.
        const auto before = pd();
        EXPECT_EQ(screens_state::add_system(), c.added) << c.count_before;
        EXPECT_EQ(pd().common.system_count, c.count_after) << c.count_before;
        // A new system becomes the current one, so 9 gives 10; when refused at 10 the current
        // system stays at 3.
        EXPECT_EQ(screens_state::state().current_system, c.current_after) << c.count_before;
        if (!c.added) {
            EXPECT_EQ(pd(), before);
        }
    }
    EXPECT_EQ(screens_state::add_system_refusal_text,
              "Cannot add any system|Only 10 systems is allowed in KT730R");
}

TEST_F(ScreensOperations, ClearDiffersFromStartUpDefaults) {
    for (int i = 1; i <= 10; ++i) mark(i);
    // Each field differs from its cleared value, so one that was skipped would be noticed.
    pd().common = {7, 0, 1, 9, 8, "123"};
    screens_state::state().current_system = 6;
    screens_state::state().serial_number = "1";
    screens_state::state().message_id = "2";
    screens_state::state().reading_password = "3";
    screens_state::state().data_file_in_use = "FLEET7.DAT";
    screens_state::clear_all_values();
    EXPECT_EQ(pd().common, (data::CommonData{0, 1, 0, 0, 0, ""}));
    EXPECT_EQ(screens_state::state().current_system, 1);
    EXPECT_TRUE(screens_state::state().serial_number.empty());
    EXPECT_TRUE(screens_state::state().message_id.empty());
    EXPECT_TRUE(screens_state::state().reading_password.empty());
    // Slots are numbered from 1 to 10.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(pd().systems[i], data::SystemRecord{});
        EXPECT_EQ(pd().groups[i], data::GroupRecord{});
    }
    EXPECT_TRUE(screens_state::state().data_file_in_use.empty());

    // Clear is not the start-up: fields 3..5 differ.
    data::CommonData c = pd().common;
    // Starts from the cleared values, so any difference comes from the start-up defaults alone.
    data::set_startup_common_defaults(c);
    EXPECT_NE(c, pd().common);
}

}  // namespace
