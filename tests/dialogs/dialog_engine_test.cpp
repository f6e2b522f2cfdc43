// The dialog engine's own rules, on a small window of its own: fields that show their
// focus by the cursor only, button-only dialogs, the list field, Esc and F1, and what
// follows a button's action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/dialog_engine.hpp"
#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace {

namespace k = ui::key;
using namespace dialogs;

// Gives each test a scripted backend and one open window, so input is queued before run_dialog and
// the screen can be read back. The window's inside starts at screen row 5, column 11, so window
// cell (r, c) is screen cell (4 + r, 10 + c); the clicks and row_text calls below depend on this.
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        be = &ui::start_scripted();
        ui::open_dialog_window(1, 5, 11, 12, 60);
    }
    void TearDown() override { ui::stop(); }
    // Queues the keys without running anything. run_dialog takes them later, so a script has to
    // contain the input that ends its dialog.
    void keys(std::initializer_list<int> codes) {
        for (int c : codes) be->feed_key(c);
    }
    // A dialog with three buttons on window row 7 whose presses are recorded; button 2
    // ends it.
    Dialog three_buttons() {
        Dialog d;
        d.open_buttons = [] {
            open_push_button(1, ui::button_default, "OK", 7, 2);
            open_push_button(2, ui::button_normal, "Cancel", 7, 12);
            open_push_button(3, ui::button_normal, "Help", 7, 26);
        };
        d.press = [this, &d](int b) {
            pressed.push_back(b);
            if (b == 2) d.done = true;
        };
        return d;
    }
    // The one button with the default look, 0 when none or more than one.
    static int default_look() {
        // The first match is stored and a further one turns the result into -1, which stays for a
        // third. With the look on buttons 1 and 3, found goes 1, then -1, and the caller gets 0,
        // which matches no button.
        int found = 0;
        for (int b = 1; b <= 3; ++b)
            if (ui::button_state(b) == ui::button_default) found = found == 0 ? b : -1;
        return std::max(found, 0);
    }
    ui::ScriptedBackend* be = nullptr;
    // Button numbers in the order their actions ran. A test that runs several dialogs has to clear
    // it between them.
    std::vector<int> pressed;
};

TEST_F(Engine, AButtonOnlyDialogStartsOnButtonOneAndTabGoesRoundTheButtons) {
    Dialog d = three_buttons();
    // Zero stands for no button, so these two keys have nothing to press. If either did press one,
    // its number would show up in the recorded list.
    d.esc_button = 0;
    d.help_button = 0;
    // Tab x3 comes back to OK; Esc and F1 do nothing; Enter presses OK, then Tab x1 and
    // Enter press Cancel.
    keys({k::tab, k::tab, k::tab, k::esc, k::f1, k::enter, k::tab, k::enter});
    run_dialog(d);
    EXPECT_EQ(pressed, (std::vector<int>{1, 2}));
    // An empty queue shows that the dialog ended on the last Enter and not on an earlier key.
    EXPECT_EQ(be->pending(), 0u);
}

TEST_F(Engine, EscAndF1PressTheirButtons) {
    struct Case {
        int esc_button, help_button;
        std::vector<int> pressed;
    };
    // In the first case F1 records 3 and Esc records 2, which ends the dialog. In the second F1
    // has no button and Esc presses OK, which does not end it.
    for (const Case& c : {Case{2, 3, {3, 2}}, Case{1, 0, {1, 1, 1, 2}}}) {
        pressed.clear();
        Dialog d = three_buttons();
        d.esc_button = c.esc_button;
        d.help_button = c.help_button;
        keys({k::f1, k::esc});
        // Esc on OK leaves the dialog running, so the script goes on: two more Esc make three
        // presses of 1, then Tab moves from OK to Cancel and Enter adds the 2 that ends the run.
        if (c.esc_button != 2) keys({k::esc, k::esc, k::tab, k::enter});
        run_dialog(d);
        EXPECT_EQ(pressed, c.pressed) << c.esc_button;
    }
}

