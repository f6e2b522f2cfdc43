// The Motorola group editor: the fleet map of the fourteen size codes, its messages, the
// failsoft channel and OK's order of checks.
#include "editors/group_motorola_editor.hpp"

#include <array>
#include <cstdio>
#include <vector>

#include "editor_fixture.hpp"

namespace editors_test {
namespace {

using editors::FleetPart;
using editors::fleet_map_message;

// The fleet map as the radio defines it: highest value of each fleet digit, each unit
// digit and the subfleet (M and O restrict the first fleet digit further).
struct MapRow {
    // Size codes count from 1. The letter serves only as a label in failure output; the digits are
    // kept as numbers, so F is 15.
    int size_code;
    char letter;
    std::array<int, 3> fleet, unit;
    int subfleet;
};
// Letters follow the codes up to 11, K, and then skip: 12 is M, 13 is O, 14 is Q. A letter
// therefore cannot be computed from its code. Reading row D: the fleet's last two digits must be
// 0, and units run from 000 to 1FF.
constexpr MapRow fleet_map[] = {
    {1, 'A', {7, 7, 15}, {0, 0, 15}, 3},  {2, 'B', {7, 0, 15}, {0, 3, 15}, 7},
    {3, 'C', {7, 0, 7}, {0, 7, 15}, 7},   {4, 'D', {7, 0, 0}, {1, 15, 15}, 15},
    {5, 'E', {7, 3, 15}, {0, 1, 15}, 3},  {6, 'F', {7, 1, 15}, {0, 1, 15}, 7},
    {7, 'G', {7, 1, 15}, {0, 3, 15}, 3},  {8, 'H', {7, 0, 15}, {0, 7, 15}, 3},
    {9, 'I', {7, 0, 7}, {0, 15, 15}, 3},  {10, 'J', {7, 0, 3}, {0, 15, 15}, 7},
    {11, 'K', {7, 0, 1}, {0, 15, 15}, 15}, {12, 'M', {6, 0, 0}, {3, 15, 15}, 15},
    {13, 'O', {4, 0, 0}, {7, 15, 15}, 15}, {14, 'Q', {0, 0, 0}, {15, 15, 15}, 15},
};

// v must lie in 0 to 15. Callers that add one to a maximum first test that it is below 15.
char hex(int v) { return "0123456789ABCDEF"[v]; }
std::string three(int d1, int d2, int d3) { return {hex(d1), hex(d2), hex(d3)}; }

// Starts from the highest value of each digit and raises one digit at a time, so a refusal can
// only come from that digit. For B the fleet 70F passes, while 80F and 71F must be refused.
TEST(FleetMap, EachSizeCodeTakesItsHighestDigitsAndRefusesOneMore) {
    for (const MapRow& r : fleet_map) {
        const auto& f = r.fleet;
        const auto& u = r.unit;
        SCOPED_TRACE(r.letter);
        EXPECT_EQ(fleet_map_message(r.size_code, FleetPart::fleet, three(f[0], f[1], f[2])), "");
        EXPECT_EQ(fleet_map_message(r.size_code, FleetPart::fleet, "000"), "");
        EXPECT_EQ(fleet_map_message(r.size_code, FleetPart::unit, three(u[0], u[1], u[2])), "");
        EXPECT_EQ(fleet_map_message(r.size_code, FleetPart::subfleet, std::string(1, hex(r.subfleet))), "");
        for (int i = 0; i < 3; ++i) {
            std::array<int, 3> over = f;
            // A maximum of F has no higher hex digit to try, so B's third fleet digit is left out.
            if (over[static_cast<std::size_t>(i)] < 15) {
                ++over[static_cast<std::size_t>(i)];
                EXPECT_NE(fleet_map_message(r.size_code, FleetPart::fleet, three(over[0], over[1], over[2])), "")
                    << "fleet digit " << i + 1;
            }
            over = u;
            if (over[static_cast<std::size_t>(i)] < 15) {
                ++over[static_cast<std::size_t>(i)];
                EXPECT_NE(fleet_map_message(r.size_code, FleetPart::unit, three(over[0], over[1], over[2])), "")
                    << "unit digit " << i + 1;
            }
        }
        // Skipped where the subfleet goes up to F, as with D, since there is no single digit above
        // it.
        if (r.subfleet < 15) {
            EXPECT_NE(fleet_map_message(r.size_code, FleetPart::subfleet, std::string(1, hex(r.subfleet + 1))), "");
        }
    }
}

TEST(FleetMap, ShortTextsAreReadRightAligned) {
    // D wants 700: "7" is 0 0 7; Q wants 000; B's unit "3F" is 0 3 F.
    EXPECT_NE(fleet_map_message(4, FleetPart::fleet, "7"), "");
    // Together with the line above this settles the alignment: read from the left, "7" would be
    // 700 and pass for D. In the same way "3F" for B would be 3F0, whose first digit breaks the
    // maximum of 0.
    EXPECT_EQ(fleet_map_message(4, FleetPart::fleet, "700"), "");
    EXPECT_EQ(fleet_map_message(14, FleetPart::fleet, "0"), "");
    EXPECT_EQ(fleet_map_message(2, FleetPart::unit, "3F"), "");
    EXPECT_NE(fleet_map_message(2, FleetPart::unit, "4F"), "");
}

// Tries each possible first digit with the other two at 0, because a highest value alone does not
// describe these codes. 100 lies below both maxima but is refused by both; 200 fits M but not O.
TEST(FleetMap, MAndOAllowOnlySomeFirstDigits) {
    for (int d1 = 0; d1 <= 15; ++d1) {
        const std::string fleet = three(d1, 0, 0);
        EXPECT_EQ(fleet_map_message(12, FleetPart::fleet, fleet).empty(), d1 % 2 == 0 && d1 <= 6) << fleet;
        EXPECT_EQ(fleet_map_message(13, FleetPart::fleet, fleet).empty(), d1 == 0 || d1 == 4) << fleet;
    }
    // M and O list the permitted first digits instead of a range. The shorter lines are padded
    // with blanks to the length of the first, so the text must match to the last blank.
    EXPECT_EQ(fleet_map_message(12, FleetPart::fleet, "300"),
              "In Motorola Group, with fleet type M:|"
              " 1st fleet number must be 0, 2, 4 or 6|"
              " 2nd fleet number must be 0           |"
              " 3rd fleet number must be 0           ");
    // Here the second digit is at fault, yet the message still gives the rules for all three.
    EXPECT_EQ(fleet_map_message(13, FleetPart::fleet, "010"),
              "In Motorola Group, with fleet type O:|"
              " 1st fleet number must be 0 or 4|"
              " 2nd fleet number must be 0     |"
              " 3rd fleet number must be 0     ");
}

// The bar separates the lines of a message. The wording depends on the size code and the part
// checked, not on which digit failed: 780 breaks A only in its second digit, and the third line
// still says 0-F.
TEST(FleetMap, MessagesCarryTheRangeOfEveryDigit) {
    EXPECT_EQ(fleet_map_message(1, FleetPart::fleet, "780"),
              "In Motorola Group, with fleet type A :|"
              "    1st fleet number must be 0-7|"
              "    2nd fleet number must be 0-7|"
              "    3rd fleet number must be 0-F");
    // A maximum of 0 gives two blanks instead of a range.
    EXPECT_EQ(fleet_map_message(3, FleetPart::fleet, "5A1"),
              "In Motorola Group, with fleet type C :|"
              "    1st fleet number must be 0-7|"
              "    2nd fleet number must be 0  |"
              "    3rd fleet number must be 0-7");
    EXPECT_EQ(fleet_map_message(4, FleetPart::unit, "200"),
              "In Motorola Group, with fleet type D :|"
              "    1st unit number must be 0-1|"
              "    2nd unit number must be 0-F|"
              "    3rd unit number must be 0-F");
    // The subfleet message has two lines and no colon after the letter, unlike the fleet and unit
    // messages.
    EXPECT_EQ(fleet_map_message(1, FleetPart::subfleet, "4"),
              "In Motorola Group, with fleet type A |subfleet must be within range [0-3]");
    EXPECT_EQ(fleet_map_message(14, FleetPart::fleet, "001"),
              "In Motorola Group, with fleet type Q :|"
              "    1st fleet number must be 0  |"
              "    2nd fleet number must be 0  |"
              "    3rd fleet number must be 0  ");
}

TEST(FleetMap, NoRuleWithoutASizeCodeAndNoneOutsideTheTable) {
    // 0 means that no size code is chosen, and 15 is the first value past the table. FFF and F
    // would break the rules of code 1, so an empty result shows that no row was applied.
    for (int size : {0, 15, -1, 300}) {
        EXPECT_EQ(fleet_map_message(size, FleetPart::fleet, "FFF"), "") << size;
        EXPECT_EQ(fleet_map_message(size, FleetPart::unit, "FFF"), "") << size;
        EXPECT_EQ(fleet_map_message(size, FleetPart::subfleet, "F"), "") << size;
    }
    // Missing values are left to OK, which has its own messages for them; otherwise merely passing
    // through an empty field would raise a message.
    EXPECT_EQ(fleet_map_message(1, FleetPart::fleet, ""), "") << "an empty text is no violation";
}

TEST(FleetMap, ATextThatIsNoHexNumberBreaksEveryRule) {
    // Q's units go up to FFF and D's subfleets up to F, so these texts cannot fail for being too
    // large. They are refused because G and * are not hex digits.
    EXPECT_NE(fleet_map_message(14, FleetPart::unit, "1G"), "");
    EXPECT_NE(fleet_map_message(4, FleetPart::subfleet, "*"), "");
}

// Runs the Motorola editor directly on group 1, without the system editor around it. Rows and
// columns in these tests count from 1 inside the editor's window.
class MotorolaGroup : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        prepare();
    }
    // Sets the system kind and the window position but leaves the group record alone. What a test
    // stored there therefore survives restart(), and tests that need an empty group assign a new
    // GroupRecord themselves.
    void prepare() {
        sys(1).system_type = data::motorola;
        window_at(9, 24);
    }
    void restart() {
        be = &ui::start_scripted();
        prepare();
    }
    void run() { editors::edit_motorola_group(screens_state::current_system_record().border_offset); }
    data::GroupRecord& g() { return group(1); }
    // The values fit size code A: 123 is within 7-7-F, 00A within 0-0-F, and 2 within 0-3. Other
    // codes may refuse them; D, for example, wants 0 as second fleet digit, so tests that press OK
    // with another code replace the fleet.
    void valid_group(int16_t size = 1) {
        g().fleet_number = "123";
        g().size_code = size;
        g().unit_number = "00A";
        g().subfleet = "2";
        g().failsoft_channel = "";
    }
    void ok() { keys({k::tab, k::enter}); }
    // The default of three empties a full fleet, unit or failsoft field. Typing without it would
    // start from the stored text.
    void clear(int n = 3) {
        for (int i = 0; i < n; ++i) keys({k::backspace});
    }
    // Finds the field by its highlighted caption: field f stands on row f + 2, so fields 1 to 5
    // are rows 3 to 7. Returns 0 when none is highlighted, as when a button has the focus, and -1
    // when more than one is.
    int focused() const {
        int found = 0;
        for (int f = 1; f <= 5; ++f)
            if (highlighted(f + 2, 2)) found = found ? -1 : f;
        return found;
    }
};

