// Data, Common Data.
#include "editors/common_data_editor.hpp"

#include "editor_fixture.hpp"

namespace editors_test {
namespace {

// Runs the Common Data dialog on scripted input and checks either the screen it leaves open or the
// values it stores. SetUp lets the base class reset the state first and then loads the startup
// defaults, which the expected values are counted from. The window origin is set there too, as it
// stays valid when a test starts a new backend. Stored values also outlive such a restart, so
// tests with several runs reset what they depend on or take a new snapshot.
class CommonData : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        data::set_startup_common_defaults(common());
        window_at(6, 3);
    }
    data::CommonData& common() { return st().data.common; }
    void run() { editors::edit_common_data(); }
};

TEST_F(CommonData, OpensWithEveryCaptionAndValueInItsPlace) {
    common().ani_code = "12*#";
    run_open([&] { run(); });
    struct Place {
        int row, col;
        const char* text;
    };
    const Place places[] = {
        {0, 26, " COMMON DATA "},
        {2, 3, "Alert Tone"},        {2, 38, "[space] :"}, {2, 48, " ENABLE "},
        {3, 3, "Failsoft Alert"},    {3, 24, "(Motorola)"}, {3, 38, "[space] :"}, {3, 48, " DISABLE "},
        {5, 3, "ANI Information:"},
        {6, 8, "First Digit Delay"}, {6, 40, "[+/-] :"},   {6, 48, " 0.5 "},     {6, 58, "sec."},
        {7, 8, "ANI Speed On/Off"},  {7, 40, "[+/-] :"},   {7, 48, " 80/80 "},   {7, 58, "msec."},
        {8, 8, "ANI code        [16-digit: 0-9,*,#,P] :"}, {8, 48, "12*#"},
        {11, 10, "< OK >"},          {11, 28, "< Cancel >"}, {11, 50, "< F1: Help >"},
    };
    // As many characters are read as the expected text has, so the blanks around a value such as "
    // 0.5 " are checked too.
    for (const Place& p : places)
        EXPECT_EQ(text(p.row, p.col, static_cast<int>(std::string(p.text).size())), p.text) << p.text;
    EXPECT_TRUE(highlighted(2, 3));
    EXPECT_TRUE(highlighted(2, 49));
    EXPECT_FALSE(highlighted(3, 3));
    EXPECT_EQ(ui::button_state(1), ui::button_default);
}

TEST_F(CommonData, UpAndDownMoveTheHighlightWithWrapAround) {
    struct Case {
        std::vector<int> moves;
        int caption_row, caption_col;
    };
    // The five fields stand in rows 2, 3, 6, 7 and 8. Up from the first wraps to row 8, five Downs
    // come full circle, and Enter moves on like Down, so two of them reach row 6.
    const Case cases[] = {
        {{k::down}, 3, 3},
        {{k::up}, 8, 8},
        {{k::down, k::down, k::down, k::down, k::down}, 2, 3},
        {{k::enter, k::enter}, 6, 8},
    };
    for (const Case& c : cases) {
        be = &ui::start_scripted();
        for (int m : c.moves) be->feed_key(m);
        run_open([&] { run(); });
        EXPECT_TRUE(highlighted(c.caption_row, c.caption_col)) << c.caption_row;
        EXPECT_FALSE(highlighted(2, 3) && c.caption_row != 2);
    }
}

TEST_F(CommonData, FirstDigitDelayStepsThroughOffAndHalfSeconds) {
    common().first_digit_delay = 0;
    keys({k::down, k::down});
    run_open([&] { run(); });
    EXPECT_EQ(text(6, 48, 9), " DISABLE ");
    EXPECT_EQ(text(6, 58, 4), "    ");

    be = &ui::start_scripted();
    keys({k::down, k::down, '+'});
    run_open([&] { run(); });
    EXPECT_EQ(text(6, 48, 9), " 0.5     ");
    EXPECT_EQ(text(6, 58, 4), "sec.");

    // The value counts half seconds and is still 0 in the record, as the runs before did not
    // store. One step below 0 wraps to the top, 255 * 0.5 = 127.5, and the unit is shown again.
    be = &ui::start_scripted();
    keys({k::down, k::down, '-'});
    run_open([&] { run(); });
    EXPECT_EQ(text(6, 48, 7), " 127.5 ");
    EXPECT_EQ(text(6, 58, 4), "sec.");
}