TEST_F(Engine, WhatFollowsAPressThatDoesNotEndTheDialog) {
    // Tab from the field to OK, Tab twice to Help, Enter presses it.
    struct Case {
        // The mode under test, followed by the state expected at the F10 after Help's action: the
        // focused field, the focused button (0 for none) and the look of Help.
        AfterPress after;
        int focus_field, focus_button, help_look;
    };
    for (const Case c : {Case{AfterPress::refocus, 1, 0, ui::button_default},
                         Case{AfterPress::keep_default, 0, 3, ui::button_default},
                         Case{AfterPress::leave, 0, 3, ui::button_normal}}) {
        Dialog d = three_buttons();
        d.fields = {plain(Kind::text, 1, "", 2, 2, 10, 10)};
        d.after_press = c.after;
        // No expected value is -1, so a run in which F10 never reached the hook fails on all three
        // checks.
        int focus_field = -1, focus_button = -1, help_look = -1;
        d.press = [&](int b) {
            if (b == 3) return;
            d.done = true;
        };
        // Returning false leaves an event to the engine, which is how Tab and Enter still work
        // here. F10 comes after the press, so the hook sees the focus as the after_press mode left
        // it, then ends the dialog.
        d.key = [&](int event) {
            if (event != ui::ev_f10) return false;
            focus_field = d.focus_field;
            focus_button = d.focus_button;
            help_look = ui::button_state(3);
            d.done = true;
            return true;
        };
        keys({k::tab, k::tab, k::tab, k::enter, k::f10});
        run_dialog(d);
        EXPECT_EQ(focus_field, c.focus_field) << static_cast<int>(c.after);
        EXPECT_EQ(focus_button, c.focus_button) << static_cast<int>(c.after);
        EXPECT_EQ(help_look, c.help_look) << static_cast<int>(c.after);
    }
}

TEST_F(Engine, ThePressedButtonMayShowTheDefaultLookDuringItsAction) {
    // Help clicked while OK has the default look; the looks as the action sees them.
    for (const bool during : {false, true}) {
        Dialog d = three_buttons();
        d.default_look_during_press = during;
        std::vector<int> looks;
        d.press = [&](int b) {
            for (int h = 1; h <= 3; ++h) looks.push_back(ui::button_state(h));
            if (b == 2) d.done = true;
        };
        // Help starts at window column 26, which is screen column 36, and its label follows the "<
        // ", so column 38 is the H. Window row 7 is screen row 11.
        be->feed_click(11, 38);  // Help
        keys({k::esc});
        run_dialog(d);
        const int n = ui::button_normal, df = ui::button_default;
        const std::vector<int> help = during ? std::vector<int>{n, n, df} : std::vector<int>{n, n, n};
        // The action runs twice, for Help and then for Cancel on Esc, and adds three looks each
        // time. Just the first three belong to Help.
        EXPECT_EQ(std::vector<int>(looks.begin(), looks.begin() + 3), help) << during;
        EXPECT_EQ(ui::button_state(3), ui::button_normal) << "Esc took the look for Cancel";
    }
}

TEST_F(Engine, ButtonKeysPressTheirButtonsAsAClickDoes) {
    Dialog d = three_buttons();
    // Page Up stands for Help and Page Down for Cancel, so the second key also ends the dialog.
    d.button_keys = {{ui::ev_page_up, 3}, {ui::ev_page_down, 2}};
    int help_look = -1, typed_look = -1;
    d.press = [&](int b) {
        pressed.push_back(b);
        // The look of OK is noted while Help's action runs. The else keeps the closing press of
        // Cancel from overwriting it.
        if (b == 2) d.done = true;
        else help_look = ui::button_state(1);
    };
    d.key = [&](int event) {
        if (event != ui::ev_f10) return false;
        typed_look = ui::button_state(3);
        // F10 is taken here without ending the dialog, so Page Down is still read afterwards.
        return true;
    };
    keys({k::page_up, k::f10, k::page_down});
    run_dialog(d);
    EXPECT_EQ(pressed, (std::vector<int>{3, 2}));
    EXPECT_EQ(help_look, ui::button_normal) << "the key took the default look off OK";
    EXPECT_EQ(typed_look, ui::button_default) << "Help kept it after its action";
}