TEST_F(MotorolaGroup, OpensWithCaptionsAndTheStoredValues) {
    // M refuses a fleet of 123, but opening the editor checks nothing, so the stored values must
    // appear without a message.
    valid_group(12);
    g().failsoft_channel = "77";
    run_open([&] { run(); });
    EXPECT_EQ(text(1, 11, 32), " Group Information For System 1 ");
    EXPECT_EQ(text(3, 2, 12), "Fleet Number");
    EXPECT_EQ(text(3, 26, 15), "[3-digit-Hex] :");
    EXPECT_EQ(text(3, 43, 3), "123");
    EXPECT_EQ(text(4, 2, 9), "Size Code");
    EXPECT_EQ(text(4, 34, 7), "[+/-] :");
    EXPECT_EQ(text(4, 42, 3), " M ");
    EXPECT_EQ(text(5, 26, 15), "[3-digit-Hex] :");
    EXPECT_EQ(text(5, 43, 3), "00A");
    EXPECT_EQ(text(6, 2, 8), "Subfleet");
    EXPECT_EQ(text(6, 26, 15), "[1-digit-Hex] :");
    EXPECT_EQ(text(6, 43, 1), "2");
    EXPECT_EQ(text(7, 2, 8), "Failsoft");
    EXPECT_EQ(text(7, 31, 10), "[1..602] :");
    EXPECT_EQ(text(7, 43, 3), "77 ");
    EXPECT_EQ(text(9, 5, 25), "[F4] : Check the FCC code");
    EXPECT_EQ(text(12, 6, 6), "< OK >");
    EXPECT_EQ(text(12, 40, 13), "< F3: Erase >");
    EXPECT_EQ(focused(), 1);
}

