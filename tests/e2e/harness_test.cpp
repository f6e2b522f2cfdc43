// The harness itself, on a tiny shell script: places, colours, input, deadlines, exit.
#include <gtest/gtest.h>

#include "e2e/terminal.hpp"

namespace {

using e2e::Terminal;

TEST(E2eHarness, ReadsTextAtOneBasedPlacesWithPcColours) {
    // Row 2, column 5: "hello" in red (ANSI 31) on blue (ANSI 44), which are PC 4 on 1.
    Terminal t({"-c", "printf '\\033[2;5H\\033[31;44mhello\\033[0m'; sleep 5"}, {}, "/bin/sh");
    ASSERT_TRUE(t.wait_for_at(2, 5, "hello")) << t.dump();
    EXPECT_EQ(t.find_row("hello"), 2);
    EXPECT_EQ(t.cell(2, 5).fg, 4);
    EXPECT_EQ(t.cell(2, 5).bg, 1);
    EXPECT_EQ(t.cell(2, 4).bg, -1);
    EXPECT_EQ(t.text(2, 4, 7), " hello ");
}

TEST(E2eHarness, KeysReachTheProgramAndFilesLandInItsDirectory) {
    Terminal t({"-c", "pwd > where.txt; read line; printf 'got:%s\\n' \"$line\"; exit 3"}, {}, "/bin/sh");
    t.send("abc\r");
    ASSERT_TRUE(t.wait_for("got:abc")) << t.dump();
    EXPECT_EQ(t.wait_exit(), 3);
    EXPECT_NE(t.dir().read("where.txt").find(t.dir().path().filename().string()), std::string::npos);
}

TEST(E2eHarness, WaitsEndAtTheirDeadline) {
    Terminal t({"-c", "sleep 30"}, {}, "/bin/sh");
    auto start = e2e::Clock::now();
    EXPECT_FALSE(t.wait_for("never", 300));
    EXPECT_EQ(t.wait_exit(100), -1);
    EXPECT_LT(e2e::Clock::now() - start, std::chrono::seconds(3));
    // The destructor kills the sleeping child.
}

TEST(E2eHarness, StartsWithTheGivenFiles) {
    Terminal t({"-c", "cat seed.txt; sleep 5"}, {{"seed.txt", "seeded"}}, "/bin/sh");
    EXPECT_TRUE(t.wait_for("seeded")) << t.dump();
}

}  // namespace
