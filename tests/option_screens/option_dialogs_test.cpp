/*
 * Drives the password and message dialogs with scripted keys and checks what they return, store
 * and draw. A dialog runs to its end inside one call, so each test queues its keys first and calls
 * the dialog last. It returns 0 when accepted and 1 when cancelled or failed, and the text it took
 * is then read from the run-wide state. To look at a dialog that is still open, a test lets the
 * keys run out: the call ends in ScriptExhausted and the screen stays as it was at that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "screens_state/state.hpp"
#include "option_screens/option_dialogs.hpp"
#include "ui/toolkit.hpp"

namespace {

using ui::key::enter;
using ui::key::esc;
using ui::key::tab;

class OptionDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialogs store their text in run-wide state, so it is reset before each test to keep
        // one test's password or message out of the next.
        screens_state::reset_state();
        b = &ui::start_scripted();
    }
    void TearDown() override { ui::stop(); }

    void type(std::string_view s) { b->feed_keys(s); }
    void key(int k) { b->feed_key(k); }
    // Text of the screen rows r1..r2 joined, for finding a message.
    std::string rows(int r1, int r2) const {
        std::string s;
        // Both end rows are included. The line break after each row means a text is found only
        // when it stands whole on one row.
        for (int r = r1; r <= r2; ++r) s += b->row_text(r) + "\n";
        return s;
    }
    ui::ScriptedBackend* b = nullptr;
};

// --- password dialog -----------------------------------------------------------------------

TEST_F(OptionDialogs, EightCharactersEndTheEntryAndHighlightOk) {
    // No Enter follows: the eighth character itself ends the entry, and the keys run out while the
    // button row waits with OK highlighted.
    type("ABCDEFGH");
    EXPECT_THROW(option_screens::ask_password_option(), ui::ScriptExhausted);
    EXPECT_EQ(b->row_text(8, 28, 8), "********");
    EXPECT_EQ(ui::button_state(1), ui::button_default);
    EXPECT_NE(rows(4, 4).find("PASSWORD OPTION"), std::string::npos);
    EXPECT_NE(rows(6, 6).find("Enter up to 8 characters PASSWORD code!"), std::string::npos);
}

TEST_F(OptionDialogs, NinthCharacterGoesToTheButtonsNotTheEntry) {
    // "I" after the eighth character is a key for the button row, which ignores it.
    type("ABCDEFGHI");
    // A single Enter presses OK here, since the entry has already ended. The same eight characters
    // then answer the verification step.
    key(enter);
    type("ABCDEFGH");
    key(enter);
    key(enter);
    EXPECT_EQ(option_screens::ask_password_option(), 0);
    EXPECT_EQ(screens_state::state().reading_password, "ABCDEFGH");
}

TEST_F(OptionDialogs, BackspaceRemovesTheLastStar) {
    type("ABC");
    key(ui::key::backspace);
    EXPECT_THROW(option_screens::ask_password_option(), ui::ScriptExhausted);
    // Reads the full width of eight, so the blank where the third star stood is checked as well.
    EXPECT_EQ(b->row_text(8, 28, 8), "**      ");
}

// The name becomes the last part of the test's name, so it must be unique in the list and made of
// letters, digits or underscores.
struct RefusalCase {
    const char* name;
    const char* typed;
};
class PasswordRefusal : public OptionDialogs, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PasswordRefusal, IsRefusedWithTheNoBlanksMessage) {
    type(GetParam().typed);
    key(enter);  // end the entry
    key(enter);  // OK
    EXPECT_THROW(option_screens::ask_password_option(), ui::ScriptExhausted);
    EXPECT_EQ(b->beep_count(), 1);
    EXPECT_NE(rows(9, 12).find("Invalid Pass Word, No Blanks"), std::string::npos);
}

// GOOD is typed twice, once as the password and once to verify it. It could not be stored alone if
// any of the refused text were left in the entry.
TEST_P(PasswordRefusal, AfterTheMessageAFreshEntryStarts) {
    type(GetParam().typed);
    key(enter);
    key(enter);
    key(enter);  // the message's Cancel
    type("GOOD");
    key(enter);
    key(enter);
    type("GOOD");
    key(enter);
    key(enter);
    EXPECT_EQ(option_screens::ask_password_option(), 0);
    EXPECT_EQ(screens_state::state().reading_password, "GOOD");
}

// Outer blanks go before the check, so "   " becomes empty and " A B " becomes "A B", which still
// has a blank inside. All four cases end in the same message.
const RefusalCase refusals[] = {
    {"Empty", ""}, {"OnlyBlanks", "   "}, {"InnerBlank", "AB CD"}, {"InnerBlankWithOuterBlanks", " A B "},
};
INSTANTIATE_TEST_SUITE_P(Cases, PasswordRefusal, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionDialogs, OuterBlanksAreRemovedBeforeTheCheck) {
    type(" KEY ");
    key(enter);
    key(enter);
    // Verified without the blanks, which shows that the second entry is compared with the trimmed
    // password.
    type("KEY");
    key(enter);
    key(enter);
    EXPECT_EQ(option_screens::ask_password_option(), 0);
    EXPECT_EQ(screens_state::state().reading_password, "KEY");
    EXPECT_EQ(b->beep_count(), 0);
}

TEST_F(OptionDialogs, VerificationStepShowsItsTexts) {
    type("SECRET");
    key(enter);
    key(enter);
    // The keys run out just as the verification step opens, before anything is typed into it.
    EXPECT_THROW(option_screens::ask_password_option(), ui::ScriptExhausted);
    EXPECT_NE(rows(4, 4).find("VERIFY PASSWORD"), std::string::npos);
    EXPECT_NE(rows(6, 6).find("Re-Enter your PASSWORD! :"), std::string::npos);
    EXPECT_EQ(b->row_text(8, 28, 8), "        ");  // the entry starts empty
}

// Wrong verifications before the right one; 3 wrong ones fail the dialog.
struct VerifyCase {
    int wrong;
    int result;
    int beeps;
};
class PasswordVerification : public OptionDialogs, public ::testing::WithParamInterface<VerifyCase> {};

// A wrong try costs one beep and one message box, and the third ends the dialog with 1. Two wrong
// tries followed by the right password still give 0.
TEST_P(PasswordVerification, CountsTheWrongTries) {
    const VerifyCase c = GetParam();
    type("SECRET");
    key(enter);
    key(enter);
    // Each wrong try takes the text and three Enters: one ends the entry, one presses OK and one
    // closes the message.
    for (int i = 0; i < c.wrong; ++i) {
        type("secret");  // letters in another case are wrong
        key(enter);
        key(enter);
        key(enter);  // Retry, or the final Cancel
    }
    // After three wrong tries the dialog is over, and a further password would stay in the queue
    // and break the check on pending().
    if (c.wrong < 3) {
        type("SECRET");
        key(enter);
        key(enter);
    }
    EXPECT_EQ(option_screens::ask_password_option(), c.result);
    EXPECT_EQ(b->beep_count(), c.beeps);
    // An empty queue shows that the dialog took exactly the keys counted above, with no extra
    // prompt missed and none left unanswered.
    EXPECT_EQ(b->pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordVerification,
                         ::testing::Values(VerifyCase{0, 0, 0}, VerifyCase{1, 0, 1}, VerifyCase{2, 0, 2},
                                           VerifyCase{3, 1, 3}));

TEST_F(OptionDialogs, WrongVerificationMessagesAreShown) {
    type("SECRET");
    key(enter);
    key(enter);
    type("X");
    key(enter);
    key(enter);
    EXPECT_THROW(option_screens::ask_password_option(), ui::ScriptExhausted);
    EXPECT_NE(rows(9, 13).find("You have entered wrong verify password."), std::string::npos);
    EXPECT_NE(rows(9, 13).find("Please try again."), std::string::npos);
}

TEST_F(OptionDialogs, ThirdWrongVerificationShowsTheFinalMessage) {
    type("SECRET");
    key(enter);
    key(enter);
    for (int i = 0; i < 3; ++i) {
        type("X");
        key(enter);
        key(enter);
        // The first two messages are closed to reach the next try. The third is left open, so the
        // keys run out with the final message on the screen.
        if (i < 2) key(enter);
    }
    EXPECT_THROW(option_screens::ask_password_option(), ui::ScriptExhausted);
    EXPECT_NE(rows(9, 12).find("Cancel: Verify did not match password"), std::string::npos);
}

// OK keeps its highlight through the ignored Escs, so the last Enter still accepts the password.
// In the first step the second Esc would cancel.
TEST_F(OptionDialogs, EscInTheVerificationStepDoesNothing) {
    type("SECRET");
    key(enter);
    key(enter);
    type("SECRET");
    key(esc);  // ends the entry
    key(esc);  // ignored by the button row in this step
    key(esc);
    key(enter);
    EXPECT_EQ(option_screens::ask_password_option(), 0);
    EXPECT_EQ(screens_state::state().reading_password, "SECRET");
}

TEST_F(OptionDialogs, EscInTheFirstStepCancels) {
    type("SECRET");
    key(esc);  // ends the entry only
    key(esc);  // cancels
    EXPECT_EQ(option_screens::ask_password_option(), 1);
}

TEST_F(OptionDialogs, CancelButtonCancels) {
    type("SECRET");
    key(enter);
    key(tab);  // highlight Cancel
    key(enter);
    EXPECT_EQ(option_screens::ask_password_option(), 1);
}

// The Tabs go from OK to Cancel, to Help and back to the entry. FIRST is discarded there, so only
// SECOND has to be verified and is stored.
TEST_F(OptionDialogs, TabFromHelpReturnsToAFreshEntry) {
    type("FIRST");
    key(enter);
    key(tab);
    key(tab);
    key(tab);  // from Help back to the entry, which starts empty
    type("SECOND");
    key(enter);
    key(enter);
    type("SECOND");
    key(enter);
    key(enter);
    EXPECT_EQ(option_screens::ask_password_option(), 0);
    EXPECT_EQ(screens_state::state().reading_password, "SECOND");
}

// Closing the help box leaves none of the three buttons highlighted, so a further Enter has
// nothing to press and the first step stays open without a beep.
TEST_F(OptionDialogs, AfterHelpEnterDoesNothingUntilTabHighlights) {
    type("SECRET");
    key(enter);
    key(tab);
    key(tab);    // Help highlighted
    key(enter);  // Help
    key(enter);  // close the help box
    key(enter);  // nothing is highlighted: ignored
    EXPECT_THROW(option_screens::ask_password_option(), ui::ScriptExhausted);
    EXPECT_EQ(b->beep_count(), 0);
    EXPECT_NE(rows(4, 4).find("PASSWORD OPTION"), std::string::npos);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ui::button_state(i), ui::button_normal) << i;
}

// --- message dialog ------------------------------------------------------------------------

struct MessageCase {
    const char* name;
    const char* typed;
    int closing;  // key pressed after the entry ended
    int tabs;     // Tabs before it
    int result;
    const char* message_after;
};
class MessageDialog : public OptionDialogs, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageDialog, SetsTheMessageByHowItCloses) {
    const MessageCase c = GetParam();
    // A known old text tells a dialog that leaves the message alone from one that overwrites it.
    screens_state::state().message_id = "OLD";
    type(c.typed);
    key(enter);
    // With no Tab the closing key meets OK highlighted; one Tab moves the highlight to Cancel.
    for (int i = 0; i < c.tabs; ++i) key(tab);
    key(c.closing);
    EXPECT_EQ(option_screens::ask_message_option(), c.result);
    EXPECT_EQ(screens_state::state().message_id, c.message_after);
}

// Cancel and Esc both return 1 but differ in what they leave: the Cancel button stores a single
// blank, while Esc keeps "OLD". OK stores the trimmed text, even when it is empty.
const MessageCase message_cases[] = {
    {"Ok", "  FLEET 7 NORTH ", enter, 0, 0, "FLEET 7 NORTH"},
    {"OkEmpty", "", enter, 0, 0, ""},
    {"Cancel", "FLEET", enter, 1, 1, " "},
    {"Esc", "FLEET", esc, 0, 1, "OLD"},
};
INSTANTIATE_TEST_SUITE_P(Cases, MessageDialog, ::testing::ValuesIn(message_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 23rd character ends the entry as the eighth does for a password, but here the text is shown
// as typed and not as stars.
TEST_F(OptionDialogs, MessageEchoesAndEndsAtTwentyThreeCharacters) {
    type("ABCDEFGHIJKLMNOPQRSTUVW");  // 23
    type("X");                        // ignored by the button row
    EXPECT_THROW(option_screens::ask_message_option(), ui::ScriptExhausted);
    EXPECT_EQ(b->row_text(8, 28, 23), "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(ui::button_state(1), ui::button_default);
    EXPECT_NE(rows(4, 4).find("MESSAGE OPTION"), std::string::npos);
    EXPECT_NE(rows(8, 8).find("Enter Message :"), std::string::npos);
}

TEST_F(OptionDialogs, TheEntryOnlyTakesCharactersAtItsEndAndIgnoresClicksAndCursorKeys) {
    type("AB");
    for (int k : {ui::key::left, ui::key::home, ui::key::del, ui::key::up, ui::key::f1}) key(k);
    // Had this click pressed Cancel, the dialog would have returned and the ScriptExhausted
    // expected below would not come.
    b->feed_click(12, 35);  // the Cancel button
    b->feed_click(8, 28);   // the entry itself
    EXPECT_THROW(option_screens::ask_message_option(), ui::ScriptExhausted);
    // The entry starts at column 28, so after two characters the cursor stands at 28 + 2 = 30.
    EXPECT_EQ(b->screen().cursor_col, 30) << "a click does not move the cursor of the entry";

    // A second run needs a new script, and the pointer must follow it so that the keys and the
    // checks below go to the new backend.
    b = &ui::start_scripted();
    type("AB");
    b->feed_click(8, 28);
    // The click was on the first column, yet C lands behind B: the text is ABC and the cursor is
    // at 28 + 3 = 31.
    type("C");
    EXPECT_THROW(option_screens::ask_message_option(), ui::ScriptExhausted);
    EXPECT_EQ(b->row_text(8, 28, 4), "ABC ");
    EXPECT_EQ(ui::edit_field_text(1), "ABC");
    EXPECT_EQ(b->screen().cursor_col, 31) << "the cursor stays behind the last character";
}

// Only the blank at the end is dropped; the two inside stay, where a password would be refused for
// them.
TEST_F(OptionDialogs, BlanksInsideTheMessageAreKept) {
    type("AB  CD ");
    key(enter);
    key(enter);
    EXPECT_EQ(option_screens::ask_message_option(), 0);
    EXPECT_EQ(screens_state::state().message_id, "AB  CD");
}

}  // namespace
