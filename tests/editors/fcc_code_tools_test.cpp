// The FCC code check dialog and the FCC code pages.
#include "editors/fcc_code_tools.hpp"
#include "data/fcc.hpp"

#include "../editors/editor_fixture.hpp"

namespace editors_test {
namespace {

// Tests two dialogs about FCC codes: one turns a typed frequency into its code and hands that back
// as text, the other pages through the table of codes. In the first, Enter runs the check and Esc
// leaves, so a test ends its script either after the check, to read the label or message, or with
// Esc, to get the returned string. In the second only the position matters: which channel index
// stands at the top and which entry is lit. Several tests start a second scripted screen midway;
// the run-wide data carries over to it.
class FccCheck : public EditorTest {
protected:
    // The base set-up comes first, since it resets the state and creates the backend. The origin
    // is that of the check dialog's window.
    void SetUp() override {
        EditorTest::SetUp();
        window_at(8, 25);
    }
    // Types a frequency over the "000.0000" field and checks it.
    void check(std::string_view digits) {
        // Home puts the cursor on the first digit, so typing overwrites from there. The point is
        // stepped over: the seven digits "8510125" become 851.0125.
        keys({k::home});
        type(digits);
        keys({k::enter});
    }
    // Reads the border offset at the moment of the call, so a test that wants it on must set it
    // before calling this.
    std::string run() { return editors::check_fcc_code(screens_state::current_system_record().border_offset); }
};

// Row 0 is the line just above the window's inside, where the title stands in the frame.
TEST_F(FccCheck, OpensWithItsTextsAndTheEmptyFrequency) {
    run_open([&] { run(); });
    EXPECT_EQ(text(0, 20, 17), "Checking FCC code");
    EXPECT_EQ(text(2, 3, 17), "Enter frequency :");
    EXPECT_EQ(text(2, 21, 8), "000.0000");
    EXPECT_EQ(text(5, 10, 14), "< Check Code >");
    EXPECT_EQ(text(5, 31, 13), "< ESC: Exit >");
}

// No Home is sent: in the freshly opened dialog the cursor is already at the start. Enter checks,
// and Esc ends the dialog so that it returns the code found, here 1 for 851.0125.
TEST_F(FccCheck, DigitsTypedStraightAwayOverwriteTheEmptyFrequency) {
    type("8510125");
    keys({k::enter, k::esc});
    EXPECT_EQ(run(), "1");
    EXPECT_EQ(be->beep_count(), 0);
}

// "000.0000" is checked like any other entry, so leaving the field untouched leads to the message
// and not to an empty result.
TEST_F(FccCheck, TheUntouchedFieldIsAnInvalidFrequency) {
    keys({k::enter});
    run_open([&] { run(); });
    EXPECT_TRUE(on_screen("Invalid Frequency"));
    EXPECT_EQ(be->beep_count(), 1);
}

// One channel has two frequencies: 806.0125 and 851.0125 both give code 1, and the label tells
// which of the two was typed.
TEST_F(FccCheck, TransmitAndReceiveFrequenciesShowTheirCode) {
    struct Case {
        const char* digits;
        const char* label;
        const char* code;
    };
    const Case cases[] = {{"8060125", "TX. Code =      ", "1"}, {"8510125", "RX. Code =      ", "1"},
                          {"8660375", "RX. Code =      ", "602"}, {"8689875", "RX. Code =      ", "830"}};
    for (const Case& c : cases) {
        be = &ui::start_scripted();
        check(c.digits);
        run_open([&] { run(); });
        // The first 11 characters of the label, "TX. Code = ", are followed by the code filled up
        // to 5 characters, 16 in all. For code 1 that is "TX. Code = 1" and four blanks, which
        // also proves that no older digits remain.
        EXPECT_EQ(text(2, 33, 16), std::string(c.label).substr(0, 11) +
                                       std::string(c.code) + std::string(5 - std::string(c.code).size(), ' '));
        // The same check again, this time ended with Esc, because the returned string exists only
        // when the dialog closes.
        be = &ui::start_scripted();
        check(c.digits);
        keys({k::esc});
        EXPECT_EQ(run(), c.code) << c.digits;
    }
}

// 866.0500 has a code, 604, and it is displayed, yet the returned string stays empty with Border
// Offset off and on. The setting decides only whether the warning appears.
TEST_F(FccCheck, ABorderOffsetFrequencyWarnsAndIsNeverHandedBack) {
    check("8660500");
    run_open([&] { run(); });
    // Column 44 is 11 characters after the label's start at column 33, where the code begins.
    EXPECT_EQ(text(2, 44, 3), "604");
    EXPECT_TRUE(on_screen("Border Offset must be enabled"));

    be = &ui::start_scripted();
    check("8660500");
    // Enter answers the warning; Esc then leaves the dialog itself.
    keys({k::enter, k::esc});
    EXPECT_EQ(run(), "");

    be = &ui::start_scripted();
    // Must be set before `run`, which passes the value on. There is no message now, so a single
    // Esc is enough.
    screens_state::current_system_record().border_offset = 1;
    check("8660500");
    keys({k::esc});
    EXPECT_EQ(run(), "");
    EXPECT_EQ(be->beep_count(), 0) << "no warning with Border Offset on";
}

TEST_F(FccCheck, AValidThenAnInvalidCheckHandsNothingBack) {
    check("8510125");
    keys({k::home});
    type("8510130");
    keys({k::enter, k::enter, k::esc});  // check, the message's Cancel, exit
    EXPECT_EQ(run(), "");
}

TEST_F(FccCheck, TabWalksTheTwoButtonsAndReturnsToTheField) {
    keys({k::tab, k::tab, k::enter});  // Check Code, ESC: Exit, then Enter exits
    EXPECT_EQ(run(), "");
    be = &ui::start_scripted();
    // The third Tab goes from the last button to the field. Digits typed there are accepted, which
    // shows that the field has the focus again.
    keys({k::tab, k::tab, k::tab, k::home});  // back in the field
    type("8510125");
    keys({k::enter, k::esc});
    EXPECT_EQ(run(), "1");
}

// Done twice with the same clicks: first left open to read the label, then closed with the exit
// button to get the result.
TEST_F(FccCheck, TheMouseFocusesTheFieldAndPressesTheButtons) {
    keys({k::tab});                 // the focus leaves the field for "Check Code"
    // Screen coordinates: the window's inside starts at (8, 25), so 7 and 24 are added. Column 22
    // lies inside the frequency, and hence Home is needed before typing.
    be->feed_click(7 + 2, 24 + 22); // the frequency field
    keys({k::home});
    type("8510125");
    be->feed_click(7 + 5, 24 + 12); // "Check Code"
    run_open([&] { run(); });
    EXPECT_EQ(text(2, 33, 16), "RX. Code = 1    ");

    be = &ui::start_scripted();
    keys({k::tab});
    be->feed_click(7 + 2, 24 + 22);
    keys({k::home});
    type("8510125");
    be->feed_click(7 + 5, 24 + 12);
    be->feed_click(7 + 5, 24 + 33); // "ESC: Exit"
    EXPECT_EQ(run(), "1");
}

// Reads the pages by entry. A page has 13 rows in two columns, and the highlight of an entry is
// judged by its first character.
class CodePages : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        window_at(4, 2);
    }
    void run_open_pages() { run_open([] { editors::show_fcc_code_pages(); }); }
    // The line shown at page row r (1..13), column c (1, 2).
    std::string entry(int r, int c) const { return text(r + 3, c == 1 ? 7 : 45, 25); }
    // Page row 1 is window row 4, below the heading, hence the 3. The columns start at 7 and 45,
    // as in `entry`.
    bool lit(int r, int c) const { return highlighted(r + 3, c == 1 ? 7 : 45); }
};

