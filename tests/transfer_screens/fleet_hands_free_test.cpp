// Program fleet hands-free ("Next radio: When changed") on the scripted screen against a
// scripted emulated radio: radios put on and taken off the cable, the boxes while the cable
// waits, and the keys that end the run.
#include <chrono>
#include <functional>
#include <thread>

#include "e2e/text_files.hpp"
#include "files/file_format.hpp"
#include "transfer_screens/program_fixture.hpp"
#include "transfer_screens/program_fleet.hpp"

namespace program_test {
namespace {

using ui::key::enter;
using ui::key::esc;

// A user who watches the screen: every screen the program waits on is kept (once while it
// stays the same), and keys are pressed when a text shows. A timed wait with no key lasts
// a little, as a terminal's does; a run that never shows what the test waits for fails.
class WatchingUser : public PatientUser {
public:
    ui::InputEvent wait_input(int timeout_ms) override {
        std::string now;
        for (int r = 1; r <= ui::screen_rows; ++r) now += row_text(r) + "\n";
        if (screens.empty() || screens.back() != now) screens.push_back(now);
        for (auto it = on_show_.begin(); it != on_show_.end(); ++it)
            if (now.find(it->first) != std::string::npos) {
                for (int k : it->second) feed_key(k);
                on_show_.erase(it);
                break;
            }
        if (timeout_ms > 0 && pending() == 0) {
            if (std::chrono::steady_clock::now() > deadline_) throw ui::ScriptExhausted();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout_ms, 10)));
        }
        return PatientUser::wait_input(timeout_ms);
    }
    // Presses keys the first time the program waits with text on the screen.
    void when_shown(std::string text, std::vector<int> keys) { on_show_.emplace_back(std::move(text), std::move(keys)); }

    // The first screen kept from index from on that holds every text; npos when none.
    std::size_t find(std::initializer_list<std::string_view> texts, std::size_t from = 0) const {
        for (std::size_t i = from; i < screens.size(); ++i) {
            bool all = true;
            for (auto t : texts) all = all && screens[i].find(t) != std::string::npos;
            if (all) return i;
        }
        return std::string::npos;
    }
    // How often text came onto the screen.
    int times_shown(std::string_view text) const {
        int n = 0;
        bool was = false;
        for (const auto& s : screens) {
            const bool is = s.find(text) != std::string::npos;
            n += is && !was;
            was = is;
        }
        return n;
    }

    std::vector<std::string> screens;

private:
    std::vector<std::pair<std::string, std::vector<int>>> on_show_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
};

class HandsFreeFleet : public RecordsFlow {
protected:
    void SetUp() override {
        RecordsFlow::SetUp();
        auto backend = std::make_unique<WatchingUser>();
        user = backend.get();
        screen = user;
        ui::start(std::move(backend));
        ASSERT_EQ(files::read_data_file(KT_SAMPLES_DIR "/FLEET7.dat", screens_state::state().data),
                  platform::FileCondition::ok);
        screens_state::state().data_file_in_use = "FLEET7.dat";
        transfer_screens::hands_free_timing() = {20, 40, 3};
    }
    void TearDown() override {
        transfer_screens::hands_free_timing() = {};
        RecordsFlow::TearDown();
    }

    // The cable on COM1, with the radios its script puts on and takes off.
    void cable(const std::string& script, std::vector<std::string> more = {}) {
        const std::string path = dir.file("script.txt");
        std::ofstream(path) << script;
        std::filesystem::create_directories(dir.file("memories"));
        std::vector<std::string> options{"--script", path, "--memory-dir", dir.file("memories"), "--unpaced", "--quiet"};
        options.insert(options.end(), more.begin(), more.end());
        radio_ = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        ASSERT_TRUE(radio_->started()) << radio_->error();
        platform::set_com_path(1, radio_->link_path());
        screens_state::state().com_port = 1;
    }

    // The plan step hands-free, counting from unit (or, empty, the data as loaded); then the
    // Monitor prompt and NO to the password question, once for the run.
    void start_hands_free(std::string_view unit = {}) {
        if (unit.empty()) {
            keys({ui::key::up});  // Next radio
        } else {
            keys({ui::key::down});
            type(unit);
            keys({enter, enter});  // to the ANI code, to Next radio
        }
        keys({' ', enter});  // When changed; Enter takes the step
        keys({enter});        // the Monitor prompt
        keys({ui::key::tab, enter});  // NO
    }

    struct Row {
        std::string serial, outcome, identity;
    };
    std::vector<Row> rows() const {
        std::vector<Row> out;
        const auto lines = log();
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto f = e2e::csv_fields(lines[i]);
            out.push_back({f.at(2), f.at(5), f.at(9)});
        }
        return out;
    }
    std::string dump() const {
        std::string out;
        for (const auto& s : user->screens) out += s + "----\n";
        return out;
    }

    WatchingUser* user = nullptr;
};

