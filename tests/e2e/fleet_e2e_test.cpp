// The real program: Transfer, Program fleet on two radios one after the other, the emulated
// radio replaced between them by one with another serial; each radio gets its own unit
// number, both are logged. A radio that fails does not end the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

extern char** environ;

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr int link_wait_ms = 30000;

// One emulated radio on a link path; stopped (SIGTERM: it saves its memory and removes the
// link) when it goes out of scope.
class Radio {
public:
    Radio(const fs::path& link, const std::string& serial, const fs::path& memory,
          const std::vector<std::string>& faults = {}) {
        std::vector<std::string> args = {KT_RADIO_BIN, "--link", link.string(), "--serial", serial,
                                         "--memory", memory.string(), "--unpaced", "--quiet"};
        args.insert(args.end(), faults.begin(), faults.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, KT_RADIO_BIN, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pid_ > 0 && !fs::exists(link) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        up_ = pid_ > 0 && fs::exists(link);
    }
    ~Radio() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool up() const { return up_; }

private:
    pid_t pid_ = -1;
    bool up_ = false;
};

// A fleet run on FLEET7 with COM1 on the link of the radios of the test; the records go to
// the program's working directory, never to the user's own.
class FleetRun : public ::testing::Test {
protected:
    FleetRun()
        : t({"-c", "XDG_DATA_HOME=\"$PWD/xdg\" exec \"$0\" --com1 \"$1\"", Terminal::default_program(),
             link.string()},
            {{"FLEET7.dat", e2e::sample("FLEET7.dat")}}, "/bin/sh") {}

    // Loads FLEET7 and opens Transfer, Program fleet up to its Fleet plan step.
    void open_fleet_plan() {
        ASSERT_TRUE(t.wait_for_at(20, 23, "  MERIDIAN FIELD RADIO LIMITED.  ")) << t.dump();
        ASSERT_NO_FATAL_FAILURE(e2e::load_named(t, "FLEET7"));
        t.send(keys::alt('t'));
        ASSERT_TRUE(t.wait_for("Program fleet")) << t.dump();
        t.send("f");
        ASSERT_TRUE(t.wait_for("FLEET PLAN")) << t.dump();
        t.settle();
    }

    // OK at the Monitor prompt, NO to the protection question when it is asked; the fleet's
    // box follows with no success box of F6 before it.
    void program_radio(bool protection_question) {
        ASSERT_TRUE(t.wait_for("Press the Monitor button down while")) << t.dump();
        t.send(keys::enter);
        if (protection_question) {
            ASSERT_TRUE(t.wait_for("Would you like password protection?", link_wait_ms)) << t.dump();
            t.send(keys::tab);
            t.send(keys::enter);  // NO
        }
        ASSERT_TRUE(t.wait_for("Connect the next radio, then press Enter", link_wait_ms)) << t.dump();
        EXPECT_FALSE(t.screen_contains("KT730R radio is programmed")) << t.dump();
        if (!protection_question) {
            EXPECT_FALSE(t.screen_contains("Would you like password protection?"));
        }
    }

    // The fleet's box after a radio, whole once its last button is drawn.
    void wait_for_fleet_box(const std::string& first_line) {
        ASSERT_TRUE(t.wait_for(first_line)) << t.dump();
        ASSERT_TRUE(t.wait_for("< Help >")) << t.dump();
    }

    // The programming log: its header and one line per radio of the two.
    void read_log(std::vector<std::string>& lines) {
        const std::string text = t.dir().read("xdg/kt730r/programming-log.csv");
        lines = e2e::lines_of(text);
        ASSERT_EQ(lines.size(), 3u) << text;
    }

    e2e::TempDir radios;
    const fs::path link = radios.path() / "radio";
    Terminal t;
};

TEST_F(FleetRun, TwoRadiosOneAfterTheOtherEachWithItsUnitNumberBothLogged) {
    auto first = std::make_unique<Radio>(link, "4A7C01", radios.path() / "first.img");
    ASSERT_TRUE(first->up());
    ASSERT_NO_FATAL_FAILURE(open_fleet_plan());

    // The Fleet plan step, counting up from unit 061 (the fleet map of FLEET7 wants a first digit 0).
    t.send(keys::down);
    t.settle(60, 2000);
    t.send("061");
    t.settle(60, 2000);
    t.send(keys::tab);  // to the ANI code
    t.send(keys::tab);  // to OK
    t.settle(60, 2000);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("FLEET PLAN")) << t.dump();

    // The first radio: as Program does it, then the fleet's box.
    ASSERT_NO_FATAL_FAILURE(program_radio(true));
    ASSERT_NO_FATAL_FAILURE(wait_for_fleet_box("Radio 1 programmed: U4A7C01"));
    EXPECT_TRUE(t.screen_contains("Connect the next radio, then press Enter")) << t.dump();
    EXPECT_TRUE(t.screen_contains("Next radio: unit 062")) << t.dump();
    EXPECT_TRUE(t.screen_contains("< Next >")) << t.dump();
    EXPECT_TRUE(t.screen_contains("< Done >")) << t.dump();