TEST_F(CommonData, KeysActOnlyOnTheirFields) {
    // Space on the delay and "+" on the alert tone do nothing; "+" on ANI speed 8 wraps.
    common().ani_speed = 8;
    // The last Enter only moves on to field 2, which is why failsoft_alert must still be 0 below;
    // the Tab then goes to OK.
    keys({'+', k::down, k::down, k::space, k::down, '+', k::up, k::up, k::up, k::space, k::enter});
    // focus is back on field 1 after Up x3 from field 4; Space toggles the alert tone.
    keys({k::tab, k::enter});
    run();
    EXPECT_EQ(common().alert_tone, 0);
    EXPECT_EQ(common().failsoft_alert, 0);
    EXPECT_EQ(common().first_digit_delay, 1);
    EXPECT_EQ(common().ani_speed, 0);
}

struct AniCase {
    const char* typed;
    bool accepted;
    const char* stored;
};

TEST_F(CommonData, AniCodeCharacters) {
    const AniCase cases[] = {
        {"12*#P", true, "12*#P"}, {"1 2", true, "1 2"}, {"", true, ""},
        {"12A", false, nullptr},  {"1-2", false, nullptr},
    };
    for (const AniCase& c : cases) {
        be = &ui::start_scripted();
        // An accepted case stores its code, so the field is emptied before each round.
        common().ani_code = "";
        keys({k::up, k::backspace});  // field 5 starts as one blank
        type(c.typed);
        // Enter checks the code. If it passes, the focus goes on to OK and the next Enter presses
        // it; if not, that next Enter closes the message and the dialog is still open when the
        // script ends.
        keys({k::enter});
        if (c.accepted) {
            keys({k::enter});  // OK
            run();
            EXPECT_EQ(common().ani_code, data::FixedText<16>(c.stored)) << c.typed;
            EXPECT_EQ(be->beep_count(), 0);
        } else {
            keys({k::enter});  // the message's OK
            run_open([&] { run(); });
            EXPECT_EQ(be->beep_count(), 1) << c.typed;
            EXPECT_TRUE(highlighted(8, 8)) << "the focus stays in the ANI code";
            EXPECT_EQ(common().ani_code, data::FixedText<16>("")) << c.typed;
        }
    }
}

TEST_F(CommonData, TheRefusalShowsItsMessage) {
    keys({k::up});
    type("12A");
    keys({k::tab});
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Invalid ANI Code"));
    EXPECT_TRUE(on_screen("ANI code should only contain 0-9, *, #, P"));
}

TEST_F(CommonData, OkOnTheButtonStoresAndEscDropsEverything) {
    keys({k::space, k::down, k::space, k::down, '+', k::down, '+', k::down});
    type("9");
    keys({k::tab, k::enter});
    run();
    EXPECT_EQ(common().alert_tone, 0);
    EXPECT_EQ(common().failsoft_alert, 1);
    EXPECT_EQ(common().first_digit_delay, 2);
    EXPECT_EQ(common().ani_speed, 3);
    EXPECT_EQ(common().ani_code, data::FixedText<16>("9"));

    be = &ui::start_scripted();
    // Taken after the first run's OK, so the second run must leave those stored values, not the
    // startup defaults.
    const data::CommonData before = common();
    keys({k::space, k::down, k::space, k::down, '+', k::down, '-', k::down});
    type("77");
    keys({k::esc});
    run();
    EXPECT_EQ(common(), before);
}

TEST_F(CommonData, LeavingTheAniCodeRedrawsItOverItsField) {
    common().ani_code = "55";
    // Up wraps to the ANI code and Down wraps back to field 1, so the code is left without any
    // change.
    keys({k::up, k::down});
    run_open([&] { run(); });
    EXPECT_EQ(text(8, 48, 4), "55  ");
    EXPECT_FALSE(highlighted(8, 8));
}

TEST_F(CommonData, AClickFocusesAFieldAndAClickOnOkStores) {
    // The origin is row 5, column 2, so this is row 7, column 50 of the window, inside the speed
    // value. The "+" reaches that field with no arrow key before it.
    be->feed_click(5 + 7, 2 + 50);  // ANI Speed's field
    keys({'+'});
    be->feed_click(5 + 11, 2 + 12);  // OK
    run();
    EXPECT_EQ(common().ani_speed, 3);
}

}  // namespace
}  // namespace editors_test
