// The conventional group editor: the FCC channel, the coupled tone types and the
// squelch tail rule.
#include "editors/group_conventional_editor.hpp"

#include <vector>

#include "editor_fixture.hpp"

namespace editors_test {
namespace {

// Caption places of the nine fields, for "which field has the focus".
struct Place {
    // Relative to the window's inside, as `text` and `highlighted` expect.
    int row, col;
};
// Indexed by field number, so entry 0 is only a filler. Fields 1 to 7 stand below each other on
// rows 3 to 9; 8 and 9 are the tone fields, to the right of RX and TX Tone Type on rows 5 and 6.
constexpr Place caption_of[10] = {{0, 0}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2},
                                  {8, 2}, {9, 2}, {5, 53}, {6, 53}};

// Works on group 1 of a conventional system. The tests rely on one rule of the editor: a tone type
// or tone field adjusts the other side only when it is left, and the group record changes only on
// OK. So the screen is read with the editor open, and the record after it has closed.
class ConventionalGroup : public EditorTest {
protected:
    // The base set-up resets the state, so the system type can only be set after it.
    void SetUp() override {
        EditorTest::SetUp();
        prepare();
    }
    // Sets the type and the origin but does not touch the group, so values a test has put there
    // survive a restart.
    void prepare() {
        sys(1).system_type = data::conventional;
        window_at(9, 2);
    }
    // The group keeps what an earlier run stored in it. A test that needs other values sets them
    // after this call.
    void restart() {
        be = &ui::start_scripted();
        prepare();
    }
    // The border offset is read at each call from the current system, as the editor's argument.
    void run() { editors::edit_conventional_group(screens_state::current_system_record().border_offset); }
    data::GroupRecord& g() { return group(1); }
    // From field 1 down to field n.
    void down_to(int n) {
        // Sends n - 1 Downs. It serves fields 1 to 7 only, because Down skips the tone fields and
        // goes from 7 back to 1.
        for (int i = 1; i < n; ++i) keys({k::down});
    }
    // From any field one Tab reaches OK. Leaving the field this way runs its check, so a test can
    // be stopped here by a message.
    void ok() { keys({k::tab, k::enter}); }
    // Returns the number of the one lit caption, 0 if none is lit because a button has the focus,
    // and -1 if several are. With fields 3 and 5 lit, `found` goes from 3 to -1, so two highlights
    // never pass as one.
    int focused() const {
        int found = 0;
        for (int f = 1; f <= 9; ++f)
            if (highlighted(caption_of[f].row, caption_of[f].col)) found = found ? -1 : f;
        return found;
    }
    // Types are 0 for NO TONE, 1 for CTCSS, 2 for DCS and 3 for DCS INVERT. A tone is a position
    // in the list of its type counted from 1, not a frequency or code.
    void tones(int16_t rx_type, int16_t rx_tone, int16_t tx_type, int16_t tx_tone) {
        g().rx_tone_type() = rx_type;
        g().rx_tone() = rx_tone;
        g().tx_tone_type() = tx_type;
        g().tx_tone() = tx_tone;
    }
};

TEST_F(ConventionalGroup, OpensWithCaptionsValuesAndFieldOneFocused) {
    g().fcc_channel() = 42;
    // Position 3 of the CTCSS list is 71.9 and position 5 of the DCS list is 32. A different type
    // on each side shows that caption and value follow that side's own type.
    tones(1, 3, 2, 5);
    g().ani_tx_sequence() = 3;
    run_open([&] { run(); });
    EXPECT_EQ(text(1, 22, 32), " Group Information For System 1 ");
    EXPECT_EQ(text(3, 2, 18), "FCC Channel Number");
    EXPECT_EQ(text(3, 27, 10), "[1..602] :");
    EXPECT_EQ(text(3, 39, 3), "42 ");
    // Caption and key hint are compared as one string, so the blanks between them are checked as
    // well.
    EXPECT_EQ(text(4, 2, 35), "Simplex                   [space] :");
    EXPECT_EQ(text(4, 38, 9), " DISABLE ");
    EXPECT_EQ(text(5, 2, 12), "RX Tone Type");
    EXPECT_EQ(text(5, 30, 7), "[+/-] :");
    EXPECT_EQ(text(6, 2, 12), "TX Tone Type");
    EXPECT_EQ(text(5, 38, 7), " CTCSS ");
    EXPECT_EQ(text(5, 53, 16), "RX Tone  [+/-] :");
    EXPECT_EQ(text(5, 69, 6), " 71.9 ");
    EXPECT_EQ(text(6, 38, 5), " DCS ");
    EXPECT_EQ(text(6, 53, 16), "DCS Code [+/-] :");
    EXPECT_EQ(text(6, 69, 4), " 32 ");
    EXPECT_EQ(text(7, 2, 12), "Tone LockOut");
    EXPECT_EQ(text(7, 28, 9), "[space] :");
    EXPECT_EQ(text(8, 2, 24), "Squelch Tail Elimination");
    EXPECT_EQ(text(8, 28, 9), "[space] :");
    EXPECT_EQ(text(9, 2, 21), "ANI Transmit Sequence");
    EXPECT_EQ(text(9, 30, 7), "[+/-] :");
    EXPECT_EQ(text(9, 38, 12), " PTT ON/OFF ");
    EXPECT_EQ(text(11, 15, 25), "[F4] : Check the FCC code");
    EXPECT_EQ(text(14, 10, 6), "< OK >");
    EXPECT_EQ(text(14, 22, 10), "< Cancel >");
    EXPECT_EQ(text(14, 38, 12), "< F1: Help >");
    EXPECT_EQ(text(14, 56, 13), "< F3: Erase >");
    EXPECT_EQ(focused(), 1);
}

// A new group has no tone on either side. The tone fields are then not merely blank but closed, so
// they cannot take the focus.
TEST_F(ConventionalGroup, NoToneOnEitherSideShowsNoToneFields) {
    run_open([&] { run(); });
    EXPECT_EQ(text(5, 38, 9), " NO TONE ");
    // 24 columns cover the caption of 16 characters and the 8 of the value after it.
    EXPECT_EQ(text(5, 53, 24), std::string(24, ' '));
    EXPECT_EQ(text(6, 53, 24), std::string(24, ' '));
    EXPECT_FALSE(ui::edit_field_open(8));
    EXPECT_FALSE(ui::edit_field_open(9));
}

TEST_F(ConventionalGroup, RxCtcssThenLeavingGivesTxCtcssWithTheSamePosition) {
    g().fcc_channel() = 1;
    // RX type to CTCSS, over to its tone, two steps up (71.9), Enter goes to TX Tone Type.
    down_to(3);
    // The first '+' chooses CTCSS, whose tone starts at position 1. Two more lead to position 3,
    // which is 71.9, and Enter leaves the tone field, which is the moment TX is adjusted.
    keys({'+', k::right, '+', '+', k::enter});
    run_open([&] { run(); });
    EXPECT_EQ(text(6, 38, 7), " CTCSS ");
    EXPECT_EQ(text(6, 53, 16), "TX Tone  [+/-] :");
    EXPECT_EQ(text(6, 69, 6), " 71.9 ");
    // TX had no tone before, so its tone field must have been opened by the adjustment.
    EXPECT_TRUE(ui::edit_field_open(9));
    EXPECT_EQ(focused(), 4);

    // Then TX to another tone stays as chosen.
    restart();
    g().fcc_channel() = 1;
    down_to(3);
    // After the adjustment TX is raised to position 4 and left. Both sides are CTCSS then, so RX
    // keeps 3 and the two positions may differ.
    keys({'+', k::right, '+', '+', k::enter, k::right, '+', k::enter});
    ok();
    run();
    EXPECT_EQ(g().rx_tone_type(), 1);
    EXPECT_EQ(g().rx_tone(), 3);
    EXPECT_EQ(g().tx_tone_type(), 1);
    EXPECT_EQ(g().tx_tone(), 4);
}

TEST_F(ConventionalGroup, RxDcsInvertWithTxCtcssGivesTxDcsInvertWithRxsCode) {
    g().fcc_channel() = 1;
    tones(1, 5, 1, 5);
    // RX type + + (DCS, DCS INVERT), tone up four steps to position 5 (32), Enter.
    down_to(3);
    // CTCSS to DCS to DCS INVERT, each step putting the tone back to position 1. Four steps up
    // then give position 5, and leaving the field passes type and position to TX.
    keys({'+', '+', k::right, '+', '+', '+', '+', k::enter});
    run_open([&] { run(); });
    EXPECT_EQ(text(5, 38, 12), " DCS INVERT ");
    EXPECT_EQ(text(6, 38, 12), " DCS INVERT ");
    EXPECT_EQ(text(6, 53, 16), "DCS Code [+/-] :");
    EXPECT_EQ(text(6, 69, 8), " 32     ") << "no tail of the CTCSS tone is left";

    // TX may then become DCS (normal) and stays so.
    restart();
    g().fcc_channel() = 1;
    tones(1, 5, 1, 5);
    down_to(3);
    // The '-' turns TX from DCS INVERT into DCS. Both are DCS types, so leaving the field accepts
    // the differing polarity.
    keys({'+', '+', k::right, '+', '+', '+', '+', k::enter, '-', k::enter});
    ok();
    run();
    EXPECT_EQ(g().rx_tone_type(), 3);
    EXPECT_EQ(g().rx_tone(), 5);
    EXPECT_EQ(g().tx_tone_type(), 2);
    EXPECT_EQ(g().tx_tone(), 1) << "a type change starts at position 1";
}

TEST_F(ConventionalGroup, RxNoToneClearsBothAndRemovesBothToneFields) {
    g().fcc_channel() = 1;
    tones(1, 3, 1, 7);
    down_to(3);
    // One step down from CTCSS is NO TONE; Enter leaves the field and so clears TX as well.
    keys({'-', k::enter});
    run_open([&] { run(); });
    EXPECT_EQ(text(5, 38, 9), " NO TONE ");
    EXPECT_EQ(text(6, 38, 9), " NO TONE ");
    EXPECT_EQ(text(5, 53, 24), std::string(24, ' '));
    EXPECT_EQ(text(6, 53, 24), std::string(24, ' '));
    EXPECT_FALSE(ui::edit_field_open(8));
    EXPECT_FALSE(ui::edit_field_open(9));

    restart();
    g().fcc_channel() = 1;
    tones(1, 3, 1, 7);
    down_to(3);
    keys({'-', k::enter});
    ok();
    run();
    EXPECT_EQ(g().rx_tone_type(), 0);
    EXPECT_EQ(g().tx_tone_type(), 0);
    // The cleared tone is stored as position 1, not as 0, even though no tone is in use.
    EXPECT_EQ(g().rx_tone(), 1);
    EXPECT_EQ(g().tx_tone(), 1);
}

TEST_F(ConventionalGroup, AnyTypeChangeResetsThatSidesToneToPositionOne) {
    struct Case {
        int field;      // 3 RX, 4 TX
        int16_t type;   // type before the change
        int key;
        const char* type_shown;
        const char* caption;
        const char* tone_shown;  // empty: no tone field
    };
    // The types form a ring: '+' from NO TONE gives CTCSS, '-' from NO TONE gives DCS INVERT.
    // Position 1 shows as 67.0 for CTCSS and as 23 for both DCS types.
    const Case cases[] = {
        {3, 1, '+', " DCS ", "DCS Code [+/-] :", " 23 "},
        {3, 2, '+', " DCS INVERT ", "DCS Code [+/-] :", " 23 "},
        {3, 0, '+', " CTCSS ", "RX Tone  [+/-] :", " 67.0 "},
        {3, 2, '-', " CTCSS ", "RX Tone  [+/-] :", " 67.0 "},
        {4, 3, '-', " DCS ", "DCS Code [+/-] :", " 23 "},
        {4, 0, '-', " DCS INVERT ", "DCS Code [+/-] :", " 23 "},
        {4, 1, '-', " NO TONE ", "", ""},
        {4, 0, '+', " CTCSS ", "TX Tone  [+/-] :", " 67.0 "},
    };
    for (const Case& c : cases) {
        restart();
        // The other side keeps its own type; this one starts on a tone far from 1.
        // When TX is changed, RX is already compatible, so that leaving RX adjusts nothing.
        if (c.field == 3)
            tones(c.type, 40, 1, 9);
        else
            tones(c.type == 0 ? 0 : c.type == 1 ? 1 : 2, 9, c.type, 40);
        // For field 4 the way down leaves RX Tone Type, which would already adjust TX if the two
        // sides did not match.
        down_to(c.field);
        keys({c.key});
        run_open([&] { run(); });
        // RX Tone Type, field 3, stands on row 5 with tone field 8; TX Tone Type, field 4, on row
        // 6 with tone field 9. Hence + 2 for the row and + 5 for the tone field.
        const int row = c.field + 2;
        EXPECT_EQ(text(row, 38, static_cast<int>(std::string(c.type_shown).size())), c.type_shown) << c.field;
        // An empty text means that the new type is NO TONE, so the place must be blank and the
        // field closed.
        if (*c.tone_shown) {
            EXPECT_EQ(text(row, 53, 16), c.caption);
            EXPECT_EQ(text(row, 69, static_cast<int>(std::string(c.tone_shown).size())), c.tone_shown);
            EXPECT_TRUE(ui::edit_field_open(c.field + 5));
        } else {
            EXPECT_EQ(text(row, 53, 24), std::string(24, ' '));
            EXPECT_FALSE(ui::edit_field_open(c.field + 5));
        }
        EXPECT_EQ(focused(), c.field) << "the type stays focused and highlighted";
    }
}

// The side that is left decides, whichever side it is. Both its type field and its tone field
// trigger the adjustment.
TEST_F(ConventionalGroup, LeavingEitherSidesToneFieldsAdjustsTheOtherSide) {
    struct Case {
        // From field 1 to the field that is left with Down; TX Tone Type is reached
        // from below, so that RX Tone Type is not left on the way.
        std::vector<int> to_field;
        int16_t rx_type, rx_tone, tx_type, tx_tone;
        // The record expected after OK. A pair that already matches must come out as it went in.
        int16_t want_rx_type, want_rx_tone, want_tx_type, want_tx_tone;
    };
    // For example, RX CTCSS at 5 with TX DCS INVERT at 9: leaving RX makes TX CTCSS at 5. With RX
    // DCS at 30 and TX DCS INVERT at 9 the types are compatible, so TX keeps its 9. Four Ups go 7,
    // 6, 5, 4 and reach TX Tone Type without passing field 3.
    const Case cases[] = {
        // This side without tone: the other loses its tone.
        {{k::down, k::down}, 0, 1, 2, 7, 0, 1, 0, 1},
        {{k::up, k::up, k::up, k::up}, 1, 5, 0, 1, 0, 1, 0, 1},
        // This side CTCSS: the other takes CTCSS with the same position.
        {{k::down, k::down}, 1, 5, 3, 9, 1, 5, 1, 5},
        {{k::up, k::up, k::up, k::up}, 2, 9, 1, 6, 1, 6, 1, 6},
        {{k::up, k::up, k::up, k::up, k::right}, 0, 1, 1, 6, 1, 6, 1, 6},
        // This side DCS: the other takes the same polarity and code position.
        {{k::down, k::down}, 2, 30, 1, 4, 2, 30, 2, 30},
        {{k::up, k::up, k::up, k::up}, 0, 1, 3, 30, 3, 30, 3, 30},
        {{k::down, k::down, k::right}, 3, 30, 0, 1, 3, 30, 3, 30},
        // Already compatible: nothing changes.
        {{k::down, k::down}, 2, 30, 3, 9, 2, 30, 3, 9},
        {{k::up, k::up, k::up, k::up}, 1, 5, 1, 9, 1, 5, 1, 9},
        {{k::up, k::up, k::up, k::up, k::right}, 3, 8, 2, 9, 3, 8, 2, 9},
    };
    for (const Case& c : cases) {
        restart();
        // OK refuses a group without a channel, so a valid one is needed for the editor to close
        // and write.
        g().fcc_channel() = 1;
        tones(c.rx_type, c.rx_tone, c.tx_type, c.tx_tone);
        for (int key : c.to_field) keys({key});
        // This Down is the key that leaves the field under test and starts the adjustment.
        keys({k::down});
        ok();
        run();
        SCOPED_TRACE(testing::Message() << "RX " << c.rx_type << "/" << c.rx_tone << " TX " << c.tx_type << "/"
                                        << c.tx_tone << ", " << c.to_field.size() << " keys");
        EXPECT_EQ(g().rx_tone_type(), c.want_rx_type);
        EXPECT_EQ(g().rx_tone(), c.want_rx_tone);
        EXPECT_EQ(g().tx_tone_type(), c.want_tx_type);
        EXPECT_EQ(g().tx_tone(), c.want_tx_tone);
    }
}

TEST_F(ConventionalGroup, OkRunsTheToneCouplingOfTheFocusedField) {
    // RX to CTCSS, then OK clicked at once: TX follows before the group is written.
    g().fcc_channel() = 1;
    down_to(3);
    keys({'+'});
    // In screen coordinates: the window's offset of 8 rows and 1 column, plus the button's place.
    be->feed_click(8 + 14, 1 + 11);  // OK
    run();
    EXPECT_EQ(g().rx_tone_type(), 1);
    // The group would otherwise be stored with CTCSS on RX and NO TONE on TX.
    EXPECT_EQ(g().tx_tone_type(), 1);
}

// The target of a click can vanish through the very check that the click starts. The focus must
// then stay in the field that was being left, not go to a closed one.
TEST_F(ConventionalGroup, AClickOnAToneFieldTheLeaveCheckRemovesKeepsTheFocus) {
    tones(1, 1, 1, 1);
    down_to(3);
    keys({'-'});                     // RX to NO TONE, still in the field
    be->feed_click(8 + 6, 1 + 70);   // TX tone, removed when RX Tone Type is left
    run_open([&] { run(); });
    // RX Tone Type is still focused although its leave check ran and cleared TX.
    EXPECT_EQ(focused(), 3);
    EXPECT_FALSE(ui::edit_field_open(9));
    EXPECT_EQ(text(6, 53, 24), std::string(24, ' '));
    EXPECT_EQ(text(6, 38, 9), " NO TONE ");
}

// Three runs: the message on the screen, the state after it is closed, and the accepted case. The
// first must end without the Enter, or the message could not be read.
TEST_F(ConventionalGroup, SquelchTailIsRefusedWithoutCtcss) {
    tones(2, 1, 2, 1);
    down_to(6);
    keys({k::space});
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Squelch Tail Elimination can only")) << screen_text();
    EXPECT_TRUE(on_screen("be enabled with CTCSS tone"));
    EXPECT_EQ(be->beep_count(), 1);

    restart();
    tones(2, 1, 2, 1);
    down_to(6);
    // Space is refused, so the value must still be DISABLE and the focus still in field 6.
    keys({k::space, k::enter});  // the message's OK
    run_open([&] { run(); });
    EXPECT_EQ(text(8, 38, 9), " DISABLE ");
    EXPECT_EQ(focused(), 6);

    // With CTCSS it toggles.
    restart();
    tones(1, 1, 1, 1);
    down_to(6);
    // With CTCSS on RX the same key switches it on, without a beep.
    keys({k::space});
    run_open([&] { run(); });
    EXPECT_EQ(text(8, 38, 8), " ENABLE ");
    EXPECT_EQ(be->beep_count(), 0);
}

// Switching to DCS makes the elimination invalid, but the value changes only when the field is
// left. Three runs cover this: still in the field, after leaving it, and as stored by OK.
TEST_F(ConventionalGroup, SquelchTailGoesOffWhenRxLeavesCtcss) {
    g().fcc_channel() = 1;
    tones(1, 1, 1, 1);
    g().squelch_tail_elimination() = 1;
    down_to(3);
    keys({'+'});  // RX to DCS, still in the field
    run_open([&] { run(); });
    EXPECT_EQ(text(8, 38, 8), " ENABLE ") << "only leaving the tone field switches it off";

    restart();
    g().fcc_channel() = 1;
    tones(1, 1, 1, 1);
    g().squelch_tail_elimination() = 1;
    down_to(3);
    // Enter is the only difference from the first run, so it must be what switches the value off.
    keys({'+', k::enter});
    run_open([&] { run(); });
    EXPECT_EQ(text(8, 38, 9), " DISABLE ");

    restart();
    g().fcc_channel() = 1;
    tones(1, 1, 1, 1);
    g().squelch_tail_elimination() = 1;
    down_to(3);
    keys({'+', k::enter});
    ok();
    run();
    EXPECT_EQ(g().squelch_tail_elimination(), 0);
    // The same leave check has also taken TX along to DCS.
    EXPECT_EQ(g().tx_tone_type(), 2);
}

// Values on both sides of each limit: 0 and 1 at the bottom, 602, 603 and 604 around the gap, 830
// and 831 at the top. 605 is refused although it lies between 604 and 830.
TEST_F(ConventionalGroup, FccChannelChecks) {
    struct Case {
        const char* typed;
        bool accepted;
        int16_t stored;
    };
    const Case cases[] = {
        {"603", false, 0}, {"604", true, 604}, {"1", true, 1}, {"602", true, 602},
        {"605", false, 0}, {"830", true, 830}, {"831", false, 0}, {"0", false, 0},
    };
    for (const Case& c : cases) {
        restart();
        // Clears the group so that the channel field opens empty and the typed digits are the
        // entire text. An accepted case before this one would otherwise have left its channel.
        g() = data::GroupRecord{};
        type(c.typed);
        keys({k::enter});
        if (!c.accepted) {
            run_open([&] { run(); });
            EXPECT_TRUE(on_screen("Invalid FCC Code")) << c.typed;
            EXPECT_TRUE(on_screen("FCC Code must be within the"));
            EXPECT_TRUE(on_screen("range  [1-602,604-830]"));
            // The group is still blank here, since a refused code is never written, so the second
            // run starts from the same empty field.
            restart();
            type(c.typed);
            keys({k::enter, k::enter});  // the message's OK
            run_open([&] { run(); });
            EXPECT_EQ(focused(), 1) << "a refused code holds the focus: " << c.typed;
            // The refused digits stay in the field, filled up with blanks to its width of 3: "0"
            // is followed by two.
            EXPECT_EQ(text(3, 39, 3), std::string(c.typed) + std::string(3 - std::string(c.typed).size(), ' '));
            continue;
        }
        ok();
        run();
        EXPECT_EQ(g().fcc_channel(), c.stored) << c.typed;
        EXPECT_EQ(be->beep_count(), 0);
    }
}

// An empty channel is refused only on OK; moving between the fields with it is allowed. The second
// run shows that the editor carries on after the message and accepts a channel.
TEST_F(ConventionalGroup, OkWithAnEmptyChannelAsksForOne) {
    ok();
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Blank group is not allowed")) << screen_text();
    EXPECT_TRUE(on_screen("Please enter FCC Channel Number"));

    restart();
    ok();
    // The refusal leaves the channel field ready for typing, so the 7 goes there without any
    // movement key.
    keys({k::enter});  // the message's OK; the editor stays
    type("7");
    ok();
    run();
    EXPECT_EQ(g().fcc_channel(), 7);
}

TEST_F(ConventionalGroup, OkWritesAllNineAndCancelNothing) {
    // channel 12, simplex on, RX CTCSS (TX follows), lockout on, squelch on, PTT OFF.
    type("12");
    // Traced by field: Space in 2, '+' in 3, nothing in 4, Space in 5 and 6, '+' twice in 7. Field
    // 6 accepts its Space only because RX is CTCSS by then.
    keys({k::down, k::space, k::down, '+', k::down, k::down, k::space, k::down, k::space, k::down, '+', '+'});
    ok();
    run();
    EXPECT_EQ(g().fcc_channel(), 12);
    EXPECT_EQ(g().simplex(), 1);
    EXPECT_EQ(g().rx_tone_type(), 1);
    // TX was never changed by a key; its CTCSS comes from leaving RX Tone Type.
    EXPECT_EQ(g().tx_tone_type(), 1);
    EXPECT_EQ(g().tone_lockout(), 1);
    EXPECT_EQ(g().squelch_tail_elimination(), 1);
    EXPECT_EQ(g().ani_tx_sequence(), 2);

    for (int leave : {k::esc, 0}) {
        restart();
        // This is the group as the OK above stored it, so a Cancel that wrote anything would show
        // against nonzero values.
        const data::GroupRecord before = g();
        type("5");
        // The edits touch the channel, simplex and the RX type, so a partial write would be
        // noticed too.
        keys({k::down, k::space, k::down, '-'});
        if (leave == k::esc)
            keys({k::esc});
        else
            keys({k::tab, k::tab, k::enter});
        run();
        EXPECT_EQ(g(), before);
    }
}

// CTCSS on both sides opens both tone fields, so every movement into and out of them can be tried.
TEST_F(ConventionalGroup, Movement) {
    struct Case {
        std::vector<int> keys;  // from field 1, both sides CTCSS
        int focus;
    };
    // Up and Down run through fields 1 to 7 in a ring. Right enters a tone field from its type and
    // Left returns. From a tone field, Up, Down and Enter act as from the type beside it: field 8
    // leads to 2 or 4, field 9 to 3 or 5. Right on field 5 does nothing, as no tone field belongs
    // to it.
    const Case cases[] = {
        {{k::up}, 7},
        {{k::up, k::down}, 1},
        {{k::down, k::down, k::right}, 8},
        {{k::down, k::down, k::right, k::enter}, 4},
        {{k::down, k::down, k::down, k::right, k::enter}, 5},
        {{k::down, k::down, k::right, k::up}, 2},
        {{k::down, k::down, k::right, k::down}, 4},
        {{k::down, k::down, k::down, k::right, k::up}, 3},
        {{k::down, k::down, k::down, k::right, k::down}, 5},
        {{k::down, k::down, k::right, k::left}, 3},
        {{k::down, k::down, k::down, k::right, k::left}, 4},
        {{k::down, k::down, k::down, k::down, k::right}, 5},
        {{k::enter, k::enter, k::enter, k::enter, k::enter, k::enter}, 7},
        {{k::enter, k::enter, k::enter, k::enter, k::enter, k::enter, k::enter}, 0},
        {{k::tab}, 0},
    };
    for (const Case& c : cases) {
        restart();
        tones(1, 1, 1, 1);
        for (int key : c.keys) keys({key});
        run_open([&] { run(); });
        EXPECT_EQ(focused(), c.focus) << c.keys.size() << " keys, last " << c.keys.back();
        // No caption is lit after the seventh Enter or a Tab, because the focus has moved on to
        // OK.
        if (c.focus == 0) {
            EXPECT_EQ(ui::button_state(1), ui::button_default);
        }
    }
}

// The group has no tone, so field 8 is closed and Right leaves the focus where it is.
TEST_F(ConventionalGroup, RightDoesNotReachAnAbsentToneField) {
    down_to(3);
    keys({k::right});
    run_open([&] { run(); });
    EXPECT_EQ(focused(), 3);
}

TEST_F(ConventionalGroup, F4PutsTheCheckedCodeIntoTheChannelField) {
    // F4, then in the check: Home, 851.0125, Check (Enter), Exit (Esc).
    keys({k::f4, k::home});
    type("8510125");
    // Enter checks the frequency and Esc closes the check dialog; neither reaches the group
    // editor, which is still open afterwards.
    keys({k::enter, k::esc});
    run_open([&] { run(); });
    // The returned code replaces the field's text, and the focus remains in the channel field.
    EXPECT_EQ(text(3, 39, 3), "1  ");
    EXPECT_EQ(focused(), 1);

    // From another field the channel keeps its text.
    restart();
    g().fcc_channel() = 33;
    // The Down before F4 is the whole difference: the focus is on Simplex, so the returned code is
    // not used.
    keys({k::down, k::f4, k::home});
    type("8510125");
    keys({k::enter, k::esc});
    run_open([&] { run(); });
    EXPECT_EQ(text(3, 39, 3), "33 ");
    EXPECT_EQ(focused(), 2);
}

// Erase clears the fields on the screen, not the record. Three runs show the cleared editor, Esc
// bringing no change, and OK storing the cleared values with a new channel.
TEST_F(ConventionalGroup, EraseResetsEverythingAndOnlyOkWritesIt) {
    g().fcc_channel() = 99;
    g().simplex() = 1;
    tones(1, 7, 1, 8);
    g().tone_lockout() = 1;
    g().squelch_tail_elimination() = 1;
    g().ani_tx_sequence() = 2;
    // Every value in it differs from its cleared state, so no field can pass by chance.
    const data::GroupRecord before = g();
    // Pressed in field 4 on purpose, so that the return of the focus to field 1 can be seen.
    keys({k::down, k::down, k::down, k::f3});
    run_open([&] { run(); });
    EXPECT_EQ(text(3, 39, 3), "   ");
    EXPECT_EQ(text(4, 38, 9), " DISABLE ");
    EXPECT_EQ(text(5, 38, 9), " NO TONE ");
    EXPECT_EQ(text(6, 38, 9), " NO TONE ");
    EXPECT_EQ(text(5, 53, 24), std::string(24, ' '));
    EXPECT_EQ(text(6, 53, 24), std::string(24, ' '));
    EXPECT_EQ(text(9, 38, 9), " ANI OFF ");
    EXPECT_FALSE(ui::edit_field_open(8));
    EXPECT_FALSE(ui::edit_field_open(9));
    EXPECT_EQ(focused(), 1);
    EXPECT_EQ(g(), before) << "nothing is written until OK";

    restart();
    // The group still holds its old values here, because the first run never reached OK.
    keys({k::f3, k::esc});
    run();
    EXPECT_EQ(g(), before);

    restart();
    keys({k::f3});
    // Erase emptied the channel, so "20" needs no Backspace before it; without a channel OK would
    // be refused.
    type("20");
    ok();
    run();
    EXPECT_EQ(g().fcc_channel(), 20);
    EXPECT_EQ(g().rx_tone_type(), 0);
    // A cleared tone is position 1, as for a group that never had one.
    EXPECT_EQ(g().tx_tone(), 1);
    EXPECT_EQ(g().ani_tx_sequence(), 0);
    EXPECT_EQ(g().squelch_tail_elimination(), 0);
}

// Values outside their lists must neither stop the editor from opening nor show unrelated text.
// One step with '+' or '-' is to bring them back into range.
TEST_F(ConventionalGroup, ValuesFromADamagedFileShowAsBlanksAndStepIntoRange) {
    // Too large for the three digits of the field, so the field is shown empty, not cut to "400".
    g().fcc_channel() = 4000;
    tones(1, 90, 9, 1);
    g().ani_tx_sequence() = -3;
    run_open([&] { run(); });
    EXPECT_EQ(text(3, 39, 3), "   ");
    EXPECT_EQ(text(5, 69, 8), std::string(8, ' ')) << "tone 90 has no CTCSS entry";
    EXPECT_EQ(text(6, 38, 12), std::string(12, ' ')) << "type 9 has no label";
    EXPECT_EQ(text(9, 38, 12), std::string(12, ' '));

    restart();
    // TX gets a valid type this time, and RX keeps its out-of-range position to be stepped from.
    tones(1, 90, 1, 1);
    g().ani_tx_sequence() = -3;
    // Right goes into the RX tone field, which is open because type 1 is valid even though
    // position 90 is not. The '+' then gives position 1, shown as 67.0, and not 91.
    keys({k::down, k::down, k::right, '+'});
    run_open([&] { run(); });
    EXPECT_EQ(text(5, 69, 6), " 67.0 ");
}

}  // namespace
}  // namespace editors_test
