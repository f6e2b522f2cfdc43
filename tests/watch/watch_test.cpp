// Hands-free programming against scripted emulated radios put on and taken off their
// cables: what each radio's log line says, what its memory holds, the identities handed out
// and the run's exit status.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/text_files.hpp"
#include "jobs/watch.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/memory_image_test_support.hpp"
#include "radio_link/radio_fixture.hpp"
#include "records/records.hpp"

namespace {

namespace fs = std::filesystem;
using jobs::CableState;

// Every event, and a wait for what the test looks for.
class Recorder : public jobs::WatchFront {
public:
    struct Radio {
        int cable;
        jobs::Result result;
    };
    void cable(const jobs::CableEvent& e) override { add([&] { events.push_back(e); }); }
    void radio_result(int cable, const std::string&, const jobs::Result& r) override {
        add([&] { results.push_back({cable, r}); });
    }
    void totals(const jobs::WatchTotals& t) override { add([&] { last_totals = t; }); }

    // Up to ms for pred (called with the lock held).
    bool wait_for(const std::function<bool()>& pred, int ms = 20000) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), pred);
    }
    int count(CableState s, int cable = -1) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const jobs::CableEvent& e) {
            return e.state == s && (cable < 0 || e.cable == cable);
        }));
    }
    std::string states(int cable) const {
        std::string out;
        for (const auto& e : events)
            if (e.cable == cable) {
                out += std::string(jobs::word(e.state));
                if (!e.reason.empty()) out += " (" + e.reason + ")";
                out += "; ";
            }
        return out;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<jobs::CableEvent> events;
    std::vector<Radio> results;
    jobs::WatchTotals last_totals;

private:
    void add(const std::function<void()>& f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }
};

// The 16 bytes at address of a memory file, as a block read gives them.
std::string block_of(const std::string& memory, std::size_t address) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t k = 0; k < 16 && address + k < memory.size(); ++k) {
        const auto b = static_cast<unsigned char>(memory[address + k]);
        out += {digits[b >> 4], digits[b & 15]};
    }
    return out;
}

struct LogRow {
    std::string port, serial, digest, outcome, verified, backup, identity, reason;
};

class Watch : public ::testing::Test {
protected:
    void SetUp() override {
        radio_link::set_pass_length_ms(radio_test::test_pass_ms);
        records::set_records_dir(fs::path(dir.file("records")));
        auto sample = kt_test::load_sample_data("FLEET7.dat");
        ASSERT_TRUE(sample);
        data = *sample;
        radio_link::image::prepare_program_data(data);
        base = jobs::fresh_start(dir.file("none"));
        run.data = &data;
        run.base = &base;
        run.data_file = "FLEET7.dat";
        run.timing = {20, 40, 3};
    }
    void TearDown() override {
        radios.clear();
        records::set_records_dir({});
        radio_link::set_pass_length_ms(radio_link::default_pass_ms);
    }

    // A cable with its scripted radios; memories in memories(k).
    void cable(const std::string& script, std::vector<std::string> more = {}) {
        const int k = static_cast<int>(radios.size());
        fs::create_directories(memories(k));
        const std::string path = dir.file("script" + std::to_string(k) + ".txt");
        std::ofstream(path) << script;
        std::vector<std::string> options{"--script", path, "--memory-dir", memories(k), "--unpaced"};
        options.insert(options.end(), more.begin(), more.end());
        radios.push_back(std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN));
        ASSERT_TRUE(radios.back()->started()) << radios.back()->error();
        run.cables.push_back({radios.back()->link_path(), "cable" + std::to_string(k)});
    }
    std::string memories(int k) const { return dir.file("memories" + std::to_string(k)); }

    // Runs until finished when true (then the first stop), or until the run ends itself.
    // linger_ms: the run goes on that long after finished, to show what it does not do.
    jobs::WatchSummary go(const std::function<bool()>& finished = {}, int linger_ms = 0) {
        jobs::WatchSummary summary;
        std::thread t([&] { summary = jobs::watch(run, front, stop); });
        if (finished) {
            EXPECT_TRUE(front.wait_for(finished)) << "not seen: " << front.states(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(linger_ms));
            stop.finish();
        }
        // A run that does not end by itself is ended, and fails the test.
        bool ended = false;
        std::thread guard([&] {
            for (int k = 0; k < 600 && !ended; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!ended) stop.interrupt();
        });
        t.join();
        ended = true;
        guard.join();
        return summary;
    }
    // Whether the results hold n radios that ended done.
    std::function<bool()> done_radios(int n) {
        return [this, n] {
            return std::count_if(front.results.begin(), front.results.end(), [](const Recorder::Radio& r) {
                       return r.result.outcome == jobs::Outcome::programmed && r.result.verified == jobs::Verified::yes;
                   }) >= n;
        };
    }
    std::function<bool()> results(std::size_t n) {
        return [this, n] { return front.results.size() >= n; };
    }

    std::vector<LogRow> log_rows() {
        std::ifstream in(fs::path(dir.file("records")) / records::log_file_name);
        std::vector<LogRow> rows;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            const auto f = e2e::csv_fields(line);
            rows.push_back({f[1], f[2], f[4], f[5], f[6], f[8], f[9], f[10]});
        }
        return rows;
    }

    std::string memory_of(int cable, const std::string& serial) {
        std::ifstream in(fs::path(memories(cable)) / (serial + ".bin"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The radio's memory holds every block Program writes of the data with identity.
    void expect_holds(int cable, const std::string& serial, const fleet::Identity& identity) {
        const std::string memory = memory_of(cable, serial);
        ASSERT_FALSE(memory.empty()) << serial;
        int differ = 0;
        for (const auto& frame : radio_link::image::program_frames(fleet::with_identity(data, identity)))
            if (block_of(memory, frame.address) != frame.digits) ++differ;
        EXPECT_EQ(differ, 0) << serial << " holds other blocks than its log line says";
    }
    void expect_untouched(int cable, const std::string& serial) {
        const std::string memory = memory_of(cable, serial);
        ASSERT_FALSE(memory.empty()) << serial;
        EXPECT_EQ(block_of(memory, 0x100), std::string(32, 'F')) << serial << " was written";
    }
    // Stops every emulated radio: the memories of the radios left on are saved.
    void stop_radios() {
        for (auto& r : radios) r->stop();
    }

    radio_test::ScratchDir dir;
    data::ProgrammingData data, base;
    jobs::WatchRun run;
    Recorder front;
    jobs::WatchStop stop;
    std::vector<std::unique_ptr<radio_link::EmulatedRadio>> radios;
};

TEST_F(Watch, ARadioPutOnIsProgrammedOnceAndLeftOnIsNotTouchedAgain) {
    cable("gap 3req\nradio U00A001\n");
    // The radio left on is probed for a while.
    const auto summary = go([&] { return done_radios(1)() && front.count(CableState::done) == 1; }, 300);
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0);
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 1u) << front.states(0);
    EXPECT_EQ(rows[0].serial, "U00A001");
    EXPECT_EQ(rows[0].outcome, "programmed");
    EXPECT_EQ(rows[0].verified, "yes");
    EXPECT_FALSE(rows[0].backup.empty());
    EXPECT_TRUE(fs::exists(rows[0].backup));
    expect_holds(0, "U00A001", {});
    EXPECT_EQ(front.count(CableState::radio_found), 1) << front.states(0);
    EXPECT_GE(front.count(CableState::programming), 1);
    EXPECT_GE(front.count(CableState::backup), 1);
    EXPECT_GE(front.count(CableState::verify), 1);
    EXPECT_EQ(summary.totals.done, 1);
}

}  // namespace