TEST_F(MotorolaGroup, FirstFleetDigitChoosesTheSizeCodeWhichOkThenHoldsItTo) {
    // 5A1 with no size code: C is chosen on leaving; C's fleet rule refuses 5A1 on OK.
    type("5A1");
    // Enter leaves the field, and that is when the size code is chosen. The choice looks at the
    // first digit alone, so C is taken for 5A1 although its second digit must be 0.
    keys({k::enter});
    run_open([&] { run(); });
    EXPECT_EQ(text(4, 42, 3), " C ");
    EXPECT_EQ(be->beep_count(), 0);

    restart();
    g() = data::GroupRecord{};
    type("5A1");
    keys({k::enter});
    ok();
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("In Motorola Group, with fleet type C :")) << screen_text();
    EXPECT_TRUE(on_screen("    2nd fleet number must be 0  "));

    // d1 0..1 A, 2..3 B, 4..5 C, 6 and above D.
    struct Case {
        const char* fleet;
        const char* size;
    };
    // The first digit is taken after right alignment: "2" is 002 and gives A, while "200" gives B.
    // F00 gives D even though D would refuse that fleet.
    for (const Case c : {Case{"1FF", " A "}, Case{"2", " A "}, Case{"200", " B "}, Case{"3", " A "},
                         Case{"400", " C "}, Case{"600", " D "}, Case{"F00", " D "}}) {
        restart();
        g() = data::GroupRecord{};
        type(c.fleet);
        keys({k::enter});
        run_open([&] { run(); });
        EXPECT_EQ(text(4, 42, 3), c.size) << c.fleet;
    }
}

