#include "transfer_screens/program_fixture.hpp"

#include <filesystem>
#include <fstream>

#include "transfer_screens/transfer_commands.hpp"

namespace program_test {
namespace {

using ui::key::enter;

class Protection : public LinkFlow {
protected:
    // Answers of the password dialog (entry, verification) and the message dialog.
    void new_password(std::string_view password, std::string_view message) {
        type(password);
        keys({enter, enter});
        type(password);
        keys({enter, enter});
        type(message);
        keys({enter, enter});
    }
    // One try in the clearance window: the entry, then OK.
    void clearance_try(std::string_view password) {
        type(password);
        keys({enter, enter});
    }
    std::string area_text(int from, int length) {
        const auto m = memory();
        return std::string(m.begin() + from, m.begin() + from + length);
    }
    static std::vector<std::string> area_writes(int value) {
        std::vector<std::string> w;
        char buf[16];
        std::snprintf(buf, sizeof buf, "07C8 %02X", value);
        w.push_back(buf);
        for (int a = 0x07C0; a <= 0x07C7; ++a) w.push_back(radio_link::address_text(a) + " FF");
        for (int a = 0x07C9; a <= 0x07DF; ++a) w.push_back(radio_link::address_text(a) + " FF");
        return w;
    }
    void program_no_systems() {
        keys({enter});  // "KT730R radio is programmed"
        transfer_screens::program_radio();
        EXPECT_EQ(screen->pending(), 0u);
    }
};

TEST_F(Protection, SettingWritesPasswordAndMessageThenTheFlag) {
    start_radio({});
    choose_first();  // YES to the inquiry
    new_password("AB", "SHOP 7");
    program_no_systems();

    EXPECT_EQ(area_text(0x07C0, 8), "AB      ");
    EXPECT_EQ(memory()[0x07C8], 0xAA);
    EXPECT_EQ(area_text(0x07C9, 23), "SHOP 7                 ");
    const auto writes = byte_writes();
    // Eight password bytes, 23 message bytes and the flag. Short texts are padded with blanks, so
    // "AB" still takes eight writes, the third being 20.
    ASSERT_EQ(writes.size(), 32u);
    EXPECT_EQ(writes.front(), "07C0 41");
    EXPECT_EQ(writes[1], "07C1 42");
    EXPECT_EQ(writes[2], "07C2 20");
    EXPECT_EQ(writes.back(), "07C8 AA");  // the flag last
    // The byte writes account for 32 of these 34 resets, one directly before each; the other two
    // belong to the rest of the run.
    EXPECT_EQ(count_lines("CAN"), 33 + 1);
    // Every byte write follows its own reset.
    const auto lines = log_lines();
    // Starts at 1 because the body looks at the line before.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].rfind("11 ", 0) == 0) {
            EXPECT_EQ(lines[i - 1], "CAN -> ACK") << i;
        }
    }
}

TEST_F(Protection, ChangingAProtectedRadioNeedsTwoYes) {
    start_radio({"--password", "OLDKEY", "--message", "OLD MESSAGE"});
    choose_first();  // YES to the acknowledgement
    choose_first();  // YES to the inquiry
    new_password("NEW", "");
    program_no_systems();
    EXPECT_EQ(area_text(0x07C0, 8), "NEW     ");
    // An empty message still overwrites all 23 bytes, so nothing of "OLD MESSAGE" remains.
    EXPECT_EQ(area_text(0x07C9, 23), std::string(23, ' '));
    EXPECT_EQ(memory()[0x07C8], 0xAA);
}

TEST_F(Protection, NoToTheAcknowledgementKeepsThePassword) {
    start_radio({"--password", "OLDKEY"});
    choose_second();
    program_no_systems();
    EXPECT_TRUE(byte_writes().empty());
    EXPECT_EQ(area_text(0x07C0, 8), "OLDKEY  ");
    EXPECT_EQ(memory()[0x07C8], 0xAA);
}

TEST_F(Protection, ClearingWritesFfOverTheAreaFlagFirst) {
    start_radio({"--password", "OLDKEY", "--message", "OLD"});
    choose_first();   // YES to the acknowledgement
    choose_second();  // NO to the inquiry
    program_no_systems();
    EXPECT_EQ(byte_writes(), area_writes(0xFF));
    const auto m = memory();
    for (int a = 0x07C0; a <= 0x07DF; ++a) EXPECT_EQ(m[a], 0xFF) << a;
    EXPECT_EQ(screens_state::state().message_id, "FF");
    EXPECT_EQ(screens_state::state().reading_password, "FF");
    EXPECT_EQ(transfer_screens::protection_flag_text(), "FF");
}

TEST_F(Protection, CancelledPasswordDialogWritesNothing) {
    start_radio({});
    choose_first();                        // YES
    keys({ui::key::esc, ui::key::esc});    // the password dialog: end the entry, cancel
    keys({enter});                         // "No update to previous password protection"
    program_no_systems();
    EXPECT_TRUE(byte_writes().empty());
}

TEST_F(Protection, LostRadioEndsTheWritesAndNeverLeavesTheFlagSet) {
    // The radio stops answering halfway through the password writes.
    start_radio({"--silent-after", "12"});
    choose_first();
    new_password("SECRET", "MSG");
    keys({enter});  // "Failed communication with the KT720R|"
    EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
    EXPECT_EQ(memory()[0x07C8], 0xFF);
    EXPECT_LT(byte_writes().size(), 32u);
}

