// Hands-free programming against scripted emulated radios put on and taken off their
// cables: what each radio's log line says, what its memory holds, the identities handed out
// and the run's exit status.
#include <algorithm>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/text_files.hpp"
#include "files/fresh_start.hpp"
#include "jobs/watch.hpp"
#include "radio_link/image_apply.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/memory_image_test_support.hpp"
#include "radio_link/protection_area.hpp"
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
    void cable(const jobs::CableEvent& e) override {
        if (on_event) on_event(e);
        add([&] { events.push_back(e); });
    }
    std::function<void(const jobs::CableEvent&)> on_event;  // in the run's thread
    void radio_result(int cable, const std::string&, const jobs::Result& r) override {
        add([&] { results.push_back({cable, r}); });
    }
    void totals(const jobs::WatchTotals& t) override { add([&] { last_totals = t; }); }
    // Every radio's area as the run chose it; its password clears a radio it protected.
    radio_link::ProtectionChoice choice;
    radio_link::ProtectionChoice protection(const std::string&) override { return choice; }
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override {
        if (choice.action != radio_link::ProtectionChoice::Action::set) return radio_link::Clearance::cancelled;
        return radio_link::password_matches(choice.password, area) ? radio_link::Clearance::cleared
                                                                   : radio_link::Clearance::wrong_password;
    }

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
    if (address >= memory.size()) return {};
    const std::size_t n = std::min<std::size_t>(16, memory.size() - address);
    return radio_link::image::hex_text(reinterpret_cast<const uint8_t*>(memory.data()) + address, n);
}

struct LogRow {
    std::string port, serial, digest, outcome, verified, backup, identity, reason;
};

// The sanitizers slow the radio and the program several times over, and a full suite runs
// beside them: the waits grow with them, or a late answer is taken for the link's fault.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int watch_pass_ms = 40;
constexpr jobs::ProbeTiming watch_timing{50, 150, 3};
#else
constexpr int watch_pass_ms = radio_test::test_pass_ms;
constexpr jobs::ProbeTiming watch_timing{20, 40, 3};
#endif

