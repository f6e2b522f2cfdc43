// What every editor shares, checked across the editors: help pages, Tab through the eight
// system buttons, the system editors' full layout, and a system editor coming back from a
// sub-dialog with its fields and buttons working.
#include <functional>

#include "editor_fixture.hpp"
#include "editors/channel_lists.hpp"
#include "editors/common_data_editor.hpp"
#include "editors/system_editors.hpp"
#include "editors/tx_timeout.hpp"

namespace editors_test {
namespace {

// Runs whole editors on a scripted screen and checks what they draw, which button has the default
// look and what they store. A test prepares the data and queues its entire input before it opens
// the editor, because the editor takes its keys and clicks from that script while it runs. Where
// the screen is to be read, run_open stops the editor at the end of the script with its windows
// still drawn. Where the stored result matters, the script itself must close the editor, as a
// direct call would otherwise let ScriptExhausted escape.
struct Place {
    int row, col;
    const char* text;
};

// Adds the system set-ups these tests share. They write system 1 directly in the run-wide state,
// so they must run before the editor is opened.
class EditorScheme : public EditorTest {
protected:
    // Only the screen and its script start anew; the run-wide data keeps whatever the previous
    // case left. Input has to be queued after this call, since `be` points to another backend from
    // here on.
    void restart() { be = &ui::start_scripted(); }
    // The system type is not set, because a default record already is a Motorola system. One
    // channel code is filled in so that the channel list is not empty.
    void motorola() {
        sys(1) = data::SystemRecord{};
        sys(1).channel_code[1] = 5;
    }
    // The record is cleared first, as clearing it later would wipe the type and the channel. Group
    // 1 is not cleared: only its home channel is written, and it matches channel entry 1, which is
    // flagged as programmed.
    void ltr() {
        sys(1) = data::SystemRecord{};
        sys(1).system_type = data::ltr;
        sys(1).channel_code[1] = 7;
        sys(1).channel_flags[1] = data::channel_programmed;
        group(1).home_channel() = 1;
    }
    // Compares exactly as many characters as the expected text has, so blanks inside the quotes
    // count: " 0 " also demands a blank on both sides of the digit. The places are
    // window-relative, so window_at must have been called for the right window.
    void expect_places(const std::vector<Place>& places, int kind) {
        for (const Place& p : places)
            EXPECT_EQ(text(p.row, p.col, static_cast<int>(std::string(p.text).size())), p.text)
                << "kind " << kind << " at " << p.row << "," << p.col;
    }
};

// Each editor is opened twice for each way of asking for help: once to read the page while it is
// open, and once to prove that closing it returns to an editor that Esc can still leave unchanged.
TEST_F(EditorScheme, F1AndTheHelpButtonShowTheEditorsPageAndTheEditorStays) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> open;
        // The context number handed to the help lookup. The Motorola and the conventional editor
        // share page 12, while LTR has its own.
        int page;
        std::vector<int> to_help = {k::tab, k::tab, k::tab};  // "F1: Help" is button 3
    };
    // The channel lists' Tab runs over the fields: from the last one it reaches OK.
    const std::vector<int> list_to_help = {k::up, k::tab, k::tab, k::tab};
    // The preparations capture by reference and run later, inside `fresh`, so they act on the data
    // that was just set up. The two channel lists are opened with border offset 0 and need the
    // longer way to the help button.
    const Case cases[] = {
        {"common data", [] {}, [] { editors::edit_common_data(); }, 3},
        {"conventional", [&] { sys(1).system_type = data::conventional; }, [] { editors::edit_systems(); }, 12},
        {"motorola", [&] { motorola(); }, [] { editors::edit_systems(); }, 12},
        {"ltr", [&] { ltr(); }, [] { editors::edit_systems(); }, 9},
        {"control list", [] {}, [] { editors::edit_control_channels(0); }, 10, list_to_help},
        {"repeater list", [] {}, [] { editors::edit_repeater_channels(0); }, 11, list_to_help},
        {"tx time-out", [] {}, [] { editors::edit_tx_timeout(); }, 4},
    };
    for (const Case& c : cases) {
        for (bool by_button : {false, true}) {
            // Queues keys on the current backend, so it may only be called after `fresh` has
            // installed a new one.
            auto to_help = [&] {
                if (by_button) {
                    for (int key : c.to_help) keys({key});
                    keys({k::enter});
                } else
                    keys({k::f1});
            };
            // The order matters: the case's own preparation comes last, because setting up the
            // data afterwards would overwrite it.
            auto fresh = [&] {
                restart();
                screens_state::reset_state();
                screens_state::initialise_data();
                c.prepare();
            };
            fresh();
            // The script ends with the help page open, so the page's lines can be compared with
            // the screen.
            to_help();
            run_open(c.open);
            EXPECT_TRUE(shows_help_page(c.page)) << c.name << "\n" << screen_text();

            fresh();
            // A full copy, taken after the preparation, so that the comparison at the end covers
            // the editor's effect alone.
            const data::ProgrammingData before = st().data;
            to_help();
            keys({k::enter});  // closes the help page
            keys({k::esc});
            c.open();
            // Had the Enter that closes the help page closed the editor too, Esc would still be
            // waiting in the script. Had the editor ignored Esc, the call above would have thrown.
            EXPECT_EQ(be->pending(), 0u) << c.name << ": the editor stayed open until Esc";
            EXPECT_TRUE(st().data == before) << c.name;
        }
    }
}

