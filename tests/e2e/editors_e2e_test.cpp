// The real program in a terminal: a Motorola system and the common data entered through
// the editors, shown again as stored, and Esc that leaves them as they were.
#include <gtest/gtest.h>

#include <string>

#include "e2e/terminal.hpp"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

constexpr const char* backspace = "\x7f";

// A dialog window whose inside starts at screen row `top`, column `left`: window row r,
// column c (row 0 the top frame line) is screen row top + r - 1, column left + c - 1.
struct Window {
    int top, left;
    int row(int r) const { return top + r - 1; }
    int col(int c) const { return left + c - 1; }
};

constexpr Window motorola_window{4, 2};
constexpr Window control_list_window{7, 30};
constexpr Window common_window{6, 3};

constexpr const char* motorola_header = " System 1 : Trunking MOTOROLA ";
constexpr const char* control_list_title = "Please enter the Control FCC code for:";
constexpr const char* common_heading = " COMMON DATA ";

void repeat(Terminal& t, const std::string& key, int n) {
    for (int i = 0; i < n; ++i) t.send(key);
}

bool shows(Terminal& t, const Window& w, int r, int c, const std::string& text) {
    return t.wait_for_at(w.row(r), w.col(c), text, 3000);
}

// The focused field's caption is drawn in swapped colours: white on black, not black on
// white as the rest of a dialog.
bool highlighted(const Terminal& t, const Window& w, int r, int c) {
    const e2e::CellView cell = t.cell(w.row(r), w.col(c));
    return cell.bg == 0 && cell.fg != 0;
}

// Place of control channel k's field in the list.
int channel_row(int k) { return k <= 5 ? 3 + k : k - 2; }
int channel_col(int k) { return k <= 5 ? 11 : 29; }

class EditorsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.wait_for_at(20, 23, "  MERIDIAN FIELD RADIO LIMITED.  ")) << t.dump();
    }

    // F8 on the first screen: the system editor of system 1, a Motorola system.
    void open_system_editor() {
        t.send(keys::fkey(8));
        ASSERT_TRUE(t.wait_for_at(motorola_window.row(0), motorola_window.col(23), motorola_header, 3000))
            << t.dump();
        ASSERT_TRUE(shows(t, motorola_window, 19, 57, "< Home: Group Info >")) << t.dump();
        ASSERT_TRUE(shows(t, motorola_window, 2, 48, " MOTOROLA TRUNK.")) << t.dump();
    }

    // From System Type (field 1) down to Control Channels and into the list with Right.
    void open_control_list() {
        repeat(t, keys::down, 2);
        t.send(keys::right);
        ASSERT_TRUE(shows(t, control_list_window, 2, 2, control_list_title)) << t.dump();
        ASSERT_TRUE(shows(t, control_list_window, 14, 29, "< F1: Help >")) << t.dump();
    }

    void open_common_data() {
        t.send(keys::fkey(9));
        ASSERT_TRUE(shows(t, common_window, 0, 26, common_heading)) << t.dump();
        ASSERT_TRUE(shows(t, common_window, 11, 50, "< F1: Help >")) << t.dump();
    }

    // Esc closes the dialog whose mark is on the screen; the next key waits for that, so
    // that it is not read as part of an escape sequence.
    void escape_from(const std::string& mark) {
        t.send(keys::esc);
        ASSERT_TRUE(t.wait_gone(mark, 3000)) << t.dump();
    }

    void expect_channels(const std::string (&codes)[11]) {
        for (int k = 1; k <= 10; ++k)
            EXPECT_TRUE(shows(t, control_list_window, channel_row(k), channel_col(k), codes[k]))
                << "CH " << k << "\n" << t.dump();
    }

    void leave() {
        t.send(keys::ctrl_x);
        ASSERT_TRUE(t.wait_for("Do you really want to go back to DOS ?", 3000)) << t.dump();
        t.send(keys::enter);
        EXPECT_EQ(t.wait_exit(3000), 0) << t.dump();
    }

    Terminal t;
};