TEST_F(MotorolaGroup, FleetChecksOfTheEdgeCases) {
    struct Case {
        int16_t size;
        const char* fleet;
        bool accepted;
    };
    // The row with 4 and "7" is refused because the text means 007, and D's third digit must be 0.
    const Case cases[] = {
        {1, "777", true},  {1, "780", false}, {4, "7", false},   {4, "700", true},
        {12, "200", true}, {12, "300", false}, {13, "000", true}, {13, "400", true},
        {13, "200", false}, {14, "000", true}, {14, "100", false},
    };
    for (const Case& c : cases) {
        restart();
        valid_group(c.size);
        // Emptied so that the typed digits are the whole text and do not join the 123 from
        // valid_group().
        g().fleet_number = "";
        type(c.fleet);
        if (c.accepted) {
            // OK needs a complete group, so unit 00A and subfleet 2 must also fit the codes marked
            // as accepted, 1, 4, 12, 13 and 14. They do, leaving the fleet as the value under
            // test.
            ok();
            run();
            EXPECT_EQ(g().fleet_number.trimmed(), c.fleet);
            EXPECT_EQ(be->beep_count(), 0) << c.fleet;
        } else {
            keys({k::enter});
            run_open([&] { run(); });
            EXPECT_TRUE(on_screen("In Motorola Group, with fleet type")) << c.size << " " << c.fleet;
            EXPECT_TRUE(g().fleet_number.blank()) << "nothing written";
        }
    }
}

TEST_F(MotorolaGroup, TheFleetMessageShowsItsThreeLines) {
    valid_group(1);
    clear();
    type("780");
    keys({k::enter});
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("In Motorola Group, with fleet type A :")) << screen_text();
    EXPECT_TRUE(on_screen("    1st fleet number must be 0-7"));
    EXPECT_TRUE(on_screen("    2nd fleet number must be 0-7"));
    EXPECT_TRUE(on_screen("    3rd fleet number must be 0-F"));
    // The beep count stands for the number of messages raised: one refusal, one beep.
    EXPECT_EQ(be->beep_count(), 1);
}