// Tab goes from the fields to button 1 and on through button 8; the ninth Tab wraps to the fields,
// and there to field 1 whatever field was left.
TEST_F(EditorScheme, TabWalksTheEightSystemButtonsAndReturnsToFieldOne) {
    // n Tabs from field 1: the button that then has the default look (0: field 1 has the
    // focus and OK the default look again).
    struct Case {
        int tabs, button;
    };
    // The first, a middle and the last button, then the wrap. Nine Tabs stand for button 0,
    // meaning that the focus is back in the fields.
    for (const Case c : {Case{1, 1}, Case{4, 4}, Case{8, 8}, Case{9, 0}}) {
        restart();
        motorola();
        window_at(4, 2);
        keys({k::down, k::down, k::down});  // from Connect Tone, not field 1
        for (int i = 0; i < c.tabs; ++i) keys({k::tab});
        run_open([&] { editors::edit_systems(); });
        // With the focus in a field, OK carries the default look, so 9 Tabs expect button 1 to
        // have it, the same as 1 Tab does. The highlight of field 1 tells the two apart.
        const int with_default = c.button == 0 ? 1 : c.button;
        // All eight are checked, so a button that kept the default look after the focus moved on
        // would be caught.
        for (int b = 1; b <= 8; ++b)
            EXPECT_EQ(ui::button_state(b), b == with_default ? ui::button_default : ui::button_normal)
                << c.tabs << " tabs, button " << b;
        // Row 2 is field 1. It may be lit only after the ninth Tab, not while a button has the
        // focus.
        EXPECT_EQ(highlighted(2, 8), c.button == 0) << c.tabs;
        EXPECT_FALSE(highlighted(5, 8)) << c.tabs << ": Connect Tone lost the highlight";
    }
    // Enter on a button presses the one with the default look: Tab x4 is "F3: Delete".
    restart();
    motorola();
    // No Down comes first here, so this also shows that the Tab count does not depend on the field
    // that is left.
    keys({k::tab, k::tab, k::tab, k::tab, k::enter});
    run_open([&] { editors::edit_systems(); });
    EXPECT_TRUE(on_screen("Delete this system ???"));
}

