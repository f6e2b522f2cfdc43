// The TX time-out timer dialog: the smallest dialog on the engine.
#include "editors/tx_timeout.hpp"

#include "editor_fixture.hpp"

namespace editors_test {
namespace {

// Fields are numbered 1 for the timer switch, 2 for the inhibit switch and 3 for the time. A test
// that leaves the dialog by its own keys calls run() directly; one that checks the screen with the
// dialog still up wraps it in run_open.
class TxTimeout : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Puts window cell (1, 1) at screen cell (13, 4), so window cell (r, c) is screen cell (12
        // + r, 3 + c). The click test at the end does this sum by hand.
        window_at(13, 4);
    }
    void run() { editors::edit_tx_timeout(); }
};

TEST_F(TxTimeout, OpensWithCaptionsValuesAndFieldOneHighlighted) {
    run_open([&] { run(); });
    EXPECT_EQ(text(2, 31, 17), "TX TIME-OUT TIMER");
    EXPECT_EQ(text(4, 3, 17), "TX Time-out Timer");
    EXPECT_EQ(text(4, 23, 9), "[space] :");
    EXPECT_EQ(text(5, 3, 10), "TX Inhibit");
    EXPECT_EQ(text(4, 33, 9), " DISABLE ");
    EXPECT_EQ(text(5, 33, 9), " DISABLE ");
    EXPECT_EQ(text(4, 48, 25), std::string(25, ' ')) << "no time while the timer is off";
    EXPECT_TRUE(highlighted(4, 3));
    EXPECT_TRUE(highlighted(4, 34));
    EXPECT_FALSE(highlighted(5, 3));
    EXPECT_EQ(text(9, 16, 6), "< OK >");
}

TEST_F(TxTimeout, SpaceTurnsTheTimerOnAndShowsTheTime) {
    keys({k::space});
    run_open([&] { run(); });
    EXPECT_EQ(text(4, 33, 8), " ENABLE ");
    EXPECT_EQ(text(4, 48, 13), "Time  [+/-] :");
    EXPECT_EQ(text(4, 69, 4), "min.");
    // The time is stored in half minutes, and an untouched record holds 2, shown as 2 x 0.5 = 1.0.
    EXPECT_EQ(text(4, 62, 5), " 1.0 ");
}

TEST_F(TxTimeout, OffAndOnAgainKeepsTheTimeAndOkStoresAllThree) {
    // on, right to the time, "-" twice: 2 -> 1 -> 255 (wraps), left, off, on, down to
    // inhibit, Space, OK via Enter.
    keys({k::space, k::right, '-', '-', k::left, k::space, k::space, k::down, k::space, k::enter, k::enter});
    run();
    EXPECT_EQ(sys(1).tx_timeout_enabled, 1);
    // 255 rather than 2 shows that switching the timer off and on hides the time without resetting
    // it.
    EXPECT_EQ(sys(1).tx_timeout_time, 255);
    EXPECT_EQ(sys(1).tx_inhibit, 1);
}

TEST_F(TxTimeout, TheTimeShowsHalfMinutes) {
    struct Case {
        int16_t stored;
        const char* shown;
    };
    for (const Case c : {Case{1, " 0.5 "}, Case{2, " 1.0 "}, Case{255, " 127.5 "}}) {
        be = &ui::start_scripted();
        sys(1).tx_timeout_enabled = 1;
        sys(1).tx_timeout_time = c.stored;
        run_open([&] { run(); });
        EXPECT_EQ(text(4, 62, static_cast<int>(std::string(c.shown).size())), c.shown);
    }
}

TEST_F(TxTimeout, PlusOnTheLastTimeWrapsToHalfAMinute) {
    sys(1).tx_timeout_enabled = 1;
    sys(1).tx_timeout_time = 255;
    // Right reaches the time because the timer is on. From 255 "+" goes to 1, not 0, so the range
    // is a ring of 1 to 255.
    keys({k::right, '+'});
    run_open([&] { run(); });
    EXPECT_EQ(text(4, 62, 5), " 0.5 ");
    EXPECT_TRUE(highlighted(4, 63));
}

TEST_F(TxTimeout, CancelAndEscWriteNothing) {
    for (int leave : {k::esc, 0}) {
        be = &ui::start_scripted();
        const data::SystemRecord before = sys(1);
        // Turns on both switches, so a write on the way out would change the record.
        keys({k::space, k::down, k::space});
        if (leave == k::esc)
            keys({k::esc});
        else
            keys({k::tab, k::tab, k::enter});  // Cancel
        run();
        EXPECT_EQ(sys(1), before);
    }
}

TEST_F(TxTimeout, EnterUpAndDownMoveBetweenTheTwoSwitches) {
    sys(1).tx_timeout_enabled = 1;
    keys({k::right, k::enter});  // 3 -> 2
    run_open([&] { run(); });
    EXPECT_TRUE(highlighted(5, 3));
    EXPECT_FALSE(highlighted(4, 48));

    be = &ui::start_scripted();
    keys({k::right, k::up});  // from 3, Up goes to 2
    run_open([&] { run(); });
    EXPECT_TRUE(highlighted(5, 3));

    be = &ui::start_scripted();
    // The timer is on, yet Down from 2 returns to 1: the time is reached by Right and is no stop
    // of Down.
    keys({k::down, k::down});  // 1 -> 2 -> 1
    run_open([&] { run(); });
    EXPECT_TRUE(highlighted(4, 3));
}

TEST_F(TxTimeout, LeftAndRightMoveBetweenTheSwitchAndTheTime) {
    struct Case {
        int16_t enabled;
        std::vector<int> script;
        int row, col;  // the caption highlighted afterwards
    };
    const Case cases[] = {
        {1, {k::right}, 4, 48},
        {1, {k::right, k::left}, 4, 3},
        {0, {k::right}, 4, 3},           // no time while the timer is off
        {1, {k::down, k::right}, 5, 3},  // Right only from the timer switch
    };
    for (const Case& c : cases) {
        be = &ui::start_scripted();
        sys(1).tx_timeout_enabled = c.enabled;
        for (int key : c.script) keys({key});
        run_open([&] { run(); });
        EXPECT_TRUE(highlighted(c.row, c.col)) << c.enabled << " " << c.script.size();
        // Goes through the three captions and skips the expected one, so a highlight left behind
        // on the old field fails too.
        for (const auto& [r, col] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{4, 48}})
            if (r != c.row || col != c.col) {
                EXPECT_FALSE(highlighted(r, col)) << r << "," << col;
            }
    }
}

TEST_F(TxTimeout, TabFromTheLastButtonReturnsToFieldOneWithOkDefault) {
    // Tab jumps from the fields to the buttons, skipping the inhibit switch: OK, Cancel, the third
    // button, then back to field 1.
    keys({k::tab, k::tab, k::tab, k::tab});
    run_open([&] { run(); });
    EXPECT_TRUE(highlighted(4, 3));
    EXPECT_EQ(ui::button_state(1), ui::button_default);
    EXPECT_EQ(ui::button_state(3), ui::button_normal);
}

TEST_F(TxTimeout, AClickOnTheTimeFocusesItAndAClickOnOkPressesIt) {
    sys(1).tx_timeout_enabled = 1;
    be->feed_click(12 + 4, 3 + 62);  // the time's edit field
    keys({'+'});
    // OK begins at window column 16, so column 17 is inside it; the "+" took the time from its
    // initial 2 to 3.
    be->feed_click(12 + 9, 3 + 17);  // OK
    run();
    EXPECT_EQ(sys(1).tx_timeout_time, 3);
}

}  // namespace
}  // namespace editors_test