TEST_F(MotorolaGroup, AFailedCheckShowsItsMessageButTheFocusMovesOn) {
    valid_group(1);
    clear();
    type("780");
    keys({k::enter, k::enter});  // leave the fleet, close the message
    run_open([&] { run(); });
    // Since a refused text does not hold the focus, leaving a field is no proof that it is valid;
    // OK has to check the fields again.
    EXPECT_EQ(focused(), 2);
    EXPECT_EQ(text(3, 43, 3), "780") << "the text stays";
}

TEST_F(MotorolaGroup, UnitAndSubfleetRules) {
    struct Case {
        int16_t size;
        int field;  // 3 unit, 4 subfleet
        const char* typed;
        bool accepted;
        const char* message_line;  // a line of the refusal
    };
    const Case cases[] = {
        {4, 3, "1FF", true, ""},
        {4, 3, "200", false, "    1st unit number must be 0-1"},
        {14, 3, "FFF", true, ""},
        {1, 4, "4", false, "subfleet must be within range [0-3]"},
        {2, 4, "4", true, ""},
    };
    for (const Case& c : cases) {
        restart();
        valid_group(c.size);
        // Picks a fleet that the size code accepts, 700 for D and 000 otherwise, so that a refusal
        // can only concern the unit or the subfleet.
        g().fleet_number = c.size == 14 ? "000" : c.size == 4 ? "700" : "000";
        for (int i = 1; i < c.field; ++i) keys({k::down});
        clear(c.field == 3 ? 3 : 1);
        type(c.typed);
        if (c.accepted) {
            ok();
            run();
            EXPECT_EQ(c.field == 3 ? g().unit_number.trimmed() : g().subfleet.trimmed(), c.typed);
        } else {
            keys({k::enter});
            run_open([&] { run(); });
            EXPECT_TRUE(on_screen(c.message_line)) << c.typed << "\n" << screen_text();
            EXPECT_TRUE(on_screen("In Motorola Group, with fleet type"));
        }
    }
}

TEST_F(MotorolaGroup, SizeCodeSteppingAndCtrlS) {
    struct Case {
        int16_t stored;
        std::vector<int> keys;  // pressed on the size code field
        const char* shown;
    };
    // Plain stepping goes round A to D, so + on D gives A. Ctrl-S opens the codes up to Q, and a
    // stored code above D has them open from the start: six steps from 8 reach 14, Q, and the
    // seventh wraps to A. Five steps back from 5 pass 4, 3, 2 and 1 and end on Q.
    const Case cases[] = {
        {4, {'+'}, " A "},
        {4, {k::ctrl_s, '+'}, " E "},
        {1, {'-'}, " D "},
        {0, {'+'}, " A "},
        {0, {'-'}, " D "},
        {0, {k::ctrl_s, '-'}, " Q "},
        {8, {'+', '+', '+', '+', '+', '+'}, " Q "},
        {8, {'+', '+', '+', '+', '+', '+', '+'}, " A "},
        {5, {'-', '-', '-', '-', '-'}, " Q "},
    };
    for (const Case& c : cases) {
        restart();
        g() = data::GroupRecord{};
        g().size_code = c.stored;
        // Leaving an empty fleet field must not choose a size code. If it chose A, the row with 0
        // and + would show B.
        keys({k::down});
        for (int key : c.keys) keys({key});
        run_open([&] { run(); });
        EXPECT_EQ(text(4, 42, 3), c.shown) << c.stored << ", " << c.keys.size() << " keys";
    }
}

TEST_F(MotorolaGroup, ChangingTheSizeCodeChecksNothingUntilOk) {
    valid_group(1);
    g().fleet_number = "770";
    // The fleet's first digit 7 would suggest D, but a size code already set is kept on leaving.
    // Three steps therefore start at A and go through B and C to D.
    keys({k::down, '+', '+', '+'});  // A -> D, which refuses 770
    run_open([&] { run(); });
    EXPECT_EQ(be->beep_count(), 0);

    restart();
    keys({k::down, '+', '+', '+'});
    ok();
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("In Motorola Group, with fleet type D :")) << screen_text();
}