class Watch : public ::testing::Test {
protected:
    void SetUp() override {
        radio_link::set_pass_length_ms(watch_pass_ms);
        auto sample = kt_test::load_sample_data("FLEET7.dat");
        ASSERT_TRUE(sample);
        data = *sample;
        radio_link::image::prepare_program_data(data);
        base = files::fresh_start(files::FreshStart::run_start, dir.file("none"));
        run.data = &data;
        run.base = &base;
        run.data_file = "FLEET7.dat";
        run.records = dir.file("records");
        run.timing = watch_timing;
    }
    void TearDown() override {
        radios.clear();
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
    // Never written: erased as it came, or never on the cable while the run went on.
    void expect_untouched(int cable, const std::string& serial) {
        const std::string memory = memory_of(cable, serial);
        if (memory.empty()) return;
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

// A radio's log rows by serial, in order.
std::vector<LogRow> rows_of(const std::vector<LogRow>& rows, const std::string& serial) {
    std::vector<LogRow> out;
    for (const auto& r : rows)
        if (r.serial == serial) out.push_back(r);
    return out;
}

// The radio's identity as its result gave it (the last result of its serial).
fleet::Identity identity_of(const Recorder& front, const std::string& serial) {
    for (auto r = front.results.rbegin(); r != front.results.rend(); ++r)
        if (r->result.serial == serial && r->result.identity) return *r->result.identity;
    return {};
}

struct PullCase {
    const char* name;
    int pull_after;  // requests of the radio on the cable: 6 of the probes, then the job's
    std::string outcome, verified, reason;
    bool backup_first;  // the first attempt kept a backup
};
void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

class Pulled : public Watch, public ::testing::WithParamInterface<PullCase> {};

TEST_P(Pulled, ARadioPulledComesBackAndIsProgrammedFromTheStartWithItsIdentityAndFirstBackup) {
    const PullCase& c = GetParam();
    fleet::IdentitySource counting(data, fleet::Counting{std::nullopt, std::string("1001")});
    run.identities = &counting;
    cable("gap 3req\nradio U00A001 pull-after=" + std::to_string(c.pull_after) +
          "req\ngap 8req\nradio U00A001 stays=60req-after-write\ngap 5req\nradio U00A002\n");
    const auto summary = go(done_radios(2));
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0) << "the last attempt of each ended done";
    const auto rows = log_rows();
    const auto first = rows_of(rows, "U00A001");
    ASSERT_EQ(first.size(), 2u) << front.states(0);
    EXPECT_EQ(first[0].outcome, c.outcome);
    EXPECT_EQ(first[0].verified, c.verified);
    EXPECT_EQ(first[0].reason, c.reason);
    EXPECT_EQ(first[1].outcome, "programmed");
    EXPECT_EQ(first[1].verified, "yes");
    EXPECT_EQ(first[0].backup.empty(), !c.backup_first);
    EXPECT_FALSE(first[1].backup.empty());
    if (c.backup_first) {
        EXPECT_EQ(first[1].backup, first[0].backup) << "the backup of the radio as it came";
    }
    EXPECT_EQ(first[1].identity, "ANI 1001");
    if (!first[0].digest.empty()) {
        EXPECT_EQ(first[0].identity, "ANI 1001");
    }
    const auto second = rows_of(rows, "U00A002");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].identity, "ANI 1002") << "none handed out twice, none skipped";
    expect_holds(0, "U00A001", identity_of(front, "U00A001"));
    expect_holds(0, "U00A002", identity_of(front, "U00A002"));
    // Only the backups of radios as they came: one a radio.
    int backups = 0;
    for (const auto& e : fs::directory_iterator(fs::path(dir.file("records")) / "backups")) backups += e.is_regular_file();
    EXPECT_EQ(backups, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pulled,
    ::testing::Values(
        PullCase{"mid_backup", 8, "failed", "no", "no answer (taken off the cable?)", false},
        PullCase{"mid_write", 90, "failed", "no", "no answer (taken off the cable?); partly programmed", true},
        PullCase{"mid_verify", 130, "programmed", "no", "verify: no answer (taken off the cable?)", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a Program with backup and verify sends what, counted on a radio left alone: the
// scripts pull a radio at these requests (after the six of the two probes).
struct JobShape {
    int first_protection_write = -1, first_block = -1, last_block = -1;
};
JobShape shape_of(const data::ProgrammingData& d, const data::ProgrammingData& base, const std::string& dir) {
    class Counting : public jobs::JobFront {
    public:
        int sent = 0;
        JobShape shape;
        void sending(const radio_link::Exchange& e) override {
            ++sent;
            if (e.request == radio_link::Request::protection_write && shape.first_protection_write < 0)
                shape.first_protection_write = sent;
            if (e.request == radio_link::Request::block_write) {
                if (shape.first_block < 0) shape.first_block = sent;
                shape.last_block = sent;
            }
        }
    } counting;
    radio_link::EmulatedRadio radio({"--unpaced", "--quiet"}, KT_RADIO_BIN);
    platform::SerialPort port;
    if (!radio.started() || !port.open(radio.link_path())) return {};
    radio_link::Link link(std::move(port));
    jobs::ProgramJob job;
    job.data = &d;
    job.base = &base;
    job.port = radio.link_path();
    job.records = dir;
    job.backup = true;
    job.verify = true;
    job.log = false;
    if (jobs::program(link, job, counting).verified != jobs::Verified::yes) return {};
    return counting.shape;
}

struct SwapCase {
    const char* name;
    bool same_radio;  // the radio put back is the one pulled
    bool in_writes;   // pulled after the protection area's first write; else amid the blocks
    bool gap;         // a request goes unanswered before the next radio answers; else none does
    bool verify;
};
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class Swap : public Watch, public ::testing::WithParamInterface<SwapCase> {};

// Put back at once, the radio carries on; another radio put on at once fails the first and is
// programmed from the start as a radio just put on, with its own line and backup.
TEST_P(Swap, ARadioPulledMidWriteAndAnotherPutOnAtOnceIsNoticed) {
    const SwapCase& c = GetParam();
    const JobShape shape = shape_of(data, base, dir.file("calibration"));
    ASSERT_GT(shape.last_block, 0);
    run.verify = c.verify;
    const int pull = 6 + (c.in_writes ? shape.first_protection_write : (shape.first_block + shape.last_block) / 2);
    const std::string second = c.same_radio ? "U00A001" : "U00A002";
    cable("gap 3req\nradio U00A001 pull-after=" + std::to_string(pull) + "req\n" + (c.gap ? "gap 1req\n" : "") +
          "radio " + second + "\n");
    const auto summary = go(c.same_radio ? results(1) : results(2), 200);
    stop_radios();
    const auto rows = log_rows();
    const std::string verified = c.verify ? "yes" : "no";
    if (c.same_radio) {
        ASSERT_EQ(rows.size(), 1u) << front.states(0);
        EXPECT_EQ(rows[0].outcome, "programmed");
        EXPECT_EQ(rows[0].verified, verified);
        // The clearing of its area broke off with it: programmed, but not done.
        EXPECT_EQ(rows[0].reason, "the protection area was not written (no answer at 07C0): the radio is not protected");
        EXPECT_EQ(summary.exit_status, 1);
        EXPECT_EQ(front.count(CableState::done), 0) << front.states(0);
        expect_holds(0, "U00A001", {});
        return;
    }
    ASSERT_EQ(rows.size(), 2u) << front.states(0);
    EXPECT_EQ(rows[0].serial, "U00A001");
    EXPECT_EQ(rows[0].outcome, "failed");
    EXPECT_EQ(rows[0].verified, "no");
    EXPECT_EQ(rows[0].reason, "another radio answered (U00A002): the radio was taken off mid-write; partly programmed");
    EXPECT_FALSE(rows[0].backup.empty());
    EXPECT_EQ(rows[1].serial, "U00A002");
    EXPECT_EQ(rows[1].outcome, "programmed");
    EXPECT_EQ(rows[1].verified, verified);
    EXPECT_EQ(rows[1].reason, "");
    EXPECT_FALSE(rows[1].backup.empty()) << "its own backup";
    EXPECT_NE(rows[1].backup, rows[0].backup);
    EXPECT_EQ(summary.exit_status, 1) << "the first radio failed";
    EXPECT_EQ(summary.totals.done, 1);
    EXPECT_EQ(summary.totals.failed, 1);
    EXPECT_EQ(front.count(CableState::radio_found), 2) << front.states(0);
    expect_holds(0, "U00A002", {});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Swap,
    ::testing::Values(SwapCase{"same_radio_back_in_the_protection_writes", true, true, true, true},
                      SwapCase{"same_radio_back_without_verify", true, true, true, false},
                      SwapCase{"another_in_the_protection_writes", false, true, true, true},
                      SwapCase{"another_in_the_protection_writes_without_verify", false, true, true, false},
                      SwapCase{"another_amid_the_blocks", false, false, true, true},
                      SwapCase{"another_amid_the_blocks_without_verify", false, false, true, false},
                      // No request goes unanswered: the verify's serial, or the one read at the end.
                      SwapCase{"another_between_two_requests", false, false, false, true},
                      SwapCase{"another_between_two_requests_without_verify", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A radio meant to be protected whose flag was refused is programmed but not done: put
// back, it is programmed again (not done already), and then it is protected.
// Swaps quicker than the probes can tell a cable is empty (fewer unanswered probes than
// make "taken off"): another radio is a radio just put on, and a radio whose verify was cut
// short by its pull goes round again when it is back. Each serial named must end programmed
// and verified.
TEST_F(Watch, AnotherRadioPutOnAtOnceAfterDoneIsProgrammed) {
    cable("gap 3req\nradio U00A001 stays=75req-after-write\ngap 1req\nradio U00A002\n");
    const auto summary = go(done_radios(2), 100);
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0) << front.states(0);
    for (const char* serial : {"U00A001", "U00A002"}) {
        const auto rows = rows_of(log_rows(), serial);
        ASSERT_EQ(rows.size(), 1u) << serial << ": " << front.states(0);
        EXPECT_EQ(rows[0].outcome, "programmed");
        EXPECT_EQ(rows[0].verified, "yes");
    }
}

TEST_F(Watch, ARadioPulledMidVerifyAndPutBackAtOnceGoesRoundAgain) {
    cable("gap 3req\nradio U00A001 stays=20req-after-write\ngap 2req\nradio U00A001\n");
    const auto summary = go(done_radios(1), 100);
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0) << front.states(0);
    const auto rows = rows_of(log_rows(), "U00A001");
    ASSERT_EQ(rows.size(), 2u) << front.states(0);
    EXPECT_EQ(rows[0].verified, "no");
    EXPECT_EQ(rows[1].outcome, "programmed");
    EXPECT_EQ(rows[1].verified, "yes");
    EXPECT_EQ(rows[1].identity, rows[0].identity) << "the identity it had";
    EXPECT_EQ(rows[1].backup, rows[0].backup) << "its first backup";
}

TEST_F(Watch, ARadioLeftUnprotectedIsNotDoneAndIsProgrammedAgainWhenPutBack) {
    front.choice = {radio_link::ProtectionChoice::Action::set, "NEWPW", "SHOP 7"};
    cable("gap 3req\nradio U00A001 nak-byte=07C8 stays=60req-after-write\ngap 5req\n"
          "radio U00A001 stays=120req-after-write\ngap 5req\nradio U00A002\n");
    const auto summary = go([&] { return front.count(CableState::done) >= 2; }, 100);
    stop_radios();
    const std::string words =
        "the protection area was not written (not acknowledged at 07C8): the radio is not protected";
    const auto rows = rows_of(log_rows(), "U00A001");
    ASSERT_EQ(rows.size(), 2u) << front.states(0);
    EXPECT_EQ(rows[0].outcome, "programmed");
    EXPECT_EQ(rows[0].verified, "yes");
    EXPECT_EQ(rows[0].reason, words);
    EXPECT_EQ(rows[1].outcome, "programmed");
    EXPECT_EQ(rows[1].verified, "yes");
    EXPECT_EQ(rows[1].reason, "");
    EXPECT_EQ(front.count(CableState::done_already), 0) << front.states(0);
    ASSERT_EQ(front.count(CableState::failed), 1) << front.states(0);
    for (const auto& e : front.events) {
        if (e.state == CableState::failed) {
            EXPECT_EQ(e.reason, words);
        }
    }
    EXPECT_EQ(summary.exit_status, 0) << "the last attempt of each ended done";
    EXPECT_EQ(summary.totals.done, 2);
    const std::string memory = memory_of(0, "U00A001");
    ASSERT_GT(memory.size(), 0x07E0u);
    EXPECT_EQ(static_cast<unsigned char>(memory[radio_link::protection::flag_address]), 0xAAu);
    EXPECT_EQ(memory.substr(radio_link::protection::password_address, 8), "NEWPW   ");
    expect_holds(0, "U00A001", {});
}

struct BackCase {
    const char* name;
    bool again;
    std::vector<std::string> outcomes;  // of the three times it is on
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class PutBack : public Watch, public ::testing::WithParamInterface<BackCase> {};

TEST_P(PutBack, ARadioDoneAndPutBackIsDoneAlreadyOrProgrammedAgainWithItsIdentity) {
    const BackCase& c = GetParam();
    fleet::IdentitySource counting(data, fleet::Counting{std::nullopt, std::string("1001")});
    run.identities = &counting;
    run.again = c.again;
    // Put back, it stays for 60 requests after it came on or after its last write.
    cable("gap 3req\nradio U00A001 stays=60req-after-write\ngap 5req\nradio U00A001 stays=60req\n"
          "gap 5req\nradio U00A001 stays=60req\ngap 5req\nradio U00A002\n");
    const auto summary = go(results(4), 100);
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0) << front.states(0);
    const auto rows = rows_of(log_rows(), "U00A001");
    ASSERT_EQ(rows.size(), c.outcomes.size()) << front.states(0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].outcome, c.outcomes[k]) << k;
        if (rows[k].outcome == "refused") {
            EXPECT_EQ(rows[k].digest, "") << "not written";
            EXPECT_EQ(rows[k].reason, "U00A001 was programmed in this run already");
        } else {
            EXPECT_EQ(rows[k].identity, "ANI 1001");
            EXPECT_EQ(rows[k].backup, rows[0].backup);
        }
    }
    EXPECT_EQ(front.count(CableState::done_already), c.again ? 0 : 2);
    EXPECT_EQ(rows_of(log_rows(), "U00A002")[0].identity, "ANI 1002");
    expect_holds(0, "U00A001", identity_of(front, "U00A001"));
}

INSTANTIATE_TEST_SUITE_P(Table, PutBack,
                         ::testing::Values(BackCase{"done_already", false, {"programmed", "refused", "refused"}},
                                           BackCase{"again", true, {"programmed", "programmed", "programmed"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Watch, AnotherModelIsRefusedAndCountsNoFailure) {
    run.max_failures = 1;
    cable("gap 3req\nradio U00B001 model=other stays=20req\ngap 5req\nradio U00A002\n");
    const auto summary = go(done_radios(1));
    stop_radios();
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 2u) << front.states(0);
    EXPECT_EQ(rows[0].outcome, "refused");
    EXPECT_NE(rows[0].reason.find("another model"), std::string::npos) << rows[0].reason;
    EXPECT_EQ(rows[1].outcome, "programmed");
    EXPECT_EQ(summary.exit_status, 1) << "a refused other model counts";
    expect_holds(0, "U00A002", {});
}

TEST_F(Watch, ACableThatFailsRadiosInARowStopsAndTheRunEndsWhenEveryCableStopped) {
    run.max_failures = 2;
    // Both pulled mid-write.
    cable("gap 3req\nradio U00A001 pull-after=90req\ngap 8req\nradio U00A002 pull-after=90req\n"
          "gap 8req\nradio U00A003\n");
    const auto summary = go();  // ends by itself
    stop_radios();
    EXPECT_TRUE(summary.every_cable_stopped);
    EXPECT_EQ(summary.exit_status, 1);
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 2u) << front.states(0);
    for (const auto& r : rows) EXPECT_EQ(r.outcome, "failed");
    EXPECT_EQ(front.count(CableState::stopped), 1);
    EXPECT_EQ(front.events.back().reason, "stopped after 2 failures");
    expect_untouched(0, "U00A003");
}

TEST_F(Watch, ACableWithoutEchoIsNamedOnceAndLogsNothing) {
    cable("radio U00A001\n", {"--no-echo"});
    const auto summary = go([&] { return front.count(CableState::no_echo) >= 1; }, 300);
    EXPECT_EQ(front.count(CableState::no_echo), 1) << front.states(0);
    EXPECT_TRUE(log_rows().empty());
    EXPECT_EQ(summary.exit_status, 0);
    stop_radios();
    expect_untouched(0, "U00A001");
}

TEST_F(Watch, ADeviceThatVanishesIsCableLostAndTakenUpAgainWhenItComesBack) {
    cable("gap 3req\nradio U00A001 stays=60req-after-write\ngap 5req\nvanish 1s\nradio U00A002\n");
    const auto summary = go(done_radios(2));
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0);
    EXPECT_EQ(front.count(CableState::cable_lost), 1) << front.states(0);
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].serial, "U00A002");
    expect_holds(0, "U00A002", {});
}

TEST_F(Watch, APortNotThereAtTheStartIsCableLostAndTriedAgain) {
    run.cables.push_back({dir.file("no-such-port"), ""});
    const auto summary = go([&] { return front.count(CableState::cable_lost) >= 1; }, 100);
    EXPECT_EQ(summary.exit_status, 0);
    EXPECT_EQ(front.count(CableState::cable_lost), 1);
}

TEST_F(Watch, APathThatIsNoSerialDeviceEndsTheRunBeforeAnyRadio) {
    cable("gap 3req\nradio U00A001\n");
    const std::string file = dir.file("plain-file");
    std::ofstream(file) << "x";
    run.cables.push_back({file, ""});
    const auto summary = go();
    EXPECT_EQ(summary.exit_status, 2);
    EXPECT_NE(summary.error.find(file), std::string::npos) << summary.error;
    EXPECT_TRUE(front.events.empty());
    EXPECT_TRUE(log_rows().empty());
}

struct StopCase {
    const char* name;
    int stops;
    std::string outcome, verified;
    int status;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class Stop : public Watch, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stop, TheFirstStopLetsTheRadioFinishTheSecondInterruptsIt) {
    const StopCase& c = GetParam();
    cable("gap 3req\nradio U00A001\n");
    bool stopped = false;
    front.on_event = [&](const jobs::CableEvent& e) {
        if (e.state == CableState::programming && e.percent >= 20 && !stopped) {
            stopped = true;
            for (int k = 0; k < c.stops; ++k) stop.request();
        }
    };
    const auto summary = go();  // ends by itself
    stop_radios();
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 1u) << front.states(0);
    EXPECT_EQ(rows[0].outcome, c.outcome);
    EXPECT_EQ(rows[0].verified, c.verified);
    EXPECT_EQ(summary.exit_status, c.status);
    EXPECT_EQ(front.events.back().state, CableState::finished);
    if (c.status == 0) expect_holds(0, "U00A001", {});
}

