// The LTR group editor: home channel, the six IDs with their range and group type.
#include "editors/group_ltr_editor.hpp"

#include <vector>

#include "editor_fixture.hpp"

namespace editors_test {
namespace {

// Keys and clicks are queued before the editor starts. run() is for scripts that close the editor,
// after which the record is checked; run_open() is for scripts that leave the editor or a message
// open, so that the screen can be read.
class LtrGroup : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        prepare();
    }
    // text() and highlighted() count from the window corner set here. With (9, 24), window row 13
    // and column 7 are screen row 8 + 13 and column 23 + 7, which is how the click on OK below is
    // worked out.
    void prepare() {
        sys(1).system_type = data::ltr;
        window_at(9, 24);
    }
    // Only the back end is new. The group keeps what the test or the last run put into it, so a
    // test that needs a blank record resets it itself.
    void restart() {
        be = &ui::start_scripted();
        prepare();
    }
    void run() { editors::edit_ltr_group(); }
    data::GroupRecord& g() { return group(1); }
    void ok() { keys({k::tab, k::enter}); }
    // Counts from field 1, where the editor opens: down_to(5) presses Down four times.
    void down_to(int n) {
        for (int i = 1; i < n; ++i) keys({k::down});
    }
    void clear() { keys({k::backspace, k::backspace, k::backspace}); }
    // Field f has its caption on row f + 2. The result is 0 when no caption is highlighted and
    // stays -1 once a second one is found, so a check for one field also fails when two are lit.
    int focused() const {
        int found = 0;
        for (int f = 1; f <= 8; ++f)
            if (highlighted(f + 2, 2)) found = found ? -1 : f;
        return found;
    }
};

TEST_F(LtrGroup, OpensWithCaptionsAndTheStoredValues) {
    g().home_channel() = 7;
    g().tx_id() = 12;
    g().rx1_id() = 250;
    g().end_block_decode_id() = 3;
    run_open([&] { run(); });
    EXPECT_EQ(text(1, 11, 32), " Group Information For System 1 ");
    EXPECT_EQ(text(3, 2, 12), "Home Channel");
    EXPECT_EQ(text(3, 34, 7), "[+/-] :");
    EXPECT_EQ(text(3, 42, 6), " 7    ");
    const char* captions[] = {"TX ID", "RX 1 ID", "RX 2 ID", "RX 3 ID", "Start Block Decode ID",
                              "End Block Decode ID"};
    for (int k = 2; k <= 7; ++k) {
        EXPECT_EQ(text(k + 2, 2, static_cast<int>(std::string(captions[k - 2]).size())), captions[k - 2]);
        EXPECT_EQ(text(k + 2, 31, 10), "[1..250] :");
    }
    EXPECT_EQ(text(4, 43, 3), "12 ");
    EXPECT_EQ(text(5, 43, 3), "250");
    // An ID of 0 counts as not set and shows as blanks.
    EXPECT_EQ(text(6, 43, 3), "   ");
    EXPECT_EQ(text(9, 43, 3), "3  ");
    EXPECT_EQ(text(10, 2, 10), "Group Type");
    EXPECT_EQ(text(10, 32, 9), "[space] :");
    EXPECT_EQ(text(10, 42, 10), " DISPATCH ");
    EXPECT_EQ(text(13, 6, 6), "< OK >");
    EXPECT_EQ(text(13, 40, 13), "< F3: Erase >");
    EXPECT_EQ(focused(), 1);
}

TEST_F(LtrGroup, HomeChannelStepsOverNoneAndTwentyRepeaters) {
    struct Case {
        int16_t stored;
        std::vector<int> keys;
        const char* shown;
    };
    // The values form a ring of 21: NONE, stored as 0, then 1 to 20. So - from NONE gives 20, and
    // + from 20 gives NONE.
    const Case cases[] = {
        {0, {'-'}, " 20 "},
        {0, {}, " NONE "},
        {0, {'+'}, " 1 "},
        {20, {'+'}, " NONE "},
        {1, {'-'}, " NONE "},
        {25, {}, "      "},  // a channel no repeater list has: blanks
        {25, {'+'}, " NONE "},
    };
    for (const Case& c : cases) {
        restart();
        g().home_channel() = c.stored;
        for (int key : c.keys) keys({key});
        run_open([&] { run(); });
        EXPECT_EQ(text(3, 42, static_cast<int>(std::string(c.shown).size())), c.shown) << c.stored;
    }
}

