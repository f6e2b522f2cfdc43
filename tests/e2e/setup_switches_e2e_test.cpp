// The real program: the SetUp switches Verify after Program and Backup before Program are
// kept in kt730r.cfg and come back at the next start; display.cfg keeps its DOS form.
#include <gtest/gtest.h>

#include <string>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

constexpr const char* verify_item = " Verify after Program";
constexpr const char* backup_item = " Backup before Program";

bool started(Terminal& t) { return t.wait_for_at(20, 23, "  MERIDIAN FIELD RADIO LIMITED.  "); }

// The SetUp menu pulled down: whether the item carries the check mark in the box's first
// column, just before the item's own leading blank.
bool marked(Terminal& t, const char* item) {
    const int r = t.find_row(item);
    if (r == 0) return false;
    const int col = static_cast<int>(t.text(r).find(item)) + 1;
    return t.cell(r, col - 1).ch == U'\u221A';
}

void open_setup(Terminal& t) {
    t.send(keys::alt('s'));
    ASSERT_TRUE(t.wait_for(backup_item)) << t.dump();
    t.settle();
}

void choose(Terminal& t, char hot) {
    ASSERT_NO_FATAL_FAILURE(open_setup(t));
    t.send(std::string(1, hot));
    ASSERT_TRUE(t.wait_gone(backup_item)) << t.dump();
    t.settle();
}

TEST(SetUpSwitchesEndToEnd, SurviveAnExitAndAStart) {
    std::string display_cfg, kt730r_cfg;
    {
        Terminal t;
        ASSERT_TRUE(started(t)) << t.dump();
        ASSERT_NO_FATAL_FAILURE(open_setup(t));
        EXPECT_FALSE(marked(t, verify_item)) << t.dump();
        EXPECT_FALSE(marked(t, backup_item)) << t.dump();
        t.send(keys::esc);
        ASSERT_TRUE(t.wait_gone(backup_item)) << t.dump();
        ASSERT_NO_FATAL_FAILURE(choose(t, 'v'));
        ASSERT_NO_FATAL_FAILURE(e2e::quit(t));
        display_cfg = t.dir().read("display.cfg");
        kt730r_cfg = t.dir().read("kt730r.cfg");
    }
    EXPECT_EQ(display_cfg, " 0 \r\n 1 \r\n\r\n");
    EXPECT_EQ(kt730r_cfg, "verify_after_program=1\nbackup_before_program=0\ncom1=\ncom2=\n");

    // The next start in that directory: verify is marked; flip both.
    Terminal t({}, {{"display.cfg", display_cfg}, {"kt730r.cfg", kt730r_cfg}});
    ASSERT_TRUE(started(t)) << t.dump();
    ASSERT_NO_FATAL_FAILURE(open_setup(t));
    EXPECT_TRUE(marked(t, verify_item)) << t.dump();
    EXPECT_FALSE(marked(t, backup_item)) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone(backup_item)) << t.dump();
    ASSERT_NO_FATAL_FAILURE(choose(t, 'v'));
    ASSERT_NO_FATAL_FAILURE(choose(t, 'b'));
    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));
    EXPECT_EQ(t.dir().read("kt730r.cfg"), "verify_after_program=0\nbackup_before_program=1\ncom1=\ncom2=\n");
    EXPECT_EQ(t.dir().read("display.cfg"), display_cfg);
}

TEST(SetUpSwitchesEndToEnd, DamagedFileStartsWithTheDefaultsAndIsRewrittenAtExit) {
    Terminal t({}, {{"kt730r.cfg", "verify_after_program=on\n\x01\x02\nbackup_before_program=\n"}});
    ASSERT_TRUE(started(t)) << t.dump();
    ASSERT_NO_FATAL_FAILURE(open_setup(t));
    EXPECT_FALSE(marked(t, verify_item)) << t.dump();
    EXPECT_FALSE(marked(t, backup_item)) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone(backup_item)) << t.dump();
    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));
    EXPECT_EQ(t.dir().read("kt730r.cfg"), "verify_after_program=0\nbackup_before_program=0\ncom1=\ncom2=\n");
}

}  // namespace