// Pins the full layout of two system editors, including places that must be blank, so a moved
// caption or a leftover hint fails here.
TEST_F(EditorScheme, EveryCaptionHintAndValueOfTheConventionalAndLtrEditors) {
    struct Case {
        // The windows start on different screen rows, 6 for conventional and 5 for LTR, which is
        // why the row belongs to the case.
        int kind, window_row1;
        std::vector<Place> places;
    };
    // Strings made of blanks are checks too: the conventional editor shows no key hint beside "TX
    // Time-out Timer", and row 12 of the LTR editor is empty below its last field.
    const Case cases[] = {
        {data::conventional, 6,
         {
             {2, 8, "System Type"},       {2, 40, "[+/-] :"},   {2, 48, " CONVENTIONAL "},
             {3, 8, "Border Offset"},     {3, 38, "[space] :"}, {3, 48, " DISABLE "},
             {4, 8, "TX Time-out Timer"}, {4, 38, "          "}, {4, 49, "EDIT  "},
             {5, 8, "End Of TX Tone"},    {5, 38, "[space] :"}, {5, 48, " DISABLE "},
             {6, 8, "Busy LockOut"},      {6, 38, "[space] :"}, {6, 48, " DISABLE "},
             {7, 8, "Monitor"},           {7, 38, "[space] :"}, {7, 48, " ENABLE "},
             {8, 8, "Group Information"}, {8, 49, "EDIT  "},
             {12, 5, "< OK >"},           {12, 14, "< Cancel >"}, {12, 27, "< F1: Help >"},
             {12, 42, "< F3: Delete >"},  {12, 59, "< Insert: Add >"},
             {14, 3, "< PageUp: Previous Sys >"}, {14, 31, "< PageDown: Next Sys >"},
             {14, 57, "< Home: Group Info >"},
         }},
        {data::ltr, 5,
         {
             {2, 8, "System Type"},       {2, 40, "[+/-] :"},   {2, 48, " LTR TRUNK. "},
             {3, 8, "Area"},              {3, 38, "[space] :"}, {3, 48, " 0 "},
             {4, 8, "Repeater Channels"}, {4, 49, "EDIT  "},
             {5, 8, "Border Offset"},     {5, 38, "[space] :"}, {5, 48, " DISABLE "},
             {6, 8, "TX Time-out Timer"}, {6, 49, "EDIT  "},
             {7, 8, "End Of TX Tone"},    {7, 38, "[space] :"}, {7, 48, " DISABLE "},
             {8, 8, "Talk Permit"},       {8, 38, "[space] :"}, {8, 48, " DISABLE "},
             {9, 8, "Busy Call Back"},    {9, 38, "[space] :"}, {9, 48, " DISABLE "},
             {10, 8, "Block Decode Time"}, {10, 40, "[+/-] :"}, {10, 48, " 5 "}, {10, 57, "sec."},
             {11, 8, "Group Information"}, {11, 49, "EDIT  "},
             {12, 8, "                                        "},
             {15, 5, "< OK >"},           {15, 59, "< Insert: Add >"},
             {17, 3, "< PageUp: Previous Sys >"}, {17, 57, "< Home: Group Info >"},
         }},
    };
    for (const Case& c : cases) {
        restart();
        // `restart` leaves the data alone, so it is set up again before system 1 receives its
        // type.
        screens_state::initialise_data();
        if (c.kind == data::ltr)
            ltr();
        else
            sys(1).system_type = data::conventional;
        window_at(c.window_row1, 2);
        run_open([&] { editors::edit_systems(); });
        expect_places(c.places, c.kind);
        // A freshly opened editor has its focus in field 1, and the second field must not be lit
        // along with it.
        EXPECT_TRUE(highlighted(2, 8)) << c.kind;
        EXPECT_FALSE(highlighted(3, 8)) << c.kind;
    }
}

