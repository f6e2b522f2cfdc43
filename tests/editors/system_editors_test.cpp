// The system editing loop and the three system editors.
#include "editors/system_editors.hpp"

#include "editor_fixture.hpp"

namespace editors_test {
namespace {

// A text expected at a place in the editor's box. Rows and columns count from the box as set by
// window_at(): row 0 is the frame line that carries the title, and row 2 holds the first field.
struct Place {
    int row, col;
    const char* text;
};

class SystemEditors : public EditorTest {
protected:
    void run() { editors::edit_systems(); }
    // Swaps in a fresh backend with an empty script and no beeps. The data in the state stays as
    // the last run left it, so a case that needs a known system must set it up again.
    void restart() { be = &ui::start_scripted(); }
    // A Motorola system that passes the store check.
    void motorola(int i, int16_t channel = 5) {
        // A default record is already of the Motorola kind but has no control channel, and the
        // store check refuses it; one non-zero channel code is enough to pass.
        sys(i) = data::SystemRecord{};
        sys(i).channel_code[1] = channel;
    }
    // An LTR system that passes the store check: channel 1 is programmed without the network flag,
    // and the group's home channel names that same channel 1.
    void ltr(int i) {
        sys(i) = data::SystemRecord{};
        sys(i).system_type = data::ltr;
        sys(i).channel_code[1] = 7;
        sys(i).channel_flags[1] = data::channel_programmed;
        group(i).home_channel() = 1;
        group(i).rx1_id() = 1;
    }
    void expect_places(const std::vector<Place>& places) {
        for (const Place& p : places)
            EXPECT_EQ(text(p.row, p.col, static_cast<int>(std::string(p.text).size())), p.text)
                << p.row << "," << p.col;
    }
    void backspaces(int n) {
        for (int i = 0; i < n; ++i) be->feed_key(k::backspace);
    }
};

TEST_F(SystemEditors, MotorolaEditorOpensWithEveryCaptionAndValue) {
    window_at(4, 2);
    run_open([&] { run(); });
    // Selector values start at column 48 with a blank, while "EDIT" and the ID start at column 49.
    // The highlight checks therefore look at column 49, a cell that both sorts fill.
    expect_places({
        {0, 23, " System 1 : Trunking MOTOROLA "},
        {2, 8, "System Type"},           {2, 40, "[+/-] :"},   {2, 48, " MOTOROLA TRUNK."},
        {3, 8, "System ID"},             {3, 33, "[HEX number] :"}, {3, 49, "0000"},
        {4, 8, "Control Channels"},      {4, 49, "EDIT"},
        {5, 8, "Connect Tone"},          {5, 40, "[+/-] :"},   {5, 48, " 105.88 "},
        {6, 8, "Border Offset"},         {6, 38, "[space] :"}, {6, 48, " DISABLE "},
        {7, 8, "TX Time-out Timer"},     {7, 49, "EDIT"},
        {8, 8, "End Of TX Tone"},        {8, 48, " DISABLE "},
        {9, 8, "Talk Permit"},           {9, 48, " DISABLE "},
        {10, 8, "Busy LockOut"},         {10, 48, " DISABLE "},
        {11, 8, "5 Channel Restriction"}, {11, 48, " DISABLE "},
        {12, 8, "Quick Access"},         {12, 38, "[space] :"}, {12, 48, " DISABLE "},
        {13, 8, "Group Information"},    {13, 49, "EDIT"},
        {17, 5, "< OK >"},               {19, 57, "< Home: Group Info >"},
    });
    EXPECT_TRUE(highlighted(2, 8));
    EXPECT_TRUE(highlighted(2, 49));
}

TEST_F(SystemEditors, ConventionalEditorLowersMonitorAndShowsItOn) {
    sys(1).system_type = data::conventional;
    window_at(6, 2);
    run_open([&] { run(); });
    // No key was fed, so the editor writes this 1 into the record on opening, and 1 is what
    // Monitor shows as ENABLE.
    EXPECT_EQ(sys(1).monitor_or_decode_time, 1);
    expect_places({
        {0, 26, " System 1 : CONVENTIONAL "},
        {2, 48, " CONVENTIONAL "}, {3, 8, "Border Offset"}, {3, 48, " DISABLE "},
        {4, 8, "TX Time-out Timer"}, {4, 49, "EDIT"}, {7, 8, "Monitor"}, {7, 48, " ENABLE "},
        {8, 8, "Group Information"}, {8, 49, "EDIT"}, {12, 5, "< OK >"},
    });
}

TEST_F(SystemEditors, LtrEditorOpensWithDataRateHiddenButUpReachesIt) {
    ltr(1);
    sys(1).data_rate = 0;  // outside 1..41: becomes 21
    window_at(5, 2);
    run_open([&] { run(); });
    EXPECT_EQ(sys(1).data_rate, 21);
    expect_places({
        {0, 26, " System 1 : Trunking LTR "},
        {2, 48, " LTR TRUNK. "}, {3, 8, "Area"}, {3, 48, " 0 "}, {4, 8, "Repeater Channels"},
        {9, 8, "Busy Call Back"}, {10, 8, "Block Decode Time"}, {10, 48, " 5 "}, {10, 57, "sec."},
        {11, 8, "Group Information"}, {11, 49, "EDIT"}, {12, 8, "         "}, {15, 5, "< OK >"},
    });

    restart();
    keys({k::up});
    run_open([&] { run(); });
    EXPECT_EQ(text(12, 8, 9), "Data Rate");
    EXPECT_TRUE(highlighted(12, 8));
    // The stored 21 is the middle of 1..41 and is shown as 0; one step up shows +1 and one step
    // down -1.
    EXPECT_EQ(text(12, 48, 3), " 0 ");
    EXPECT_EQ(text(12, 40, 7), "       ") << "the hint comes with Ctrl-F10";

    restart();
    keys({k::ctrl_f10, '+'});  // shown, but "+" works on field 1: the kind changes
    keys({k::esc});
    run();
    EXPECT_EQ(sys(1).system_type, data::ltr) << "Cancel restored the LTR system";
}

TEST_F(SystemEditors, CtrlF10ShowsDataRateAndEnterThenReachesIt) {
    ltr(1);
    window_at(5, 2);
    keys({k::ctrl_f10});
    for (int i = 0; i < 10; ++i) keys({k::enter});
    keys({'+'});
    run_open([&] { run(); });
    EXPECT_EQ(text(12, 40, 7), "[+/-] :");
    EXPECT_TRUE(highlighted(12, 8));
    EXPECT_EQ(text(12, 48, 4), " +1 ");
}

// Each editor has one field per row from row 2 to last_row, so count is last_row - 1: 7 for 2..8,
// 12 for 2..13, 11 for 2..12. The LTR count includes the hidden Data Rate.
TEST_F(SystemEditors, UpAndDownWrapOverEachEditorsFields) {
    struct Case {
        int kind, window_row1, last_row, count;
    };
    for (const Case c : {Case{data::conventional, 6, 8, 7}, Case{data::motorola, 4, 13, 12},
                         Case{data::ltr, 5, 12, 11}}) {
        restart();
        sys(1).system_type = static_cast<int16_t>(c.kind);
        window_at(c.window_row1, 2);
        keys({k::up});
        run_open([&] { run(); });
        EXPECT_TRUE(highlighted(c.last_row, 8)) << c.kind;
        EXPECT_FALSE(highlighted(2, 8)) << c.kind;

        restart();
        for (int i = 0; i < c.count; ++i) keys({k::down});
        run_open([&] { run(); });
        EXPECT_TRUE(highlighted(2, 8)) << c.kind;
        EXPECT_FALSE(highlighted(3, 8)) << c.kind;
    }
}

// The expected values follow from the defaults. Connect Tone starts at index 4 of 0..7: four
// minuses reach 0 (76.6), a fifth wraps to 7 (138.46), and four pluses go 5, 6, 7, 0. Block Decode
// Time starts at 5: five minuses reach 0 and the sixth wraps to 60. Space toggles Border Offset,
// on which "+" has no effect.
TEST_F(SystemEditors, SelectorKeysStepWithWrapAround) {
    struct Case {
        int kind;
        std::vector<int> script;
        int row, window_row1;
        const char* shown;
    };
    const Case cases[] = {
        {data::motorola, {k::down, k::down, k::down, '-', '-', '-', '-'}, 5, 4, " 76.6 "},
        {data::motorola, {k::down, k::down, k::down, '-', '-', '-', '-', '-'}, 5, 4, " 138.46 "},
        {data::motorola, {k::down, k::down, k::down, '+', '+', '+', '+'}, 5, 4, " 76.6 "},
        {data::motorola, {k::down, k::down, k::down, k::down, k::space}, 6, 4, " ENABLE "},
        {data::motorola, {k::down, k::down, k::down, k::down, k::space, k::space}, 6, 4, " DISABLE "},
        {data::motorola, {k::down, k::down, k::down, k::down, '+'}, 6, 4, " DISABLE "},
        {data::ltr, {k::down, k::space}, 3, 5, " 1 "},
        {data::ltr, {k::down, k::space, k::space}, 3, 5, " 0 "},
        {data::ltr, {k::up, k::up, k::up, '-', '-', '-', '-', '-', '-'}, 10, 5, " 60 "},
        {data::ltr, {k::up, '-'}, 12, 5, " -1 "},
    };
    for (const Case& c : cases) {
        restart();
        if (c.kind == data::ltr) ltr(1); else motorola(1);
        window_at(c.window_row1, 2);
        for (int key : c.script) keys({key});
        run_open([&] { run(); });
        EXPECT_EQ(text(c.row, 48, static_cast<int>(std::string(c.shown).size())), c.shown) << c.row;
        EXPECT_TRUE(highlighted(c.row, 49));
    }
}

// The check is on the last two digits, which must lie in 00..3F: "3F" and "003F" pass, while the
// 40 of "0040" is just above the top. An accepted ID is stored as typed, so "3F" is not padded to
// four digits and an emptied field is stored empty.
TEST_F(SystemEditors, SystemIdCases) {
    struct Case {
        const char* typed;  // nullptr: move through the field untouched
        bool accepted;
        const char* stored;
    };
    const Case cases[] = {
        {"3F", true, "3F"}, {"003F", true, "003F"}, {"0040", false, ""}, {"", true, ""}, {nullptr, true, "0000"},
    };
    for (const Case& c : cases) {
        restart();
        motorola(1);
        window_at(4, 2);
        keys({k::down});
        if (c.typed) {
            backspaces(4);
            type(c.typed);
        }
        keys({k::enter});
        if (c.accepted) {
            keys({k::tab, k::enter});
            run();
            EXPECT_EQ(sys(1).system_id, data::FixedText<14>(c.stored)) << (c.typed ? c.typed : "(none)");
            EXPECT_EQ(sys(1).system_id_flag, 1);
            EXPECT_EQ(st().data.common.system_count, 1);
        } else {
            run_open([&] { run(); });
            EXPECT_TRUE(on_screen("Invalid System ID")) << c.typed;
            EXPECT_TRUE(on_screen("2-last-digit must be in the range [00..3F]"));
            EXPECT_EQ(be->beep_count(), 1);
            keys({k::enter});
            run_open([&] { editors::edit_motorola_system(); });
        }
    }
}

// Down would normally lead to row 4. After the refusal and the message's Enter the focus must
// still be on row 3.
TEST_F(SystemEditors, RefusedIdHoldsTheFocus) {
    motorola(1);
    window_at(4, 2);
    keys({k::down});
    backspaces(4);
    type("0040");
    keys({k::down, k::enter});  // refused; the message's OK
    run_open([&] { run(); });
    EXPECT_TRUE(highlighted(3, 8));
    EXPECT_FALSE(highlighted(4, 8));
}

// Key 0 stands for the OK button, pressed by Tab and Enter; the other three store as part of
// inserting or paging. A refusal must stop all that follows: no system comes into use and the
// current one stays 1.
TEST_F(SystemEditors, MotorolaWithoutControlChannelsIsRefusedByEveryStoringButton) {
    for (int key : {0, k::insert, k::page_up, k::page_down}) {
        restart();
        screens_state::initialise_data();
        if (key == 0)
            keys({k::tab, k::enter});
        else
            keys({key});
        run_open([&] { run(); });
        EXPECT_TRUE(on_screen("Blank system is not allowed")) << key;
        EXPECT_TRUE(on_screen("Please enter CTRL channel")) << key;
        EXPECT_EQ(st().data.common.system_count, 0) << key;
        EXPECT_EQ(st().current_system, 1) << key;
    }
}

TEST_F(SystemEditors, CancelAndDeleteStillLeaveAnUnstorableSystem) {
    // Esc skips the store check, so an editor holding a system that can't be stored can still be
    // left.
    keys({k::esc});
    run();
    EXPECT_EQ(st().data.common.system_count, 0);

    restart();
    sys(1).connect_tone = 2;  // slot 1 not in use; Delete resets it through the shift
    keys({k::f3, k::enter, k::esc});  // Delete, "Yes", then Esc in the reopened editor
    run();
    // The count was 0 before the Delete and must not go below it.
    EXPECT_EQ(st().data.common.system_count, 0);
    EXPECT_EQ(sys(1), data::SystemRecord{});
}

TEST_F(SystemEditors, DeleteOfTheOnlySystemReopensSlotOneWithWhatSlotTwoHeld) {
    motorola(1);
    // A tone other than the default, so that the 105.88 seen after the Delete shows that the
    // editor reads the record moved down from slot 2.
    sys(1).connect_tone = 0;
    st().data.common.system_count = 1;
    window_at(4, 2);
    keys({k::f3});
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Delete this system ???"));

    // The unanswered question changed nothing, so the system set up above is still there for this
    // run.
    restart();
    keys({k::f3, k::enter});
    run_open([&] { run(); });
    EXPECT_EQ(st().data.common.system_count, 0);
    EXPECT_EQ(st().current_system, 1);
    EXPECT_EQ(sys(1), data::SystemRecord{});
    EXPECT_EQ(text(5, 48, 8), " 105.88 ") << "the reopened editor shows the default system";

    restart();
    motorola(1);
    st().data.common.system_count = 1;
    keys({k::f3, k::tab, k::enter, k::esc});  // "No": nothing happens
    run();
    EXPECT_EQ(st().data.common.system_count, 1);
    EXPECT_EQ(sys(1).channel_code[1], 5);
}

// Insert first stores the editor's values and only then looks at the limit, so the tone stepped
// from 4 to 5 is in the record although no system was added.
TEST_F(SystemEditors, InsertWithTenSystemsStoresThenRefuses) {
    for (int i = 1; i <= 10; ++i) motorola(i);
    st().data.common.system_count = 10;
    keys({k::down, k::down, k::down, '+', k::insert});
    run_open([&] { run(); });
    EXPECT_NE(be->row_text(9).find("Cannot add any system"), std::string::npos);
    EXPECT_NE(be->row_text(10).find("Only 10 systems is allowed in KT730R"), std::string::npos);
    EXPECT_EQ(be->row_text(8, 19, 1), "+") << "the box's frame lies around rows 9..12, columns 20..60";
    EXPECT_EQ(be->row_text(13, 61, 1), "+");
    EXPECT_EQ(be->beep_count(), 1);
    EXPECT_EQ(sys(1).connect_tone, 5) << "the values were stored before the refusal";
    EXPECT_EQ(st().data.common.system_count, 10);
    EXPECT_EQ(st().current_system, 1);
}

// The count goes from 0 to 2: storing system 1 brings it into use, then the new system is added
// and becomes the current one.
TEST_F(SystemEditors, InsertAddsASystemAndOpensIt) {
    motorola(1);
    keys({k::insert});
    window_at(4, 2);
    run_open([&] { run(); });
    EXPECT_EQ(st().data.common.system_count, 2);
    EXPECT_EQ(st().current_system, 2);
    EXPECT_EQ(text(0, 23, 30), " System 2 : Trunking MOTOROLA ");
}

// Paging stores the system being left, so all three must pass the store check. From system 1, Page
// Up wraps to 3, and three Page Downs go 2, 3, 1.
TEST_F(SystemEditors, PageUpAndPageDownWrapOverTheSystemsInUse) {
    struct Case {
        std::vector<int> script;
        int current;
    };
    const Case cases[] = {
        {{k::page_up}, 3},
        {{k::page_down}, 2},
        {{k::page_up, k::page_down}, 1},
        {{k::page_down, k::page_down, k::page_down}, 1},
    };
    // The first case ends on system 3, yet the second expects one Page Down to give 2, because
    // edit_systems() begins at system 1 whatever was current before.
    for (const Case& c : cases) {
        restart();
        for (int i = 1; i <= 3; ++i) motorola(i);
        st().data.common.system_count = 3;
        for (int key : c.script) keys({key});
        run_open([&] { run(); });
        EXPECT_EQ(st().current_system, c.current);
        EXPECT_EQ(st().data.common.system_count, 3);
    }
}

// With no system in use the store raises the count to 1, and the step down then wraps within that
// one system, so the same system comes up again.
TEST_F(SystemEditors, PageDownStoresTheFirstSystemWhenNoneWasInUse) {
    motorola(1);
    keys({k::down, k::down, k::down, '+', k::page_down});
    run_open([&] { run(); });
    EXPECT_EQ(st().data.common.system_count, 1);
    EXPECT_EQ(st().current_system, 1);
    EXPECT_EQ(sys(1).connect_tone, 5);
}

// Changing the kind resets the record, so Cancel has to bring back what was there before the edit,
// group included. A channel code such as 44 tells a real restore from a reset, which leaves 0
// there.
TEST_F(SystemEditors, CancelAfterAChangeOfKindRestoresTheSystemWithItsChannelsAndGroup) {
    auto two_motorola_systems = [&] {
        motorola(1);
        motorola(2, 44);
        sys(2).channel_code[2] = 46;
        group(2).fleet_number = "123";
        group(2).size_code = 2;
        st().data.common.system_count = 2;
    };
    two_motorola_systems();
    window_at(5, 2);
    keys({k::page_down, '+'});
    run_open([&] { run(); });
    EXPECT_EQ(text(0, 26, 25), " System 2 : Trunking LTR ");
    EXPECT_EQ(sys(2).channel_code[1], 0) << "the LTR editor works on a reset system";
    EXPECT_EQ(sys(2).system_type, data::ltr);

    restart();
    two_motorola_systems();
    const data::SystemRecord system_before = sys(2);
    const data::GroupRecord group_before = group(2);
    keys({k::page_down, '+', k::esc});
    run();
    EXPECT_EQ(sys(2), system_before);
    EXPECT_EQ(group(2), group_before);
}

// The timer dialog writes straight into the system's record: the flag is already 1 while the
// editor is still open. Esc must therefore put the record's old value back and not just drop the
// editor's own values.
TEST_F(SystemEditors, CancelUndoesWhatTheTimerDialogWrote) {
    sys(1).system_type = data::conventional;
    // Right on the timer field opens its dialog; Space, Enter, Enter, Enter: on and OK.
    keys({k::down, k::down, k::right, k::space, k::enter, k::enter, k::enter});
    run_open([&] { run(); });
    EXPECT_EQ(sys(1).tx_timeout_enabled, 1);

    restart();
    // The run above left the flag at 1, and Cancel would otherwise restore that 1.
    sys(1).tx_timeout_enabled = 0;
    keys({k::down, k::down, k::right, k::space, k::enter, k::enter, k::enter, k::esc});
    run();
    EXPECT_EQ(sys(1).tx_timeout_enabled, 0);
}

TEST_F(SystemEditors, OkStoresAMotorolaSystemAndMakesItASystemInUse) {
    motorola(1);
    keys({k::down, k::down, k::down, '+', k::down, k::space, k::tab, k::enter});
    run();
    EXPECT_EQ(st().data.common.system_count, 1);
    EXPECT_EQ(sys(1).connect_tone, 5);
    EXPECT_EQ(sys(1).border_offset, 1);
    EXPECT_EQ(sys(1).system_id_flag, 1);
}

// The record's border_offset stays 0 throughout, as the last check confirms, so a dialog that read
// the record would complain in both runs. The message must be absent when the editor's unstored
// value is on.
TEST_F(SystemEditors, TheFccCheckOfTheirListsAndGroupsSeesTheWorkingBorderOffset) {
    // From field 1: to Border Offset; from there to the sub-dialog that has F4.
    struct Case {
        const char* name;
        bool conventional;
        std::vector<int> to_border_offset, to_sub_dialog;
    };
    // Four Downs lead to row 6 of the Motorola editor, and two Ups back to Control Channels on row
    // 4. In the conventional editor Border Offset is on row 3, and five Downs lead to Group
    // Information on row 8.
    const Case cases[] = {
        {"motorola control channels", false, {k::down, k::down, k::down, k::down}, {k::up, k::up}},
        {"conventional group", true, {k::down}, {k::down, k::down, k::down, k::down, k::down}},
    };
    for (const Case& c : cases) {
        for (const bool enable : {false, true}) {
            restart();
            screens_state::initialise_data();
            motorola(1);
            if (c.conventional) sys(1).system_type = data::conventional;
            for (int key : c.to_border_offset) keys({key});
            if (enable) keys({k::space});  // not stored: only the editor holds it
            for (int key : c.to_sub_dialog) keys({key});
            keys({k::right, k::f4, k::home});
            type("8660500");  // a border offset frequency
            keys({k::enter});
            run_open([&] { run(); });
            EXPECT_TRUE(on_screen("Checking FCC code")) << c.name;
            EXPECT_EQ(on_screen("Border Offset must be enabled"), !enable) << c.name << " " << enable;
            EXPECT_EQ(sys(1).border_offset, 0) << c.name;
        }
    }
}

TEST_F(SystemEditors, LtrStoreChecks) {
    struct Case {
        int16_t flags, group_type, home;
        const char* message;  // nullptr: stored
    };
    // ltr() programs channel 1 alone. With the network flag the group type must be 1; home 2 names
    // a channel that isn't programmed, and home 0 is refused too; the last case is accepted.
    const Case cases[] = {
        {data::channel_programmed | data::channel_network, 0, 1, "Group type must be Network"},
        {data::channel_programmed | data::channel_network, 1, 2, "a programmed Repeater Channel"},
        {data::channel_programmed, 0, 0, "Home Channel of LTR group must be"},
        {data::channel_programmed | data::channel_network, 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        restart();
        screens_state::initialise_data();
        ltr(1);
        sys(1).channel_flags[1] = c.flags;
        group(1).group_type() = c.group_type;
        group(1).home_channel() = c.home;
        keys({k::tab, k::enter});
        if (c.message) {
            run_open([&] { run(); });
            EXPECT_TRUE(on_screen(c.message)) << c.message;
            EXPECT_EQ(st().data.common.system_count, 0);
        } else {
            run();
            EXPECT_EQ(st().data.common.system_count, 1);
        }
    }
    restart();
    screens_state::initialise_data();
    sys(1).system_type = data::ltr;
    keys({k::tab, k::enter});
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Please enter Repeater channel"));
}

TEST_F(SystemEditors, ClicksFocusFieldsAndPressButtons) {
    motorola(1);
    window_at(4, 2);
    // A click takes screen coordinates: the box starts at (4, 2), so its row 6, column 50 is
    // screen row 4 - 1 + 6 = 9, column 2 - 1 + 50 = 51.
    be->feed_click(3 + 6, 1 + 50);   // Border Offset's field
    keys({k::space});
    be->feed_click(3 + 17, 1 + 6);   // OK
    run();
    EXPECT_EQ(sys(1).border_offset, 1);
    EXPECT_EQ(st().data.common.system_count, 1);
}

TEST_F(SystemEditors, StartsOnTheFailingSystemWhenAskedTo) {
    for (int i = 1; i <= 3; ++i) motorola(i);
    st().data.common.system_count = 3;
    // Makes system 3 differ from the other two, so the backup comparison shows that the right
    // system was opened.
    sys(3).connect_tone = 1;
    st().current_system = 1;
    keys({k::esc});
    editors::edit_systems_from(3);
    EXPECT_EQ(st().current_system, 3);
    EXPECT_EQ(st().system_backup, sys(3));
}

}  // namespace
}  // namespace editors_test