TEST_F(LtrGroup, IdRangeChecks) {
    struct Case {
        const char* typed;
        bool accepted;
        int16_t stored;
    };
    // An emptied field is accepted and stores 0, while a typed 0 is refused. The stored value of a
    // refused row is not read.
    const Case cases[] = {
        {"0", false, 0}, {"", true, 0}, {"1", true, 1}, {"250", true, 250}, {"251", false, 0}, {"999", false, 0},
    };
    // The group word behind each ID field 2..7.
    constexpr int word_of[8] = {0, 0, 5, 1, 2, 3, 13, 14};
    for (int field = 2; field <= 7; ++field) {
        for (const Case& c : cases) {
            restart();
            g() = data::GroupRecord{};
            int16_t& id = g().words[static_cast<std::size_t>(word_of[field])];
            // 77 tells an untouched word from one written as 0: a refusal must leave it, an
            // accepted empty text must replace it. The RX ID set next must not be the word under
            // test, so field 5, which is RX 3 itself, gets RX 1 instead.
            id = 77;
            (field == 5 ? g().rx1_id() : g().rx3_id()) = 9;  // OK wants an RX ID
            down_to(field);
            clear();
            type(c.typed);
            keys({k::enter});
            if (c.accepted) {
                ok();
                run();
                EXPECT_EQ(id, c.stored) << field << " '" << c.typed << "'";
            } else {
                run_open([&] { run(); });
                EXPECT_TRUE(on_screen("Invalid ID Code")) << field << " " << c.typed;
                EXPECT_TRUE(on_screen("ID Code must be within the"));
                EXPECT_TRUE(on_screen("range  [1-250]"));
                EXPECT_EQ(id, 77);
            }
        }
    }
}

TEST_F(LtrGroup, ARefusedIdHoldsTheFocusAndCannotBeWritten) {
    g().rx1_id() = 5;
    down_to(2);
    type("251");
    keys({k::enter, k::enter});  // leave, close the message
    run_open([&] { run(); });
    EXPECT_EQ(focused(), 2);
    EXPECT_EQ(text(4, 43, 3), "251");

    restart();
    down_to(2);
    // Tab and a click on OK both try to leave the field, so each runs the range check and opens a
    // message of its own, which Enter has to close before the next step.
    type("251");
    keys({k::tab, k::enter});        // Tab refused, message closed
    be->feed_click(8 + 13, 23 + 7);  // OK, refused again
    keys({k::enter, k::esc});
    run();
    EXPECT_EQ(g().tx_id(), 0);
}

TEST_F(LtrGroup, OkWantsAnRxIdButAnyOfTheThreeWillDo) {
    ok();
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Blank group is not allowed")) << screen_text();
    EXPECT_TRUE(on_screen("Please enter RX ID"));

    restart();
    down_to(5);
    type("3");
    ok();
    run();
    EXPECT_EQ(g().rx3_id(), 3);
    EXPECT_EQ(g().rx1_id(), 0);
    EXPECT_EQ(g().rx2_id(), 0);
}

TEST_F(LtrGroup, OkWritesAllEightWithStartAboveEnd) {
    keys({'+', '+', k::down});
    type("10");
    keys({k::down});
    type("11");
    keys({k::down});
    type("12");
    keys({k::down});
    type("13");
    keys({k::down});
    // Start 200 above end 100 is stored as typed: the two IDs are checked for their range, not
    // against each other.
    type("200");
    keys({k::down});
    type("100");
    keys({k::down, k::space, k::enter, k::enter});  // network, Enter to OK, OK
    run();
    EXPECT_EQ(g().home_channel(), 2);
    EXPECT_EQ(g().tx_id(), 10);
    EXPECT_EQ(g().rx1_id(), 11);
    EXPECT_EQ(g().rx2_id(), 12);
    EXPECT_EQ(g().rx3_id(), 13);
    EXPECT_EQ(g().start_block_decode_id(), 200);
    EXPECT_EQ(g().end_block_decode_id(), 100);
    EXPECT_EQ(g().group_type(), 1);
}

TEST_F(LtrGroup, UpAndDownWrapOverTheEightFields) {
    keys({k::up});
    run_open([&] { run(); });
    EXPECT_EQ(focused(), 8);
    restart();
    for (int i = 0; i < 8; ++i) keys({k::down});
    run_open([&] { run(); });
    EXPECT_EQ(focused(), 1);
}

TEST_F(LtrGroup, EraseThenCancelLeavesTheGroupUnchanged) {
    g().home_channel() = 4;
    g().tx_id() = 1;
    g().rx1_id() = 2;
    g().rx2_id() = 3;
    g().group_type() = 1;
    const data::GroupRecord before = g();
    // Erase is pressed on field 3 and must bring the focus back to field 1. It blanks the editor's
    // own values and not the record, which the two cancelled runs below confirm.
    keys({k::down, k::down, k::f3});
    run_open([&] { run(); });
    EXPECT_EQ(text(3, 42, 6), " NONE ");
    for (int row = 4; row <= 9; ++row) EXPECT_EQ(text(row, 43, 3), "   ") << row;
    EXPECT_EQ(text(10, 42, 10), " DISPATCH ");
    EXPECT_EQ(focused(), 1);

    restart();
    keys({k::f3, k::tab, k::tab, k::enter});  // Erase, then Cancel
    run();
    EXPECT_EQ(g(), before);

    restart();
    keys({k::f3, k::esc});
    run();
    EXPECT_EQ(g(), before);
}

}  // namespace
}  // namespace editors_test