TEST_F(Engine, PlainFieldsKeepTheirCursorAndShiftTabMayActAsTab) {
    Dialog d = three_buttons();
    // The two kinds treat letters differently: the path keeps "cD" as typed, while the file name
    // turns "ab" and "x" into capitals.
    d.fields = {plain(Kind::path, 1, "", 2, 2, 10, 10), plain(Kind::file_name, 2, "", 3, 2, 10, 10)};
    d.first_focus = 2;
    d.shift_tab_as_tab = true;
    // Enter is turned into a press of the default button, and other events keep the engine's own
    // handling. Without default_move for the arrows, Up and Down would not change fields.
    d.move = [](int, int event) { return event == ui::ev_enter ? press_default : default_move; };
    // Field 2 has the focus first and gets "AB"; Left puts its cursor between the letters before
    // Up leaves it. On the return the "x" goes in at that place and gives "AXB", where a cursor
    // reset to the start or end would give "XAB" or "ABX".
    be->feed_keys("ab");
    keys({k::left, k::up});
    be->feed_keys("cD");
    keys({k::left, k::down});
    be->feed_keys("x");
    // Shift-Tab acts as Tab and goes from field 2 to OK, Tab goes on to Cancel, and Enter presses
    // it.
    keys({k::shift_tab, k::tab, k::enter});  // Cancel
    run_dialog(d);
    EXPECT_EQ(ui::edit_field_text(1), "cD");
    EXPECT_EQ(ui::edit_field_text(2), "AXB") << "typed into field 2 where its cursor was left";
    EXPECT_EQ(pressed, (std::vector<int>{2}));
}

