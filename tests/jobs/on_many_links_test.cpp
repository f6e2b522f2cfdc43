// One job on several links at once against unpaced emulated radios: each link ends with
// its own result and identity, a port that cannot be opened stops the run unless it is
// to keep going, every Program's link leaves its log line, and the front hears each event.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "e2e/text_files.hpp"
#include "files/fresh_start.hpp"
#include "jobs/on_many_links.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/memory_image_test_support.hpp"
#include "radio_link/radio_fixture.hpp"
#include "records/records.hpp"

namespace {

namespace fs = std::filesystem;
using jobs::JobKind;
using jobs::Outcome;
using jobs::Stage;

// Records what the run tells its front, from whichever thread tells it.
class RecordingFront : public jobs::ManyFront {
public:
    std::unique_ptr<jobs::JobFront> link_front(std::size_t index) override {
        std::lock_guard lock(mutex);
        fronts.push_back(index);
        return std::make_unique<jobs::JobFront>();
    }
    void message(const std::string& line) override {
        std::lock_guard lock(mutex);
        messages.push_back(line);
    }
    void refused(std::size_t index, const jobs::LinkEnd&) override {
        std::lock_guard lock(mutex);
        refusals.push_back(index);
    }
    void skipped(std::size_t index, const jobs::LinkEnd&) override {
        std::lock_guard lock(mutex);
        skips.push_back(index);
    }
    void records_trouble(const std::string& error) override {
        std::lock_guard lock(mutex);
        troubles.push_back(error);
    }
    void ended(std::size_t index, jobs::LinkEnd& end) override {
        std::lock_guard lock(mutex);
        endings.push_back(index);
        EXPECT_TRUE(end.touched);
    }

    std::mutex mutex;
    std::vector<std::size_t> fronts, refusals, skips, endings;
    std::vector<std::string> messages, troubles;
};

class ManyLinks : public radio_test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        auto sample = kt_test::load_sample_data("FLEET7.dat");
        ASSERT_TRUE(sample);
        data = *sample;
        radio_link::image::prepare_program_data(data);
        base = files::fresh_start(files::FreshStart::run_start, dir.file("none"));
    }
    void TearDown() override {
        radios.clear();
        RadioTest::TearDown();
    }
    // An unpaced radio of its own; its device is the port.
    std::string radio(const std::string& serial) {
        radios.push_back(std::make_unique<radio_link::EmulatedRadio>(
            std::vector<std::string>{"--serial", serial, "--unpaced", "--quiet"}, KT_RADIO_BIN));
        EXPECT_TRUE(radios.back()->started()) << radios.back()->error();
        return radios.back()->link_path();
    }
    jobs::ManyJob program_job(fleet::IdentitySource* source) {
        jobs::ManyJob job;
        job.kind = JobKind::program;
        job.program.data = &data;
        job.program.base = &base;
        job.program.data_file = "fleet.dat";
        job.program.records = dir.file("records");
        job.program.backup = true;
        job.program.verify = true;
        job.identities = source;
        return job;
    }
    std::vector<std::vector<std::string>> log_rows() {
        std::ifstream in(fs::path(dir.file("records")) / records::log_file_name);
        std::vector<std::vector<std::string>> rows;
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) rows.push_back(e2e::csv_fields(line));
        return rows;
    }

    radio_test::ScratchDir dir;
    data::ProgrammingData data, base;
    std::vector<std::unique_ptr<radio_link::EmulatedRadio>> radios;
};

TEST(PortNames, DemosAreRadiosOfTheirOwn) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::pair<std::string, std::string>> named;
    } cases[] = {
        {{"demo"}, {{"demo", "123456"}}},
        {{"/dev/ttyUSB0"}, {{"/dev/ttyUSB0", ""}}},
        {{"demo", "/dev/ttyUSB0", "demo"}, {{"demo1", "123456"}, {"/dev/ttyUSB0", ""}, {"demo2", "123457"}}},
    };
    for (const Case& c : cases) {
        const auto ports = jobs::name_ports(c.given);
        ASSERT_EQ(ports.size(), c.named.size());
        for (std::size_t i = 0; i < ports.size(); ++i) {
            EXPECT_EQ(ports[i].name, c.named[i].first);
            EXPECT_EQ(ports[i].demo_serial, c.named[i].second);
        }
    }
}