    // Another radio on the cable. The protection answer of the first radio is used again:
    // no question.
    first.reset();
    Radio second(link, "5B8D02", radios.path() / "second.img");
    ASSERT_TRUE(second.up());
    t.send(keys::enter);  // Next
    ASSERT_NO_FATAL_FAILURE(program_radio(false));
    ASSERT_NO_FATAL_FAILURE(wait_for_fleet_box("Radio 2 programmed: U5B8D02"));
    EXPECT_TRUE(t.screen_contains("Next radio: unit 063")) << t.dump();
    t.send(keys::esc);  // Done
    ASSERT_TRUE(t.wait_gone("Radio 2 programmed")) << t.dump();
    t.settle();
    EXPECT_FALSE(t.screen_contains("Press the Monitor button down while")) << t.dump();
    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));

    std::vector<std::string> log;
    ASSERT_NO_FATAL_FAILURE(read_log(log));
    // The data file is the one the data were loaded from.
    EXPECT_TRUE(e2e::logs_data_file(log[1], link.string() + ",U4A7C01", "FLEET7.dat", "")) << log[1];
    EXPECT_TRUE(e2e::logs_data_file(log[2], link.string() + ",U5B8D02", "FLEET7.dat", "")) << log[2];
    for (std::size_t i = 1; i < log.size(); ++i) EXPECT_NE(log[i].find(",programmed,no,"), std::string::npos) << log[i];
    // And what each radio got of the counting.
    EXPECT_EQ(e2e::csv_fields(log[1]).at(9), "unit 061") << log[1];
    EXPECT_EQ(e2e::csv_fields(log[2]).at(9), "unit 062") << log[2];
    // Each radio holds its own identity: the frames sent differ, and so do the radios.
    EXPECT_NE(log[1].substr(log[1].find(",U4A7C01,")), log[2].substr(log[2].find(",U5B8D02,")));
    const std::string a = e2e::read_file(radios.path() / "first.img"), b = e2e::read_file(radios.path() / "second.img");
    ASSERT_EQ(a.size(), 2048u);
    ASSERT_EQ(b.size(), 2048u);
    std::vector<int> differing;
    for (int i = 0; i < 2048; ++i)
        if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)]) differing.push_back(i);
    // The serial number and the group block of the Motorola system, nothing else.
    ASSERT_FALSE(differing.empty());
    for (int at : differing) EXPECT_TRUE((at >= 0x31 && at <= 0x33) || at >= 0x100) << std::hex << at;
}

TEST_F(FleetRun, ARadioThatFailsDoesNotEndTheRun) {
    // The first radio is another model.
    auto first = std::make_unique<Radio>(link, "4A7C01", radios.path() / "first.img",
                                         std::vector<std::string>{"--id1", "7F"});
    ASSERT_TRUE(first->up());
    ASSERT_NO_FATAL_FAILURE(open_fleet_plan());
    t.send(keys::enter);  // nothing filled in: the data as loaded
    ASSERT_TRUE(t.wait_gone("FLEET PLAN")) << t.dump();

    ASSERT_TRUE(t.wait_for("Press the Monitor button down while")) << t.dump();
    t.send(keys::enter);
    // One box after the radio: what failed and why, with Next and Done.
    ASSERT_NO_FATAL_FAILURE(wait_for_fleet_box("Radio 1 refused (another model)"));
    EXPECT_TRUE(t.wait_for("This is not a KT730R radio!")) << t.dump();

    // Next goes on with a good radio.
    first.reset();
    Radio second(link, "5B8D02", radios.path() / "second.img");
    ASSERT_TRUE(second.up());
    t.send(keys::enter);  // Next
    ASSERT_NO_FATAL_FAILURE(program_radio(true));
    // The other model's box showed number 1: the good radio is the second.
    ASSERT_NO_FATAL_FAILURE(wait_for_fleet_box("Radio 2 programmed: U5B8D02"));
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone("Radio 2 programmed")) << t.dump();
    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));

    // Both radios are in the log: the other model first, refused with nothing sent to it.
    std::vector<std::string> log;
    ASSERT_NO_FATAL_FAILURE(read_log(log));
    EXPECT_TRUE(e2e::logs_data_file(log[1], "U4A7C01", "FLEET7.dat", ",refused,no,")) << log[1];
    EXPECT_TRUE(e2e::logs_data_file(log[2], "U5B8D02", "FLEET7.dat", "")) << log[2];
    EXPECT_NE(log[2].find(",programmed,no,"), std::string::npos) << log[2];
}

}  // namespace