// Where the focus is after each key: "f2" for field 2, "b3" for button 3 (which then
// carries the default look; on a field, button 1 carries it).
TEST_F(Engine, TabAndShiftTabVisitEveryFieldAndButtonInOrderWhenTheDialogAsks) {
    struct Case {
        const char* name;
        TabOrder order;
        bool second_present;
        std::vector<int> keys;
        std::vector<std::string> stops;
    };
    // With three fields and three buttons the full round has six stops, so seven keys pass the
    // starting point and show the wrap. The focus starts on field 1, which is why the first stop
    // for Tab is f2 and for Shift-Tab b3.
    const Case cases[] = {
        {"every field, Tab", TabOrder::every_field, true, {k::tab, k::tab, k::tab, k::tab, k::tab, k::tab, k::tab},
         {"f2", "f3", "b1", "b2", "b3", "f1", "f2"}},
        {"every field, Shift-Tab", TabOrder::every_field, true,
         {k::shift_tab, k::shift_tab, k::shift_tab, k::shift_tab, k::shift_tab, k::shift_tab, k::shift_tab},
         {"b3", "b2", "b1", "f3", "f2", "f1", "b3"}},
        {"every field, there and back", TabOrder::every_field, true, {k::tab, k::tab, k::tab, k::shift_tab, k::shift_tab},
         {"f2", "f3", "b1", "f3", "f2"}},
        {"an absent field is passed over", TabOrder::every_field, false,
         {k::tab, k::tab, k::tab, k::tab, k::tab, k::shift_tab, k::shift_tab},
         {"f3", "b1", "b2", "b3", "f1", "b3", "b2"}},
        // The editors' scheme: Tab goes to the buttons, Shift-Tab does nothing.
        {"to the buttons", TabOrder::to_buttons, true, {k::tab, k::tab, k::tab, k::tab, k::shift_tab, k::tab},
         {"b1", "b2", "b3", "f1", "f1", "b1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d = three_buttons();
        d.fields = {typed(Kind::text, "One", 1, 2, 1, "", 1, 10, 5, 5), typed(Kind::text, "Two", 2, 2, 2, "", 2, 10, 5, 5),
                    typed(Kind::text, "Three", 3, 2, 3, "", 3, 10, 5, 5)};
        d.field(2).present = c.second_present;
        d.tab_order = c.order;
        std::vector<std::string> stops;
        std::vector<int> looks;
        // Each key is followed by F9, which notes where the focus went.
        for (int key : c.keys) keys({key, k::f9});
        keys({k::f10});
        // F9 notes the focus and the look and changes neither, so the walk goes on undisturbed.
        // F10 comes last and ends the dialog; the Tabs are passed on to the engine.
        d.key = [&](int event) {
            if (event == ui::ev_fkey(9)) {
                stops.push_back(d.focus_field != 0 ? "f" + std::to_string(d.focus_field)
                                                   : "b" + std::to_string(d.focus_button));
                looks.push_back(default_look());
                return true;
            }
            if (event == ui::ev_f10) {
                d.done = true;
                return true;
            }
            return false;
        };
        run_dialog(d);
        EXPECT_EQ(stops, c.stops);
        // A wrong stop list does not abort the test, so the loop is bounded by what was really
        // recorded.
        for (std::size_t i = 0; i < stops.size() && i < looks.size(); ++i) {
            // For "b3" the digit gives button 3; for "f2" the look belongs on OK, so 1 is
            // expected. A look on two buttons or none was noted as 0 and fails either way.
            const int expected = stops[i][0] == 'b' ? stops[i][1] - '0' : 1;
            EXPECT_EQ(looks[i], expected) << "after key " << i + 1;
        }
    }
}

TEST_F(Engine, EnterInAFieldCanPressTheDefaultButton) {
    Dialog d = three_buttons();
    d.fields = {plain(Kind::text, 1, "", 2, 2, 10, 10)};
    // The return to the field shows in the second press: had the focus stayed on OK, two Tabs
    // would have reached Help, and a 3 would have been recorded in place of the 2.
    d.move = [](int, int event) { return event == ui::ev_enter ? press_default : default_move; };
    // Enter presses OK; the focus is back in the field, so Tab twice reaches Cancel.
    keys({k::enter, k::tab, k::tab, k::enter});
    run_dialog(d);
    EXPECT_EQ(pressed, (std::vector<int>{1, 2}));
}

TEST_F(Engine, AListTakesTheArrowsWhileTheCursorRestsOnTheDefaultButton) {
    Dialog d = three_buttons();
    std::vector<int> moves;
    int cursor_col = 0;
    // The second callback gets the list's keys and reports them as handled. Up, Right and Down
    // arrive there although a button has the default look, while Enter and Tab go to the buttons.
    d.fields = {list([](int) {}, [&](int event) {
        moves.push_back(event);
        return true;
    })};
    d.after_press = AfterPress::keep_default;
    d.press = [&](int b) {
        pressed.push_back(b);
        // The second press is the Enter that repeats Help, so the cursor is read inside the
        // action, before Tab or the click on Cancel can move it.
        if (pressed.size() == 2) cursor_col = be->screen().cursor_col;
        if (b == 2) d.done = true;
    };
    be->feed_click(11, 38);  // Help: it takes the default look
    keys({k::up, k::right, k::enter, k::tab, k::down});
    be->feed_click(11, 25);  // Cancel
    run_dialog(d);
    EXPECT_EQ(moves, (std::vector<int>{ui::ev_up, ui::ev_right, ui::ev_down}));
    EXPECT_EQ(pressed, (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(cursor_col, 10 + 26 + 2) << "the cursor was on Help when Enter repeated it";
    EXPECT_EQ(ui::button_state(1), ui::button_normal) << "Tab gave OK the default look, the click took it";
}

TEST_F(Engine, AMaskedEntryShowsStarsAndEndsWhenFull) {
    Dialog d = three_buttons();
    // A four-character entry at window row 2, column 2, which is screen row 6, column 12, where
    // the stars are read below.
    d.fields = {entry(1, 2, 2, 4, {.masked = true, .blanks_allowed = false, .fg = ui::white, .bg = ui::black})};
    int focus_button = 0;
    std::string typed;
    d.key = [&](int event) {
        if (event != ui::ev_f10) return false;
        focus_button = d.focus_button;
        typed = ui::edit_field_text(1);
        d.done = true;
        return true;
    };
    // The blank is refused, which leaves "ab"; Backspace makes it "a", and "cde" fills it up as
    // "acde". Had the blank been accepted, the text would have been "a cd".
    be->feed_keys("a b");
    keys({k::backspace});
    be->feed_keys("cdef");  // the fourth character ends the entry, "f" goes to the buttons
    keys({k::f10});
    run_dialog(d);
    EXPECT_EQ(typed, "acde");
    EXPECT_EQ(be->row_text(6, 12, 4), "****");
    EXPECT_EQ(focus_button, 1);
    EXPECT_EQ(ui::button_state(1), ui::button_default);
}

}  // namespace
