// The control and repeater channel lists, with F4 through the FCC code check.
#include "editors/channel_lists.hpp"

#include "editor_fixture.hpp"

namespace editors_test {
namespace {

// Tests queue their keys and clicks first and open the list afterwards, which then works through
// them. Window positions are 1-based, so a click needs the window's origin less one added to its
// place in the window.
class ChannelLists : public EditorTest {
protected:
    // Replaces only the scripted interface. The system record keeps its values, so loops that
    // store something must set it again for each case.
    void restart() { be = &ui::start_scripted(); }
    void control() { editors::edit_control_channels(screens_state::current_system_record().border_offset); }
    void repeater() { editors::edit_repeater_channels(screens_state::current_system_record().border_offset); }
    // Three backspaces empty a full field, since codes are shown with three digits.
    void clear_field() { keys({k::backspace, k::backspace, k::backspace}); }
};

TEST_F(ChannelLists, ControlListOpensWithCaptionsCodesAndHint) {
    // The index is the channel number itself: entry 1 shows beside CH 01 and entry 6 beside CH 06,
    // at the top of the second column.
    sys(1).channel_code[1] = 7;
    sys(1).channel_code[6] = 604;
    window_at(7, 30);
    run_open([&] { control(); });
    EXPECT_EQ(text(2, 2, 38), "Please enter the Control FCC code for:");
    EXPECT_EQ(text(5, 3, 25), "CH 02 :           CH 07 :");
    EXPECT_EQ(text(8, 3, 25), "CH 05 :           CH 10 :");
    EXPECT_EQ(text(4, 11, 3), "007");
    EXPECT_EQ(text(4, 29, 3), "604");
    // Channel 2 has no code, and a code of 0 shows as blanks, not as 000.
    EXPECT_EQ(text(5, 11, 3), "   ");
    EXPECT_EQ(text(11, 5, 25), "[F4] : Check the FCC code");
    EXPECT_EQ(cell(11, 6).fg, ui::bright_white) << "monochrome key colours";
    EXPECT_EQ(text(14, 5, 6), "< OK >");
    EXPECT_TRUE(highlighted(4, 3));
}

TEST_F(ChannelLists, ControlTabRunsAlongTheRows) {
    // n Tabs from field 1, then the caption that is highlighted (0: OK has the focus)
    struct Case {
        int tabs, row, col;
    };
    // Tab goes across before it goes down: CH 01, CH 06, CH 02, CH 07 and so on. Nine Tabs reach
    // CH 10 and the tenth reaches OK. Ten fields and three buttons make 13 stops, so 13 Tabs come
    // back to CH 01.
    const Case cases[] = {{1, 4, 21}, {2, 5, 3}, {3, 5, 21}, {9, 8, 21}, {10, 0, 0}, {13, 4, 3}};
    for (const Case& c : cases) {
        restart();
        window_at(7, 30);
        for (int i = 0; i < c.tabs; ++i) keys({k::tab});
        run_open([&] { control(); });
        if (c.row == 0) {
            EXPECT_EQ(ui::button_state(1), ui::button_default);
            EXPECT_FALSE(highlighted(8, 21));
        } else {
            EXPECT_TRUE(highlighted(c.row, c.col)) << c.tabs;
        }
        if (c.tabs == 13) {
            // After the full round the last button must have given up the focus as well.
            EXPECT_EQ(ui::button_state(3), ui::button_normal);
        }
    }
}

TEST_F(ChannelLists, UpAndDownWrapOverTheTenFields) {
    window_at(7, 30);
    // Up from CH 01 wraps to CH 10. Up and Down follow the channel numbers, unlike Tab, so ten
    // Downs end where they began.
    keys({k::up});
    run_open([&] { control(); });
    EXPECT_TRUE(highlighted(8, 21));
    restart();
    for (int i = 0; i < 10; ++i) keys({k::down});
    run_open([&] { control(); });
    EXPECT_TRUE(highlighted(4, 3));
}

struct CodeCase {
    const char* typed;
    bool accepted;
    int stored;
};
// Shared by both lists. Refused codes stand beside accepted neighbours, such as 603 between 602
// and 604, or 831 after 830. An empty field is valid and stores 0.
const CodeCase code_cases[] = {
    {"603", false, 0}, {"641", false, 0}, {"831", false, 0}, {"602", true, 602}, {"604", true, 604},
    {"639", true, 639}, {"640", true, 640}, {"830", true, 830}, {"7", true, 7}, {"", true, 0},
};

TEST_F(ChannelLists, ControlCodesInAndOutOfRange) {
    for (const CodeCase& c : code_cases) {
        restart();
        // Set again for each case, because an accepted code overwrites it and the refused cases
        // expect to find 5 unchanged.
        sys(1).channel_code[1] = 5;
        window_at(7, 30);
        clear_field();
        type(c.typed);
        if (c.accepted) {
            // The window starts at row 7, column 30, so row 14, column 6 inside it is screen row
            // 20, column 35, within the OK button.
            be->feed_click(6 + 14, 29 + 6);  // OK
            control();
            EXPECT_EQ(sys(1).channel_code[1], c.stored) << c.typed;
        } else {
            // Enter makes the field check its code. The message is still open when the screen is
            // read, so this case uses run_open.
            keys({k::enter});
            run_open([&] { control(); });
            EXPECT_TRUE(on_screen("Control ID range: 1-602,604-830")) << c.typed;
            EXPECT_EQ(be->beep_count(), 1);
            EXPECT_EQ(sys(1).channel_code[1], 5);
        }
    }
}

TEST_F(ChannelLists, OkRefusesWhileTheFocusedFieldHoldsABadCode) {
    sys(1).channel_code[1] = 5;
    clear_field();
    type("603");
    be->feed_click(6 + 14, 29 + 6);  // OK: refused
    // Both keys are queued because the refused click leaves the message open, and then the list
    // behind it.
    keys({k::enter, k::esc});        // the message's OK, then Esc
    control();
    EXPECT_EQ(sys(1).channel_code[1], 5);
}

TEST_F(ChannelLists, RepeaterListOpensWithCaptionsMarksAndHints) {
    sys(1).system_type = data::ltr;
    // Twenty channels stand in four columns of five. The code starts 7 columns after its caption
    // and the network mark 10 after it, so CH 01 at column 3 has them at 10 and 13.
    sys(1).channel_code[1] = 44;
    sys(1).channel_flags[1] = data::channel_programmed | data::channel_network;
    sys(1).channel_code[20] = 830;
    sys(1).channel_flags[20] = data::channel_programmed | data::channel_from_radio;
    window_at(6, 8);
    run_open([&] { repeater(); });
    EXPECT_EQ(text(2, 16, 39), "Please enter the Repeater FCC code for:");
    EXPECT_EQ(text(4, 3, 6), "CH 01:");
    EXPECT_EQ(text(4, 54, 6), "CH 16:");
    EXPECT_EQ(text(8, 54, 6), "CH 20:");
    EXPECT_EQ(text(4, 10, 3), "044");
    EXPECT_EQ(text(4, 13, 3), "(N)");
    EXPECT_EQ(text(8, 61, 3), "830");
    EXPECT_EQ(text(8, 64, 5), "     ") << "programmed from a radio, no Network bit";
    EXPECT_EQ(text(11, 13, 28), "[F4]    : Check the FCC code");
    EXPECT_EQ(text(12, 13, 34), "[F7]    : Network Enabled/Disabled");
    EXPECT_EQ(text(17, 16, 6), "< OK >");
    EXPECT_EQ(text(17, 50, 12), "< F1: Help >");
}

TEST_F(ChannelLists, RepeaterTabOrder) {
    struct Case {
        int tabs, row, col;  // caption of the focused channel; row 0: OK
    };
    // 1 -> 6 -> 11 -> 16 -> 2 ... 15 -> 20 -> OK
    const Case cases[] = {{1, 4, 20}, {3, 4, 54}, {4, 5, 3}, {19, 8, 54}, {20, 0, 0}};
    // Nineteen Tabs pass through the other channels to CH 20, and one more leaves the fields for
    // OK.
    for (const Case& c : cases) {
        restart();
        window_at(6, 8);
        for (int i = 0; i < c.tabs; ++i) keys({k::tab});
        run_open([&] { repeater(); });
        if (c.row == 0) {
            EXPECT_EQ(ui::button_state(1), ui::button_default);
        } else {
            EXPECT_TRUE(highlighted(c.row, c.col)) << c.tabs;
        }
    }
}

TEST_F(ChannelLists, F7FlipsTheNetworkMarkOfAProgrammedChannel) {
    sys(1).channel_code[1] = 44;
    sys(1).channel_flags[1] = data::channel_programmed;
    window_at(6, 8);
    keys({k::f7});
    run_open([&] { repeater(); });
    EXPECT_EQ(text(4, 13, 3), "(N)");

    // The run before ended without OK, so channel 1 is still stored without the network flag and
    // two presses must bring it back to no mark.
    restart();
    keys({k::f7, k::f7});
    run_open([&] { repeater(); });
    EXPECT_EQ(text(4, 13, 3), "   ");

    restart();
    keys({k::down, k::f7});  // channel 2 is empty
    run_open([&] { repeater(); });
    EXPECT_EQ(text(5, 13, 3), "   ");

    restart();
    // The mark lives in the open list until OK; this run reads the record itself, not the screen.
    keys({k::f7, k::esc});
    repeater();
    EXPECT_EQ(sys(1).channel_flags[1], data::channel_programmed) << "Esc drops the mark";
}

TEST_F(ChannelLists, OkStoresCodesAndFlagsAndClearsTheFlagsOfEmptiedChannels) {
    sys(1).channel_code[2] = 50;
    sys(1).channel_flags[2] = data::channel_programmed | data::channel_network;
    // The typed 9 already counts as a programmed channel before it is stored, so F7 can mark it at
    // once. Down then moves to channel 2, whose code is cleared.
    type("9");
    keys({k::f7, k::down});
    clear_field();
    be->feed_click(5 + 17, 7 + 17);  // OK
    repeater();
    EXPECT_EQ(sys(1).channel_code[1], 9);
    EXPECT_EQ(sys(1).channel_flags[1], data::channel_programmed | data::channel_network);
    // Emptying the code must take both flags with it, or the channel would stay marked as
    // programmed with no code.
    EXPECT_EQ(sys(1).channel_code[2], 0);
    EXPECT_EQ(sys(1).channel_flags[2], 0);
}

TEST_F(ChannelLists, RepeaterCodesInAndOutOfRange) {
    for (const CodeCase& c : code_cases) {
        restart();
        // The whole record is reset because accepted cases store flags too. Channel 1 then starts
        // empty, so the code is typed without clearing the field.
        sys(1) = data::SystemRecord{};
        type(c.typed);
        if (c.accepted) {
            be->feed_click(5 + 17, 7 + 17);  // OK
            repeater();
            EXPECT_EQ(sys(1).channel_code[1], c.stored) << c.typed;
            // A stored code sets the programmed flag alone; the empty case stores 0 and leaves no
            // flags.
            EXPECT_EQ(sys(1).channel_flags[1], c.stored ? data::channel_programmed : 0);
        } else {
            keys({k::enter});
            run_open([&] { repeater(); });
            EXPECT_TRUE(on_screen("Invalid Repeater ID,")) << c.typed;
            EXPECT_TRUE(on_screen("Repeater ID range: 1-602,604-830"));
        }
    }
}

TEST_F(ChannelLists, F4HandsACheckedCodeToTheFocusedField) {
    // F4, then in the check: Home, 806.0125, Check (Enter), Exit (Esc).
    keys({k::f4, k::home});
    // The decimal point is not typed: these seven digits stand for 806.0125, which has FCC code 1.
    type("8060125");
    keys({k::enter, k::esc});
    window_at(7, 30);
    run_open([&] { control(); });
    EXPECT_EQ(text(4, 11, 3), "001");
    EXPECT_TRUE(highlighted(4, 3));

    // The first run only shows the code in the field. This one confirms with OK to see that it
    // reaches the record.
    restart();
    keys({k::f4, k::home});
    type("8060125");
    keys({k::enter, k::esc});
    be->feed_click(6 + 14, 29 + 6);  // OK
    control();
    EXPECT_EQ(sys(1).channel_code[1], 1);
}

TEST_F(ChannelLists, F4WithABorderOffsetFrequencyHandsNothingBack) {
    sys(1).channel_code[3] = 40;
    // Two Downs put the focus on channel 3, whose row is 6, so its 040 would be replaced if the
    // check handed a code back.
    keys({k::down, k::down, k::f4, k::home});
    type("8660500");
    keys({k::enter, k::enter, k::esc});  // check, the warning's OK, exit
    window_at(7, 30);
    run_open([&] { control(); });
    EXPECT_EQ(text(6, 11, 3), "040");
    // The one beep comes with the warning.
    EXPECT_EQ(be->beep_count(), 1);
}

}  // namespace
}  // namespace editors_test