// A second name of the same file, on every system; a symbolic link is in
// port_names_posix_test.cpp.
TEST(PortNames, OneDeviceByTwoNamesIsRefused) {
    radio_test::ScratchDir dir;
    std::ofstream(dir.file("tty")) << "";
    fs::create_directory(dir.file("sub"));
    const std::string again = dir.file("sub") + "/../tty";
    EXPECT_EQ(jobs::same_device(jobs::name_ports({dir.file("tty"), again})),
              dir.file("tty") + " and " + again + " are the same device: give each port once");
    EXPECT_EQ(jobs::same_device(jobs::name_ports({dir.file("tty"), dir.file("other")})), "");
    EXPECT_EQ(jobs::same_device(jobs::name_ports({"demo", "demo"})), "");
}

// Every link's function runs at the same time as the others, with what the run shares.
TEST(OnEachLink, RunsEveryLinkAtOnce) {
    constexpr std::size_t n = 6;
    fleet::IdentitySource source;
    struct Sink : jobs::ResultSink {
        std::mutex mutex;
        std::vector<std::size_t> got;
        void result(std::size_t index, jobs::Result&) override {
            std::lock_guard lock(mutex);
            got.push_back(index);
        }
    } sink;
    std::vector<jobs::LinkWork> links;
    for (std::size_t i = 0; i < n; ++i) links.push_back({i, "port" + std::to_string(i), nullptr, &source, &sink});
    std::atomic<std::size_t> arrived{0};
    std::atomic<std::size_t> saw_all{0};
    jobs::on_each_link(links, [&](jobs::LinkWork& w) {
        EXPECT_EQ(w.identities, &source);
        EXPECT_EQ(w.name, "port" + std::to_string(w.index));
        ++arrived;
        // One after another, the first would wait for the others in vain.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (arrived < n && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        if (arrived == n) ++saw_all;
        jobs::Result r;
        w.results->result(w.index, r);
    });
    EXPECT_EQ(saw_all, n);
    std::sort(sink.got.begin(), sink.got.end());
    EXPECT_EQ(sink.got, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

// Each radio gets its own identity, in port order, and its own result; each leaves a log line.
TEST_F(ManyLinks, ProgramGivesEachRadioItsOwnIdentityAndResult) {
    const std::vector<std::string> ports = {radio("4A7C01"), radio("4A7C02"), radio("4A7C03")};
    fleet::IdentitySource source(data, fleet::Counting{0x070, std::nullopt});
    jobs::ManyLinks run(ports, jobs::Operation::program);
    RecordingFront front;
    run.run(program_job(&source), front);
    const auto ends = run.ends();
    ASSERT_EQ(ends.size(), 3u);
    const char* serials[] = {"U4A7C01", "U4A7C02", "U4A7C03"};
    const char* units[] = {"unit 070", "unit 071", "unit 072"};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const jobs::Result& r = ends[i].result;
        EXPECT_EQ(ends[i].port, ports[i]);
        EXPECT_TRUE(ends[i].touched);
        EXPECT_EQ(r.outcome, Outcome::programmed) << r.reason;
        EXPECT_EQ(r.verified, jobs::Verified::yes);
        EXPECT_EQ(r.serial, serials[i]);
        ASSERT_TRUE(r.identity);
        EXPECT_EQ(fleet::describe(*r.identity), units[i]);
        EXPECT_FALSE(r.backup.empty());
        EXPECT_GT(r.seconds, 0);
    }
    EXPECT_EQ(front.fronts.size(), 3u);
    EXPECT_EQ(front.endings.size(), 3u);
    EXPECT_TRUE(front.messages.empty());
    EXPECT_TRUE(front.troubles.empty());
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> logged;
    for (const auto& row : rows) logged.push_back(row[2]);
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, (std::vector<std::string>{"U4A7C01", "U4A7C02", "U4A7C03"}));
}