INSTANTIATE_TEST_SUITE_P(Table, Stop,
                         ::testing::Values(StopCase{"once", 1, "programmed", "yes", 0},
                                           StopCase{"twice", 2, "interrupted", "no", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Watch, TheRunEndsOnceCountRadiosAreDone) {
    run.count = 2;
    cable("gap 3req\nradio U00A001 stays=60req-after-write\ngap 5req\nradio U00A002 stays=60req-after-write\n"
          "gap 5req\nradio U00A003\n");
    const auto summary = go();  // ends by itself
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0);
    EXPECT_EQ(summary.totals.done, 2);
    EXPECT_EQ(log_rows().size(), 2u) << front.states(0);
    expect_untouched(0, "U00A003");
}

struct PlanCase {
    const char* name;
    std::string plan;
    std::map<std::string, std::string> identities;  // serial -> its log line's identity
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Planned : public Watch, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(Planned, EachRadioGetsItsRowAndTheRunEndsWithThePlan) {
    const PlanCase& c = GetParam();
    fleet::Plan plan;
    std::string error;
    ASSERT_TRUE(fleet::parse_plan(c.plan, "p.csv", data, plan, error)) << error;
    fleet::IdentitySource rows(plan, "p.csv");
    run.identities = &rows;
    cable("gap 3req\nradio U00A001 stays=60req-after-write\ngap 5req\nradio U00A002 stays=60req-after-write\n"
          "gap 5req\nradio U00A003\n");
    const auto summary = go();  // the plan ends it
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0) << front.states(0);
    const auto log = log_rows();
    ASSERT_EQ(log.size(), c.identities.size()) << front.states(0);
    for (const auto& row : log) {
        EXPECT_EQ(row.identity, c.identities.at(row.serial)) << row.serial;
        expect_holds(0, row.serial, identity_of(front, row.serial));
    }
    expect_untouched(0, "U00A003");
    EXPECT_TRUE(rows.rows_left().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Planned,
    ::testing::Values(PlanCase{"in_order", "ani_code\n2001\n2002\n", {{"U00A001", "ANI 2001"}, {"U00A002", "ANI 2002"}}},
                      PlanCase{"bound_by_serial", "serial,ani_code\nU00A002,3002\nU00A001,3001\n",
                               {{"U00A001", "ANI 3001"}, {"U00A002", "ANI 3002"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Watch, TheSameSerialOnTwoCablesIsRefusedOnTheSecondUntilTheFirstIsDone) {
    // The first cable's radio answers late, so that its job outlasts the second cable's gap
    // whatever the build's speed: the scripts count each cable's own requests, not time.
    cable("gap 3req\nradio U00A001\n", {"--late", "20"});
    cable("gap 12req\nradio U00A001\n");
    const auto summary = go([&] { return done_radios(1)() && front.results.size() >= 2; }, 100);
    stop_radios();
    EXPECT_EQ(summary.exit_status, 0);
    EXPECT_GE(front.count(CableState::refused, 1), 1) << front.states(1);
    bool named = false;
    for (const auto& e : front.events) named = named || (e.cable == 1 && e.reason == "on another cable");
    EXPECT_TRUE(named) << front.states(1);
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].outcome, "programmed");
    EXPECT_EQ(rows[0].port, run.cables[0].port);
    EXPECT_EQ(rows[1].outcome, "refused");
    EXPECT_EQ(rows[1].port, run.cables[1].port);
    expect_holds(0, "U00A001", {});
    expect_untouched(1, "U00A001");
}

}  // namespace