TEST_F(EditorsE2e, EnteredSystemAndCommonDataAreShownAgainAndEscLeavesThem) {
    // --- a Motorola system with control channels 1 and 602 ---------------------------
    open_system_editor();
    EXPECT_TRUE(shows(t, motorola_window, 3, 49, "0000")) << t.dump();  // no system ID yet
    open_control_list();
    expect_channels({"", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   "});

    // CH 01 = 1; Tab goes along the row to CH 06, where 603 is refused and corrected.
    EXPECT_TRUE(highlighted(t, control_list_window, 4, 3)) << "CH 01\n" << t.dump();
    t.send("1");
    t.send(keys::tab);
    EXPECT_TRUE(t.process().pump_until(
        [&] { return highlighted(t, control_list_window, 4, 21) && !highlighted(t, control_list_window, 4, 3); },
        3000))
        << "CH 06\n" << t.dump();
    t.send("603");
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for("Control ID range: 1-602,604-830", 3000)) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("Control ID range", 3000)) << t.dump();
    // The focus stayed on CH 06 with the text as typed.
    EXPECT_TRUE(shows(t, control_list_window, channel_row(6), channel_col(6), "603")) << t.dump();
    t.send(backspace);
    t.send("2");
    // Enter through CH 06 .. CH 10 to OK, and Enter on OK.
    repeat(t, keys::enter, 5);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(control_list_title, 3000)) << t.dump();
    ASSERT_TRUE(shows(t, motorola_window, 4, 49, "EDIT")) << t.dump();

    // OK of the system editor: Tab to OK, Enter. It is accepted without a group.
    t.send(keys::tab);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(motorola_header, 3000)) << t.dump();
    EXPECT_FALSE(t.screen_contains("Please enter CTRL channel")) << t.dump();

    // --- the ANI code "123" ----------------------------------------------------------
    open_common_data();
    EXPECT_TRUE(shows(t, common_window, 8, 48, std::string(16, ' '))) << t.dump();
    repeat(t, keys::down, 4);
    t.send("123");
    t.send(keys::enter);  // leaves the ANI code for OK
    t.send(keys::enter);  // OK
    ASSERT_TRUE(t.wait_gone(common_heading, 3000)) << t.dump();

    // --- both editors show what was stored -------------------------------------------
    open_system_editor();
    EXPECT_TRUE(shows(t, motorola_window, 3, 49, "0000")) << t.dump();
    EXPECT_TRUE(shows(t, motorola_window, 6, 48, " DISABLE ")) << t.dump();  // Border Offset
    open_control_list();
    expect_channels({"", "001", "   ", "   ", "   ", "   ", "602", "   ", "   ", "   ", "   "});
    escape_from(control_list_title);
    escape_from(motorola_header);

    open_common_data();
    EXPECT_TRUE(shows(t, common_window, 8, 48, "123             ")) << t.dump();
    EXPECT_TRUE(shows(t, common_window, 2, 48, " ENABLE ")) << t.dump();  // Alert Tone
    escape_from(common_heading);

    // --- changes dropped with Esc ----------------------------------------------------
    // System editor: CH 01 becomes 5 through the list's own OK, Border Offset is switched
    // on; Esc in the system editor undoes both.
    open_system_editor();
    open_control_list();
    repeat(t, backspace, 3);
    t.send("5");
    repeat(t, keys::enter, 10);  // CH 01 .. CH 10, then OK
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(control_list_title, 3000)) << t.dump();
    // The list wrote its channels into the system: Right on Control Channels shows them.
    t.send(keys::right);
    ASSERT_TRUE(shows(t, control_list_window, 14, 29, "< F1: Help >")) << t.dump();
    expect_channels({"", "005", "   ", "   ", "   ", "   ", "602", "   ", "   ", "   ", "   "});
    escape_from(control_list_title);
    repeat(t, keys::down, 2);  // Control Channels to Border Offset
    t.send(" ");
    ASSERT_TRUE(shows(t, motorola_window, 6, 48, " ENABLE ")) << t.dump();
    escape_from(motorola_header);

    open_system_editor();
    EXPECT_TRUE(shows(t, motorola_window, 6, 48, " DISABLE ")) << t.dump();
    open_control_list();
    expect_channels({"", "001", "   ", "   ", "   ", "   ", "602", "   ", "   ", "   ", "   "});
    escape_from(control_list_title);
    escape_from(motorola_header);

    // Common data: Alert Tone off and the ANI code retyped as 999, then Esc.
    open_common_data();
    t.send(" ");
    ASSERT_TRUE(shows(t, common_window, 2, 48, " DISABLE ")) << t.dump();
    repeat(t, keys::down, 4);
    repeat(t, backspace, 3);
    t.send("999");
    ASSERT_TRUE(shows(t, common_window, 8, 48, "999")) << t.dump();
    escape_from(common_heading);

    open_common_data();
    EXPECT_TRUE(shows(t, common_window, 8, 48, "123             ")) << t.dump();
    EXPECT_TRUE(shows(t, common_window, 2, 48, " ENABLE ")) << t.dump();
    escape_from(common_heading);

    leave();
}

}  // namespace