TEST_F(EditorScheme, AfterTheControlListTheSystemEditorWorksAsBefore) {
    // Right on Control Channels opens the list; Esc closes it. The field keeps the focus,
    // and the editor's fields and buttons are open again.
    motorola();
    window_at(4, 2);
    // Two Downs lead from System Type on row 2 to Control Channels on row 4. Esc is consumed by
    // the list, not by the system editor, which is still open when the script ends.
    keys({k::down, k::down, k::right, k::esc});
    run_open([&] { editors::edit_systems(); });
    // The list's prompt must be gone, which shows that its window was removed and not merely left
    // behind the focus.
    EXPECT_FALSE(on_screen("Please enter the Control FCC code for:"));
    EXPECT_TRUE(highlighted(4, 8));
    EXPECT_FALSE(highlighted(2, 8));
    EXPECT_EQ(text(4, 49, 4), "EDIT");
    // System ID still shows its text after the list was drawn over the editor.
    EXPECT_EQ(text(3, 49, 4), "0000");
    EXPECT_EQ(ui::button_state(1), ui::button_default);
    EXPECT_EQ(text(19, 57, 20), "< Home: Group Info >");

    restart();
    motorola();
    // The second round uses the fields after the return: Down to Connect Tone, one step up in
    // value, then two Ups to System ID on row 3.
    keys({k::down, k::down, k::right, k::esc, k::down, '+', k::up, k::up});
    // Four Backspaces empty the four digits "0000", so that "12" becomes the whole text.
    keys({k::backspace, k::backspace, k::backspace, k::backspace});
    type("12");
    keys({k::tab, k::enter});  // OK
    editors::edit_systems();
    // The single '+' after the return has reached Connect Tone, and OK has stored it.
    EXPECT_EQ(sys(1).connect_tone, 5);
    EXPECT_EQ(sys(1).system_id, data::FixedText<14>("12"));
    EXPECT_EQ(st().data.common.system_count, 1);
}

// A click on the word EDIT opens the sub-dialog at once, without the field having had the focus
// before.
TEST_F(EditorScheme, AClickOnASubDialogsEditFieldOpensIt) {
    struct Case {
        int kind, window_row1, row;  // the sub-dialog field's row
        const char* screen;
    };
    for (const Case c : {Case{data::motorola, 4, 4, "Please enter the Control FCC code for:"},
                         Case{data::ltr, 5, 4, "Please enter the Repeater FCC code for:"},
                         Case{data::motorola, 4, 7, "TX TIME-OUT TIMER"}}) {
        restart();
        if (c.kind == data::ltr) ltr(); else motorola();
        window_at(c.window_row1, 2);
        // feed_click takes screen coordinates, so the window's offset is added by hand: window row
        // 4 and field row 4 give screen row 4 - 1 + 4 = 7. Column 51 falls on "EDIT", which starts
        // at window column 49.
        be->feed_click(c.window_row1 - 1 + c.row, 1 + 50);
        run_open([&] { editors::edit_systems(); });
        EXPECT_TRUE(on_screen(c.screen)) << c.screen;
    }
}

// The channel lists must work on a copy until they are accepted. Both ways of leaving, Esc and a
// click on Cancel, have to drop the edits.
TEST_F(EditorScheme, CancelInAChannelListLeavesTheSystemsListsAlone) {
    struct Case {
        const char* name;
        // Both lists take the border offset and return nothing, so one pointer type serves either
        // of them.
        void (*list)(int border_offset);
        int cancel_row, cancel_col;  // on the screen
    };
    for (const Case c : {Case{"control", editors::edit_control_channels, 6 + 14, 29 + 16},
                         Case{"repeater", editors::edit_repeater_channels, 5 + 17, 7 + 32}}) {
        // 0 is no key here; it selects the mouse click on Cancel.
        for (int leave : {k::esc, 0}) {
            restart();
            screens_state::initialise_data();
            sys(1).channel_code[1] = 44;
            sys(1).channel_flags[1] = data::channel_programmed;
            // Copied after channel 44 was put in, so the comparison expects 44 and not an empty
            // list.
            const data::SystemRecord before = sys(1);
            // Changes entry 1 from 44 to 12 and goes on to type 30, so there are real edits to
            // lose. An untouched list would pass this test for the wrong reason.
            keys({k::backspace, k::backspace, k::backspace});
            type("12");
            keys({k::enter});
            type("30");
            keys({k::f7, k::enter});
            if (leave == k::esc)
                keys({k::esc});
            else
                be->feed_click(c.cancel_row, c.cancel_col);
            c.list(0);
            // The whole record is compared, so the channel flags must be unchanged as well as the
            // codes.
            EXPECT_EQ(sys(1), before) << c.name;
        }
    }
}