TEST_F(HandsFreeFleet, TwoRadiosSwappedAreEachProgrammedOnceWithTheWaitingBoxBetween) {
    cable("gap 3req\nradio U00A001 stays=60req-after-write\ngap 5req\nradio U00A002\n");
    start_hands_free("070");
    user->when_shown("Radio 2 programmed", {enter});  // Done
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    const auto r = rows();
    ASSERT_EQ(r.size(), 2u) << dump();
    EXPECT_EQ(r[0].serial, "U00A001");
    EXPECT_EQ(r[0].outcome, "programmed");
    EXPECT_EQ(r[0].identity, "unit 070");
    EXPECT_EQ(r[1].serial, "U00A002");
    EXPECT_EQ(r[1].outcome, "programmed");
    EXPECT_EQ(r[1].identity, "unit 071");

    // Waiting, the first radio on the cable, its box until it is taken off, waiting again,
    // the second radio.
    const auto first_wait = user->find({"Waiting for a radio on COM1", "< Done >", "Next radio: unit 070"});
    const auto on = user->find({"Programming KT730R radio", "U00A001, unit 070: "}, first_wait);
    const auto done = user->find({"Radio 1 programmed: U00A001, unit 070",
                                  // Broken at a blank over two lines of the box.
                                  "Take the radio off; the next one is programmed when it", "answers",
                                  "Next radio: unit 071", "< Done >", "< Help >"},
                                 on);
    const auto off = user->find({"Radio 1 programmed: U00A001, unit 070", "Waiting for a radio on COM1"}, done);
    const auto second = user->find({"Radio 2 programmed: U00A002, unit 071", "Take the radio off"}, off);
    for (auto at : {first_wait, on, done, off, second}) EXPECT_NE(at, std::string::npos) << dump();
    EXPECT_EQ(user->find({"< Next >"}), std::string::npos) << "nothing to press between radios";
    // The boxes before Program, once for the run.
    EXPECT_EQ(user->times_shown("Press the Monitor button down while"), 1);
    EXPECT_EQ(user->times_shown("Would you like password protection?"), 1);
    EXPECT_EQ(user->find({"KT730R radio is programmed"}), std::string::npos);
}

TEST_F(HandsFreeFleet, ACableWithoutEchoIsNamedAndEscEndsTheRun) {
    cable("radio U00A001\n", {"--no-echo"});
    start_hands_free();
    user->when_shown("No echo on COM1: is the cable plugged in?", {esc});
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_NE(user->find({"No echo on COM1: is the cable plugged in?", "< Done >"}), std::string::npos) << dump();
    EXPECT_TRUE(rows().empty());
}

TEST_F(HandsFreeFleet, ThreeFailuresInARowStopTheRunWithABoxNamingThem) {
    // Each refuses its first block; the fourth is never touched.
    std::string script = "gap 3req\n";
    for (const char* serial : {"U00A001", "U00A002", "U00A003"})
        script += "radio " + std::string(serial) + " nak-block=0100 stays=40req\ngap 5req\n";
    script += "radio U00A004\n";
    cable(script);
    start_hands_free("070");
    user->when_shown("The fleet stopped after", {enter});
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);

    const auto r = rows();
    ASSERT_EQ(r.size(), 3u) << dump();
    for (const auto& row : r) EXPECT_EQ(row.outcome, "failed") << row.serial;
    const auto box = user->find({"The fleet stopped after 3 failures in a row on COM1:", "Radio 1 failed", "U00A001",
                                 "Radio 2 failed", "U00A002", "Radio 3 failed", "U00A003", "< Done >"});
    EXPECT_NE(box, std::string::npos) << dump();
    EXPECT_EQ(user->find({"U00A004"}), std::string::npos);
    // A block went out to each: each keeps its identity.
    EXPECT_EQ(r[0].identity, "unit 070");
    EXPECT_EQ(r[2].identity, "unit 072");
}

TEST_F(HandsFreeFleet, EscWhileWaitingEndsTheRunAndTouchesNoRadio) {
    cable("gap 100000req\nradio U00A001\n");
    start_hands_free("070");
    user->when_shown("Waiting for a radio on COM1", {esc});
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(user->times_shown("Press the Monitor button down while"), 1);
    EXPECT_FALSE(on_screen("Waiting for a radio")) << "the run ended";
}

// Esc while a radio is programmed interrupts it, as F6's Esc does, and ends the run.
TEST_F(HandsFreeFleet, EscWhileARadioIsProgrammedInterruptsItAndEndsTheRun) {
    cable("gap 3req\nradio U00A001\n", {"--late", "5"});
    start_hands_free("070");
    user->when_shown(": programming", {esc});
    user->when_shown("Radio 1 interrupted", {enter});
    transfer_screens::program_fleet();
    EXPECT_EQ(screen->pending(), 0u);
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u) << dump();
    EXPECT_EQ(r[0].serial, "U00A001");
    EXPECT_EQ(r[0].outcome, "interrupted");
    EXPECT_NE(user->find({"Radio 1 interrupted: U00A001", "< Done >"}), std::string::npos) << dump();
}

}  // namespace
}  // namespace program_test