// A port that cannot be opened: without keep_going no radio is touched; with it the others
// go on. Either way every Program's link has its log line.
TEST_F(ManyLinks, APortThatFailsStopsTheRunUnlessToKeepGoing) {
    for (const bool keep_going : {false, true}) {
        SCOPED_TRACE(keep_going);
        fs::remove_all(dir.file("records"));
        const std::string missing = dir.file("no-such-port");
        const std::vector<std::string> ports = {radio("4A7C0" + std::to_string(keep_going ? 5 : 4)), missing};
        jobs::ManyLinks run(ports, jobs::Operation::program);
        RecordingFront front;
        jobs::ManyJob job = program_job(nullptr);
        job.keep_going = keep_going;
        run.run(job, front);
        const auto ends = run.ends();
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[1].result.outcome, Outcome::failed);
        EXPECT_EQ(ends[1].result.stage, Stage::port);
        EXPECT_FALSE(ends[1].brief.empty());
        EXPECT_FALSE(ends[1].touched);
        ASSERT_FALSE(front.messages.empty());
        EXPECT_EQ(front.messages[0].rfind(missing + ": ", 0), 0u) << front.messages[0];
        if (keep_going) {
            EXPECT_EQ(ends[0].result.outcome, Outcome::programmed) << ends[0].result.reason;
            EXPECT_EQ(front.skips, (std::vector<std::size_t>{1}));
        } else {
            EXPECT_EQ(ends[0].result.outcome, Outcome::refused);
            EXPECT_EQ(ends[0].brief, "not touched");
            EXPECT_FALSE(ends[0].touched);
            ASSERT_EQ(front.messages.size(), 2u);
            EXPECT_EQ(front.messages[1], "no radio was touched: a port cannot be opened (--keep-going goes on without it)");
            EXPECT_TRUE(front.fronts.empty());
        }
        const auto rows = log_rows();
        ASSERT_EQ(rows.size(), 2u);
        std::vector<std::string> outcomes = {rows[0][5], rows[1][5]};
        std::sort(outcomes.begin(), outcomes.end());
        EXPECT_EQ(outcomes, (keep_going ? std::vector<std::string>{"failed", "programmed"}
                                        : std::vector<std::string>{"failed", "refused"}));
    }
}

// A plan of one row for two radios: the second in port order is refused before its thread
// starts, and told as refused.
TEST_F(ManyLinks, ARadioLeftWithoutAnIdentityIsRefused) {
    fleet::Plan plan;
    std::string error;
    ASSERT_TRUE(fleet::parse_plan("unit_number\n070\n", "p.csv", data, plan, error)) << error;
    fleet::IdentitySource source(std::move(plan), "p.csv");
    const std::vector<std::string> ports = {radio("4A7C06"), radio("4A7C07")};
    jobs::ManyLinks run(ports, jobs::Operation::program);
    RecordingFront front;
    run.run(program_job(&source), front);
    const auto ends = run.ends();
    EXPECT_EQ(ends[0].result.outcome, Outcome::programmed) << ends[0].result.reason;
    EXPECT_EQ(ends[1].result.outcome, Outcome::refused);
    EXPECT_EQ(ends[1].result.stage, Stage::identity);
    EXPECT_EQ(ends[1].result.reason, source.no_row_left());
    EXPECT_EQ(front.refusals, (std::vector<std::size_t>{1}));
    EXPECT_EQ(front.skips, (std::vector<std::size_t>{1}));
    EXPECT_EQ(log_rows().size(), 2u);
}

// Read and info keep what the radio told in each link's end; refused runs touch nothing.
TEST_F(ManyLinks, ReadInfoAndRefusalsEndEachLink) {
    const std::vector<std::string> ports = {radio("4A7C08"), radio("4A7C09")};
    {
        jobs::ManyLinks run(ports, jobs::Operation::read);
        RecordingFront front;
        jobs::ManyJob job;
        job.kind = JobKind::read;
        job.read = {&base, false, dir.file("records")};
        run.run(job, front);
        for (const auto& end : run.ends()) {
            EXPECT_EQ(end.result.outcome, Outcome::read) << end.result.reason;
            EXPECT_TRUE(end.result.data);
        }
    }
    {
        jobs::ManyLinks run(ports, jobs::Operation::read);
        RecordingFront front;
        jobs::ManyJob job;
        job.kind = JobKind::info;
        run.run(job, front);
        const auto ends = run.ends();
        ASSERT_TRUE(ends[1].info);
        EXPECT_EQ(ends[1].info->serial_number, "U4A7C09");
        EXPECT_EQ(ends[1].result.outcome, Outcome::read);
    }
    {
        jobs::ManyLinks run(ports, jobs::Operation::program);
        RecordingFront front;
        run.refuse_all("the identities cannot be used", program_job(nullptr), front);
        for (const auto& end : run.ends()) {
            EXPECT_EQ(end.result.outcome, Outcome::refused);
            EXPECT_EQ(end.result.stage, Stage::inputs);
            EXPECT_FALSE(end.touched);
        }
        EXPECT_TRUE(front.fronts.empty());
        EXPECT_EQ(log_rows().size(), 2u);
    }
}

}  // namespace