// Enter treats the sub-dialog field like any other and goes to the next one. Right or a click is
// needed to open the list.
TEST_F(EditorScheme, EnterOnASubDialogFieldOnlyMovesOn) {
    motorola();
    window_at(4, 2);
    keys({k::down, k::down, k::enter});
    run_open([&] { editors::edit_systems(); });
    EXPECT_FALSE(on_screen("Please enter the Control FCC code for:"));
    EXPECT_TRUE(highlighted(5, 8)) << "Connect Tone";
    EXPECT_FALSE(highlighted(4, 8));
}

// Opening a sub-dialog means leaving System ID, so its check runs first. When it refuses, the
// request is dropped, not carried out once the message is closed.
TEST_F(EditorScheme, ARefusedSystemIdKeepsTheChannelListAndTheGroupEditorShut) {
    struct Case {
        const char* name;
        // Takes the backend as an argument because the cases are built before `restart` replaces
        // it.
        std::function<void(ui::ScriptedBackend&)> open;
        const char* screen;  // what the sub-dialog would show
    };
    // The clicks are in screen coordinates: 3 + 4 is the row of Control Channels and 3 + 13 that
    // of Group Information in a window whose inside starts at row 4.
    const Case cases[] = {
        {"click on Control Channels", [](ui::ScriptedBackend& b) { b.feed_click(3 + 4, 1 + 50); },
         "Please enter the Control FCC code for:"},
        {"Home", [](ui::ScriptedBackend& b) { b.feed_key(k::home); }, "Group Information For System"},
        {"click on Group Information", [](ui::ScriptedBackend& b) { b.feed_click(3 + 13, 1 + 50); },
         "Group Information For System"},
    };
    for (const Case& c : cases) {
        restart();
        motorola();
        window_at(4, 2);
        // Down reaches System ID, and the four Backspaces clear it so that the refused text can be
        // typed in full.
        keys({k::down, k::backspace, k::backspace, k::backspace, k::backspace});
        type("0040");
        c.open(*be);
        keys({k::enter});  // the message's OK
        run_open([&] { editors::edit_systems(); });
        // Exactly one beep: the check must not run a second time when the message closes or the
        // script ends.
        EXPECT_EQ(be->beep_count(), 1) << c.name << ": the refusal";
        EXPECT_FALSE(on_screen(c.screen)) << c.name;
        EXPECT_TRUE(highlighted(3, 8)) << c.name << ": the focus stays in System ID";
        // The refused text is kept for correction and not replaced by the last valid ID.
        EXPECT_EQ(text(3, 49, 4), "0040") << c.name;
    }
}

// A click on OK also leaves the focused field, so that field's check comes before anything is
// stored.
TEST_F(EditorScheme, OkClickedFromTheAniCodeChecksItFirst) {
    data::set_startup_common_defaults(st().data.common);
    // Taken after the defaults were set, so it holds what the editor starts from.
    const data::CommonData before = st().data.common;
    window_at(6, 3);
    // Up from the first field goes round to the ANI code on row 8. Backspace makes room before the
    // new text is typed.
    keys({k::up, k::backspace});
    type("12A");
    be->feed_click(5 + 11, 2 + 12);  // OK while the ANI code has the focus
    keys({k::enter});                // the message's OK
    // The editor has to be still open after the message. Had OK gone through, it would have
    // returned and run_open would report the missing exception.
    run_open([] { editors::edit_common_data(); });
    EXPECT_EQ(be->beep_count(), 1);
    EXPECT_TRUE(highlighted(8, 8));
    EXPECT_TRUE(st().data.common == before) << "nothing stored";
}

}  // namespace
}  // namespace editors_test