// The radio refuses the flag: the password box says so, Program goes on to its own box, and
// the log line says the radio was not protected.
TEST_F(Protection, ARefusedFlagShowsItsBoxProgramsAndLogsTheRadioUnprotected) {
    start_radio({"--nak-byte", "07C8"});
    choose_first();
    new_password("AB", "SHOP 7");
    keys({enter});  // "Failed communication with the KT720R----|"
    program_no_systems();
    EXPECT_TRUE(on_screen("KT730R radio is programmed"));
    EXPECT_EQ(memory()[0x07C8], 0xFF);
    EXPECT_EQ(area_text(0x07C0, 8), "AB      ");
    std::ifstream in(std::filesystem::path(dir.file("records")) / "programming-log.csv");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    EXPECT_NE(last.find(",programmed,no,"), std::string::npos) << last;
    EXPECT_TRUE(last.ends_with(
        ",the protection area was not written (not acknowledged at 07C8): the radio is not protected"))
        << last;
}

// --- clearance before Read -----------------------------------------------------------------

class Clearance : public Protection {
protected:
    // The base set-up must run first, as it prepares what start_radio relies on.
    void SetUp() override {
        Protection::SetUp();
        start_radio({"--password", "AbC", "--message", "CALL SHOP 555"});
    }
    // Counts block reads. The clearance and identity checks use byte reads, logged as "12 ", so
    // zero here means no block was requested even though the radio was contacted.
    int read_requests() const { return count_lines("14 "); }
};

TEST_F(Clearance, ShowsTheWindowWithTheRadiosMessage) {
    EXPECT_THROW(transfer_screens::read_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("PASSWORD CLEARENCE"));
    EXPECT_TRUE(on_screen("What's your PASSWORD? :"));
    EXPECT_EQ(screen->row_text(10, 30, 13), "CALL SHOP 555");
    EXPECT_EQ(screens_state::state().reading_password, "AbC");
}

TEST_F(Clearance, RightPasswordLetsTheReadGoOn) {
    clearance_try("AbC");
    keys({enter});  // "Successfully read from"
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
    EXPECT_GT(read_requests(), 0);
}

TEST_F(Clearance, LettersInAnotherCaseAreAWrongTry) {
    clearance_try("abc");
    EXPECT_THROW(transfer_screens::read_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("You have entered wrong PASSWORD."));
    EXPECT_EQ(read_requests(), 0);
}

TEST_F(Clearance, RightPasswordOnTheThirdTry) {
    for (int i = 0; i < 2; ++i) {
        clearance_try("WRONG");
        keys({enter});  // Retry
    }
    clearance_try("AbC");
    keys({enter});
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(transfer_screens::read_lockout(), 0);
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
}

TEST_F(Clearance, ThreeWrongPasswordsLockReadOut) {
    for (int i = 0; i < 3; ++i) {
        clearance_try("WRONG");
        keys({enter});  // Retry, then the final Cancel
    }
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(transfer_screens::read_lockout(), 1);
    EXPECT_EQ(screen->beep_count(), 3);
    EXPECT_EQ(read_requests(), 0);
    EXPECT_TRUE(screens_state::state().serial_number.empty());

    // Locked: a later Read sends nothing at all and shows nothing.
    clear_log();
    reopen();
    transfer_screens::read_radio();
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(screen->beep_count(), 3);
}

TEST_F(Clearance, BlanksCannotBeTyped) {
    // The blanks are not taken: what is typed is the radio's password.
    clearance_try("A b C");
    keys({enter});  // "Successfully read from"
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(transfer_screens::read_lockout(), 0);
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
}

TEST_F(Clearance, EscEndsTheEntryAndBlanksTheStars) {
    type("Ab");
    keys({ui::key::esc});
    EXPECT_THROW(transfer_screens::read_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("PASSWORD CLEARENCE"));
    EXPECT_EQ(screen->row_text(8, 28, 8), std::string(8, ' '));
}

TEST_F(Clearance, TabFromTheLastButtonStartsAFreshEntry) {
    type("XY");
    keys({enter, ui::key::tab, ui::key::tab, ui::key::tab});  // OK, Cancel, Help, the entry
    clearance_try("AbC");
    keys({enter});  // "Successfully read from"
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
}

TEST_F(Clearance, AClickOnTheEntryFromTheButtonsDoesNothing) {
    type("AbC");
    keys({enter});
    screen->feed_click(8, 30);  // on the stars
    keys({enter, enter});       // OK, "Successfully read from"
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
}

TEST_F(Clearance, HelpShowsItsBox) {
    type("AbC");
    keys({enter, ui::key::tab, ui::key::tab, enter});  // end the entry, Cancel, Help, press it
    EXPECT_THROW(transfer_screens::read_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("Verify PassWord for identifcation"));
    EXPECT_TRUE(on_screen(" Cancel : Cancel PassWord process."));
    EXPECT_TRUE(on_screen("2. No blanks in the password."));
    EXPECT_EQ(read_requests(), 0);
}

TEST_F(Protection, UnansweredClearanceReadsAsUnprotectedAndReadGoesOn) {
    // A protected radio that answers nothing: no clearance window, the identity check follows.
    start_radio({"--password", "KEY", "--silent-after", "0"});
    EXPECT_THROW(transfer_screens::read_radio(), ui::ScriptExhausted);
    EXPECT_FALSE(on_screen("PASSWORD CLEARENCE"));
    EXPECT_TRUE(on_screen("Abort programming process"));
    EXPECT_EQ(count_lines("12 07C8"), 1);
    EXPECT_EQ(count_lines("12 07C0"), 0);
    EXPECT_EQ(count_lines("12 001F"), 1);
    EXPECT_EQ(transfer_screens::read_lockout(), 0);
}

TEST_F(Clearance, CancelEndsTheRead) {
    type("AbC");
    keys({enter, ui::key::tab, enter});  // Cancel
    transfer_screens::read_radio();
    EXPECT_EQ(read_requests(), 0);
    EXPECT_EQ(transfer_screens::read_lockout(), 0);
}

}  // namespace
}  // namespace program_test