TEST_F(MotorolaGroup, FailsoftChecks) {
    valid_group(1);
    keys({k::down, k::down, k::down, k::down});
    // 603 is the one number between the two permitted ranges, 1-602 and 604-830.
    type("603");
    keys({k::enter});
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Invalid Failsoft Code")) << screen_text();
    EXPECT_TRUE(on_screen("Range of failsoft is : 1-602"));
    EXPECT_TRUE(on_screen("or extended 604-830"));

    // The focus moves on to OK; OK refuses until the field is corrected or emptied.
    restart();
    keys({k::down, k::down, k::down, k::down});
    type("603");
    keys({k::enter, k::enter});  // leave, close the message
    run_open([&] { run(); });
    EXPECT_EQ(focused(), 0);
    // With no caption highlighted, the default state of button 1 confirms that the focus went on
    // to OK and was not lost.
    EXPECT_EQ(ui::button_state(1), ui::button_default);

    restart();
    keys({k::down, k::down, k::down, k::down});
    type("603");
    keys({k::enter, k::enter, k::enter, k::enter});  // leave, message, OK, message again
    run_open([&] { run(); });
    EXPECT_TRUE(g().failsoft_channel.blank()) << "not written";

    // Two ways out of the refusal: the lowest extended channel, and an empty field, since the
    // failsoft is optional.
    for (const char* fixed : {"604", ""}) {
        restart();
        // The first pass stores 604, and restart() keeps the record. Without this line the second
        // pass would begin with that text in the field.
        g().failsoft_channel = "";
        keys({k::down, k::down, k::down, k::down});
        type("603");
        keys({k::enter, k::enter, k::enter, k::enter});
        keys({k::up});  // back from field 1 to the failsoft
        clear();
        type(fixed);
        ok();
        run();
        EXPECT_EQ(g().failsoft_channel.trimmed(), fixed);
        EXPECT_EQ(g().fleet_number.trimmed(), "123");
    }
}

TEST_F(MotorolaGroup, OkChecksInItsOrder) {
    struct Case {
        const char* fleet;
        int16_t size;
        const char* unit;
        const char* subfleet;
        const char* message;
    };
    // The first row is blank throughout; a size code alone already makes the group count as not
    // blank, so the second row is asked for its fleet. In the last row 0F0 breaks A's second unit
    // digit, and that message comes before the one for the missing subfleet.
    const Case cases[] = {
        {"", 0, "", "", "Blank group is not allowed"},
        {"", 1, "", "", "Please enter Fleet number"},
        {"001", 1, "", "", "Please enter Unit number"},
        {"001", 1, "001", "", "Please enter Subfleet"},
        {"", 1, "", "3", "Please enter Fleet number"},
        {"001", 1, "0F0", "", "In Motorola Group, with fleet type A :"},  // a field check first
    };
    for (const Case& c : cases) {
        restart();
        g() = data::GroupRecord{};
        g().fleet_number = c.fleet;
        g().size_code = c.size;
        g().unit_number = c.unit;
        g().subfleet = c.subfleet;
        const data::GroupRecord before = g();
        ok();
        run_open([&] { run(); });
        EXPECT_TRUE(on_screen(c.message)) << c.message << "\n" << screen_text();
        EXPECT_EQ(g(), before);
    }
}

TEST_F(MotorolaGroup, OkStopsAtTheFirstFailedFieldCheck) {
    // Fleet and unit both break A's rules, the failsoft is invalid too: only the fleet
    // message comes, and after it the editor waits again.
    valid_group(1);
    g().fleet_number = "780";
    g().unit_number = "0F0";
    g().failsoft_channel = "603";
    const data::GroupRecord before = g();
    // The click takes screen positions: the window starts at row 9, column 24, so its row 12,
    // column 7, inside the OK button, is 8 + 12 and 23 + 7. Clicking avoids leaving the fleet by
    // key, which would raise its message before OK does.
    be->feed_click(8 + 12, 23 + 7);  // OK, without leaving the fleet first
    keys({k::enter});                // the fleet message's OK
    run_open([&] { run(); });
    EXPECT_FALSE(on_screen("unit number")) << screen_text();
    EXPECT_FALSE(on_screen("Invalid Failsoft Code"));
    EXPECT_EQ(be->beep_count(), 1);
    EXPECT_EQ(g(), before);

    // The failsoft is checked before the blank checks.
    restart();
    // The group is blank apart from the failsoft, so both messages could apply and the one shown
    // reveals the order.
    g() = data::GroupRecord{};
    g().failsoft_channel = "603";
    ok();
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Invalid Failsoft Code")) << screen_text();
    EXPECT_FALSE(on_screen("Blank group is not allowed"));
}