TEST_F(CodePages, OpenOnTheFirstPageWithTheFirstEntryHighlighted) {
    run_open_pages();
    EXPECT_EQ(text(0, 28, 21), "***** FCC Codes *****");
    EXPECT_EQ(text(2, 6, 64), "Code   RX Freq.   TX Freq.            Code   RX Freq.   TX Freq.");
    EXPECT_EQ(entry(1, 1), "001   851.0125   806.0125");
    // The right column runs 360 indices ahead of the left, so index 361 stands beside index 1.
    EXPECT_EQ(entry(1, 2), data::fcc_channel_line(361));
    EXPECT_EQ(entry(13, 1), data::fcc_channel_line(13));
    EXPECT_TRUE(lit(1, 1));
    EXPECT_FALSE(lit(2, 1));
    EXPECT_EQ(text(20, 2, 6), "< OK >");
    EXPECT_EQ(text(20, 61, 17), "< PgDn: Next Pg >");
}

// The table does not wrap: at an edge a key scrolls by one line, stops or is ignored, and the
// highlight keeps its row.
TEST_F(CodePages, ArrowsAtTheEdges) {
    struct Case {
        std::vector<int> script;
        int first_index;  // the channel index on row 1, column 1
        int row, column;  // the highlighted entry
    };
    // Twelve Downs lead from row 1 to row 13 without scrolling; one more moves the page.
    std::vector<int> to_row_13(12, k::down);
    auto with = [&](std::vector<int> a, std::vector<int> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A 13th Down makes index 2 the first line with row 13 still lit. From there Page Up would
    // pass the start, so nothing moves. End shows 348 first, the last possible page, and Page Up
    // from it gives 348 - 13 = 335. Page Down followed by Enter pages twice: 1, 14, 27.
    const Case cases[] = {
        {{k::up}, 1, 1, 1},
        {{k::right}, 1, 1, 2},
        {{k::right, k::right}, 1, 1, 2},
        {{k::right, k::left}, 1, 1, 1},
        {with(to_row_13, {k::down}), 2, 13, 1},
        {with({k::end}, with(to_row_13, {k::down})), 348, 13, 1},
        {with(with(to_row_13, {k::down}), {k::page_up}), 2, 13, 1},
        {{k::end, k::page_down}, 348, 1, 1},
        {{k::page_down, k::enter}, 27, 1, 1},
        {{k::end, k::page_up}, 335, 1, 1},
        {{k::end, k::home}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        be = &ui::start_scripted();
        for (int key : c.script) keys({key});
        run_open_pages();
        EXPECT_EQ(entry(1, 1), data::fcc_channel_line(c.first_index)) << c.script.size();
        EXPECT_TRUE(lit(c.row, c.column)) << c.script.size();
        // The first entry must have lost its highlight, except where it is itself the expected
        // one.
        if (c.row != 1 || c.column != 1) {
            EXPECT_FALSE(lit(1, 1));
        }
    }
}

// With 348 at the top left, the right column starts at 708 and its row 13 is 708 + 12 = 720. The
// index differs from the code shown, which is 830.
TEST_F(CodePages, TheLastPageEndsWithIndexSevenHundredTwenty) {
    keys({k::end});
    run_open_pages();
    EXPECT_EQ(entry(13, 2), "830   868.9875   823.9875");
}

// The click leaves "PgDn" as the button that Enter presses, so the page moves twice by 13, from 1
// to 14 to 27.
TEST_F(CodePages, AClickedPageDownIsRepeatedByEnter) {
    be->feed_click(3 + 20, 1 + 62);
    keys({k::enter});
    run_open_pages();
    EXPECT_EQ(entry(1, 1), data::fcc_channel_line(27));
}

TEST_F(CodePages, OkAndEscClose) {
    keys({k::esc});
    editors::show_fcc_code_pages();
    // After Page Down, Enter alone would page again. The Tab moves on to OK first.
    keys({k::page_down, k::tab, k::enter});
    editors::show_fcc_code_pages();
    // Both calls have returned and no window is left open.
    EXPECT_EQ(ui::current_window(), 0);
}

}  // namespace
}  // namespace editors_test
