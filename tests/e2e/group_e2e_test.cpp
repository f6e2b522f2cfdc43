// The real program in a terminal: an LTR system built through the screens, whose group
// the system editor checks against its repeaters when it is stored.
#include <gtest/gtest.h>

#include <string>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

constexpr const char* ltr_header = " System 1 : Trunking LTR ";
constexpr const char* repeater_list = "Please enter the Repeater FCC code for:";
constexpr const char* group_header = " Group Information For System 1 ";
constexpr const char* home_message = "Home Channel of LTR group must be";

// The LTR system editor's window starts at screen row 5, the group editor's at row 9,
// column 24: window row r is screen row r + 4 or r + 8.
constexpr int group_row0 = 8, group_col0 = 23;

void repeat(Terminal& t, const std::string& key, int n) {
    for (int i = 0; i < n; ++i) t.send(key);
}

// From the LTR system editor's focused field `from`, into its Group Information (field 10).
void open_group(Terminal& t, int from) {
    repeat(t, keys::down, 10 - from);
    t.send(keys::right);
    ASSERT_TRUE(t.wait_for(group_header)) << t.dump();
}

TEST(GroupE2e, LtrSystemIsStoredOnlyWithItsHomeChannelOnAProgrammedRepeater) {
    Terminal t;
    ASSERT_TRUE(t.wait_for("KT730R Version 1.8")) << t.dump();

    // F8 opens system 1 (Motorola at first); "+" on System Type makes it LTR.
    t.send(keys::fkey(8));
    ASSERT_TRUE(t.wait_for(" System 1 : Trunking MOTOROLA ")) << t.dump();
    t.send("+");
    ASSERT_TRUE(t.wait_for(ltr_header)) << t.dump();

    // Repeater Channels: CH 01 = 5, CH 02 = 7; Enter through to OK and press it.
    repeat(t, keys::down, 2);
    t.send(keys::right);
    ASSERT_TRUE(t.wait_for(repeater_list)) << t.dump();
    t.send("5");
    t.send(keys::enter);
    t.send("7");
    repeat(t, keys::enter, 19);  // fields 2 .. 20, then OK
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(repeater_list)) << t.dump();

    // Group: home channel 3 (no repeater there), TX ID 10, RX 1 ID 20, OK.
    open_group(t, 3);
    repeat(t, "+", 3);
    ASSERT_TRUE(t.wait_for_at(group_row0 + 3, group_col0 + 42, " 3 ")) << t.dump();
    t.send(keys::down);
    t.send("10");
    t.send(keys::down);
    t.send("20");
    t.send(keys::tab);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(group_header)) << t.dump();

    // OK in the system editor refuses the home channel.
    t.send(keys::tab);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for(home_message)) << t.dump();
    // The box is drawn line by line: wait for its second line too.
    EXPECT_TRUE(t.wait_for("a programmed Repeater Channel")) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(home_message)) << t.dump();

    // Home channel 2 instead; the group editor shows what it stored before.
    open_group(t, 1);
    ASSERT_TRUE(t.wait_for_at(group_row0 + 5, group_col0 + 43, "20")) << t.dump();
    t.send("-");
    ASSERT_TRUE(t.wait_for_at(group_row0 + 3, group_col0 + 42, " 2 ")) << t.dump();
    t.send(keys::tab);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(group_header)) << t.dump();

    // Now OK stores the system and the editing loop ends.
    t.send(keys::tab);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone(ltr_header)) << t.dump();
    EXPECT_FALSE(t.screen_contains(home_message)) << t.dump();

    // F8 again: system 1 is the LTR system with its group.
    t.send(keys::fkey(8));
    ASSERT_TRUE(t.wait_for(ltr_header)) << t.dump();
    open_group(t, 1);
    EXPECT_TRUE(t.wait_for_at(group_row0 + 3, group_col0 + 42, " 2 ")) << t.dump();
    EXPECT_TRUE(t.wait_for_at(group_row0 + 4, group_col0 + 43, "10")) << t.dump();
    EXPECT_TRUE(t.wait_for_at(group_row0 + 5, group_col0 + 43, "20")) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone(group_header)) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone(ltr_header)) << t.dump();

    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));
}

}  // namespace