TEST_F(MotorolaGroup, OkWritesTheFiveValuesAndCancelNothing) {
    type("700");
    keys({k::down, k::down});  // leaving the fleet chose size code D
    type("1FF");
    keys({k::down});
    type("E");
    keys({k::down});
    // 830 is the top of the extended range and must still be accepted.
    type("830");
    ok();
    run();
    EXPECT_EQ(g().fleet_number.str(), "700");
    EXPECT_EQ(g().size_code, 4);
    EXPECT_EQ(g().unit_number.str(), "1FF");
    EXPECT_EQ(g().subfleet.str(), "E");
    EXPECT_EQ(g().failsoft_channel.str(), "830");

    for (int leave : {k::esc, 0}) {
        restart();
        const data::GroupRecord before = g();
        // The step changes the size code from D to A, so there is an unsaved change for Esc or the
        // Cancel button to discard.
        keys({k::down, '+'});
        if (leave == k::esc)
            keys({k::esc});
        else
            keys({k::tab, k::tab, k::enter});  // Cancel
        run();
        EXPECT_EQ(g(), before);
    }
}

TEST_F(MotorolaGroup, EraseBlanksEverythingAndSwitchesExtendedCodesOff) {
    valid_group(8);
    // valid_group() leaves 123, whose second digit H refuses; 105 keeps within 7-0-F.
    g().fleet_number = "105";  // within H
    g().failsoft_channel = "12";
    const data::GroupRecord before = g();
    keys({k::down, k::down, k::f3});
    run_open([&] { run(); });
    for (int row = 3; row <= 7; ++row) EXPECT_EQ(text(row, 42, 5), "     ") << row;
    EXPECT_EQ(focused(), 1);
    // Erase empties the fields on the screen only. The record changes no earlier than OK, which is
    // why Esc after F3 below still leaves it whole.
    EXPECT_EQ(g(), before);

    restart();
    // The stored code 8 had opened the codes up to Q. After Erase, stepping back from blank gives
    // D; with them still open it would give Q, as in the stepping test.
    keys({k::f3, k::down, '-'});  // back to A..D only
    run_open([&] { run(); });
    EXPECT_EQ(text(4, 42, 3), " D ");

    restart();
    keys({k::f3, k::esc});
    run();
    EXPECT_EQ(g(), before);
}

TEST_F(MotorolaGroup, F4PutsTheCheckedCodeIntoTheFailsoftField) {
    valid_group(1);
    // F4 opens the code check over the editor. Enter checks the typed number, and Esc returns to
    // the group with the result, 1, in the failsoft field.
    keys({k::down, k::down, k::down, k::down, k::f4, k::home});
    type("8510125");
    keys({k::enter, k::esc});
    run_open([&] { run(); });
    EXPECT_EQ(text(7, 43, 3), "1  ");
    EXPECT_EQ(focused(), 5);

    restart();
    // Same keys, but started from the fleet field: the result is then dropped, and neither the
    // fleet nor the failsoft changes.
    keys({k::f4, k::home});
    type("8510125");
    keys({k::enter, k::esc});
    run_open([&] { run(); });
    EXPECT_EQ(text(3, 43, 3), "123") << "other fields keep their texts";
    EXPECT_EQ(text(7, 43, 3), "   ");
}

TEST_F(MotorolaGroup, ASizeCodeOutsideTheTableIsShownBlankAndIsNoSizeCode) {
    valid_group(40);
    run_open([&] { run(); });
    EXPECT_EQ(text(4, 42, 3), "   ");

    restart();
    keys({k::down, k::down});  // leaving the fleet chooses a size code from its first digit
    ok();
    run();
    // The stored 40 counts as no code, so leaving the fleet chooses again: 123 begins with 1,
    // which gives A, code 1. OK then replaces the 40 in the record.
    EXPECT_EQ(g().size_code, 1);
}

}  // namespace
}  // namespace editors_test
