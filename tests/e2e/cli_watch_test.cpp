// program --watch on the real binary against scripted emulated radios put on and taken off
// their cables: the event lines without a terminal, the board in a pseudo-terminal, the
// --json lines, Ctrl-C once and twice, --count, a plan that runs out, --skip-done, a path
// that is no serial device and a port that appears after the start.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "e2e/cli_process.hpp"
#include "e2e/pty_process.hpp"
#include "e2e/terminal.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::CliRun;

// The codeplug that watch_args puts into each run; the --skip-done test also expects this path
// inside the "done already" line.
const std::string fleet7 = std::string(KT_SAMPLES_DIR) + "/FLEET7.dat";
// Short probes, for unpaced radios; a paced one answers a byte within some 20 ms.
const std::string quick = "KT730R_WATCH_TEST_TIMING=20,40,3";
// Differs from quick only in the middle number. WatchStops uses it together with a radio created
// with unpaced set to false.
const std::string paced = "KT730R_WATCH_TEST_TIMING=20,150,3";

// kt730r-radio following a script on <dir>/<name>, each radio's memory in <dir>/<name>.mem/.
class ScriptedRadio {
public:
    // Returns once the link exists, so a test can hand port() to the program right away. The
    // parent learns of a failed start only by the link not turning up within ten seconds.
    ScriptedRadio(const fs::path& dir, const std::string& name, const std::string& script, bool unpaced = true)
        : link_(dir / name) {
        const fs::path file = dir / (name + ".script"), memories = dir / (name + ".mem");
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before the emulator is started.
        std::ofstream(file) << script;
        fs::create_directories(memories);
        std::vector<std::string> args{KT_RADIO_BIN, "--link",       link_.string(), "--script", file.string(),
                                      "--memory-dir", memories.string(), "--quiet"};
        if (unpaced) args.push_back("--unpaced");
        pid_ = ::fork();
        if (pid_ == 0) {
            // execv wants a null-terminated array of mutable char pointers. These point into the
            // strings of args, which stay alive until the new program replaces the child.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(KT_RADIO_BIN, argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stream buffers the
            // child copied from the test process, which would otherwise run or be written twice.
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(link_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!fs::exists(link_)) throw std::runtime_error("the emulated radio did not start");
    }
    // Waiting after the signal reaps the child, so the emulator is gone before the next statement
    // or the removal of the fixture's directory. Tests that declare the radio ahead of their
    // CliProcess have that process destroyed first.
    ~ScriptedRadio() {
        ::kill(pid_, SIGTERM);
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
    // A copy would signal and wait for the same process a second time on destruction.
    ScriptedRadio(const ScriptedRadio&) = delete;
    ScriptedRadio& operator=(const ScriptedRadio&) = delete;
    std::string port() const { return link_.string(); }

private:
    fs::path link_;
    pid_t pid_ = -1;
};

// The columns of programming-log.csv the tests look at. log_rows fills it by position, so the
// order of the fields matters.
struct LogRow {
    std::string serial, outcome, verified, identity, reason;
};

class CliWatch : public ::testing::Test {
protected:
    // Lies in the fixture's own directory, so a test starts without records, while two runs inside
    // one test share them, which the --skip-done test needs.
    fs::path records() const { return dir.path() / "records"; }
    std::vector<LogRow> log_rows() const {
        std::vector<LogRow> rows;
        const auto lines = e2e::lines_of(e2e::read_file(records() / "programming-log.csv"));
        // Starts at 1 because the first line is the header.
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const auto f = e2e::csv_fields(lines[k]);
            // Column numbers counted from 0, in the order of LogRow's fields. A column added to
            // the log ahead of one of these shifts the numbers, and the strings would still
            // compile into the wrong fields.
            rows.push_back({f[2], f[5], f[6], f[9], f[10]});
        }
        return rows;
    }
    // The log on one line for failure messages, such as "U00A001 programmed yes; U00A002 failed
    // no; ".
    std::string log_text() const {
        std::string out;
        for (const auto& r : log_rows()) out += r.serial + " " + r.outcome + " " + r.verified + "; ";
        return out;
    }
    // Gives one --port per entry, so {"demo", notes} becomes --port demo --port notes. The options
    // in more come last.
    std::vector<std::string> watch_args(const std::vector<std::string>& ports, std::vector<std::string> more) const {
        std::vector<std::string> args{"program", fleet7, "--watch", "--records", records().string()};
        for (const auto& p : ports) args.insert(args.end(), {"--port", p});
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    e2e::TempDir dir;
};

// Whether every needle is in text, in this order.
bool in_order(const std::string& text, const std::vector<std::string>& needles, std::string& missing) {
    // Where the next search begins; it only moves forward, which is what makes the order count.
    std::size_t at = 0;
    for (const auto& n : needles) {
        const std::size_t found = text.find(n, at);
        if (found == std::string::npos) {
            missing = n;
            return false;
        }
        // Continuing behind the match makes a needle listed twice need two separate occurrences:
        // the two "PORT: failed: " entries of max_failures_stop_the_cable are met only by two
        // failures.
        at = found + n.size();
    }
    return true;
}

// One row of the table below, filled by position. An empty plan means no --plan option, and an
// empty not_in_err checks nothing.
struct RunCase {
    const char* name;
    std::string script;
    std::vector<std::string> more;        // options after --port
    std::string plan;                     // a plan file's text, given with --plan when set
    int status;
    std::vector<std::string> lines;       // event lines, in order ("PORT" stands for the port)
    std::vector<std::string> logged;      // serial and outcome of each log line, in order
    std::vector<std::string> not_in_err;  // what must not be told
};
// GoogleTest finds this by argument type and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class WatchRuns : public CliWatch, public ::testing::WithParamInterface<RunCase> {};

// Works on its own copy and searches from the start after each replacement, so the port must not
// itself contain "PORT", or the loop would not end.
std::string with_port(std::string s, const std::string& port) {
    for (std::size_t at; (at = s.find("PORT")) != std::string::npos;) s.replace(at, 4, port);
    return s;
}

// Nothing is sent to the program here: run_cli gives back status, stdout and stderr once the run
// has ended through its count, its plan or its failures.
TEST_P(WatchRuns, EndByThemselvesWithTheirEventLinesLogAndStatus) {
    const RunCase& c = GetParam();
    ScriptedRadio radio(dir.path(), "cable", c.script);
    std::vector<std::string> more = c.more;
    if (!c.plan.empty()) {
        dir.write("plan.csv", c.plan);
        more.insert(more.end(), {"--plan", (dir.path() / "plan.csv").string()});
    }
    const CliRun r = e2e::run_cli(watch_args({radio.port()}, more), dir.path(), {quick});
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string missing;
    std::vector<std::string> lines;
    for (const auto& l : c.lines) lines.push_back(with_port(l, radio.port()));
    EXPECT_TRUE(in_order(r.err, lines, missing)) << "not told: " << missing << "\n" << r.err;
    for (const auto& l : c.not_in_err) EXPECT_EQ(r.err.find(with_port(l, radio.port())), std::string::npos) << l << "\n" << r.err;
    EXPECT_EQ(r.err.find("\033["), std::string::npos) << "no redrawing without a terminal";
    EXPECT_EQ(r.err.find('\a'), std::string::npos) << "no bell without a terminal";
    EXPECT_EQ(r.out, "") << "stdout holds nothing without --json";
    const auto rows = log_rows();
    // Has to stop the test on a mismatch, because the loop below indexes c.logged with the row
    // numbers of the log.
    ASSERT_EQ(rows.size(), c.logged.size()) << log_text();
    // Serial and outcome are joined by a space, so a radio logged without a serial reads "
    // refused", with the space in front.
    for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].serial + " " + rows[k].outcome, c.logged[k]) << k;
}

// The first two scripts end with a radio that must never be mentioned, to show the run stopped in
// time. In the put-back case --count 2 is reached only by U00A002: neither the repeat nor the
// other model counts as done. The repeat is logged as refused, yet the totals say failed 1, for
// the other model alone, and that one makes the status 1. In the last case two failures in a row
// stop the sole cable, which ends the run.
INSTANTIATE_TEST_SUITE_P(
    Table, WatchRuns,
    ::testing::Values(
        RunCase{"count_ends_the_run",
                "gap 3req\nradio U00A001 stays=60req-after-write\ngap 12req\nradio U00A002 stays=60req-after-write\n"
                "gap 3req\nradio U00A003\n",
                {"--count", "2"}, "", 0,
                {"PORT: radio found, U00A001", "PORT: backup, U00A001", "PORT: programming, U00A001",
                 "PORT: verify, U00A001", "U00A001 on PORT: programmed, verified yes", "PORT: done: take it off, U00A001",
                 "PORT: waiting", "PORT: done: take it off, U00A002", "PORT: finished: 2 radios done",
                 "done 2, failed 0, "},
                {"U00A001 programmed", "U00A002 programmed"},
                {"U00A003", "PORT: programming 0 %"}},
        RunCase{"a_plan_that_runs_out_ends_the_run",
                "gap 3req\nradio U00A001 stays=60req-after-write\ngap 3req\nradio U00A002\n", {},
                "ani_code\n1001\n", 0,
                {"PORT: radio found, U00A001 (ANI 1001)", "U00A001 on PORT: programmed (ANI 1001), verified yes",
                 "PORT: done: take it off, U00A001 (ANI 1001)", "PORT: finished: ", "done 1, failed 0, "},
                {"U00A001 programmed"},
                {"U00A002"}},
        RunCase{"put_back_is_done_already_and_another_model_refused",
                "gap 3req\nradio U00A001 stays=60req-after-write\ngap 3req\nradio U00A001 stays=20req\ngap 3req\n"
                "radio U00A009 model=other stays=20req\ngap 3req\nradio U00A002 stays=60req-after-write\ngap 3req\n"
                "radio U00A003\n",
                {"--count", "2"}, "", 1,
                {"PORT: done: take it off, U00A001", "PORT: done already: U00A001 was programmed in this run already",
                 "PORT: refused: this is not a KT730R radio", "PORT: done: take it off, U00A002",
                 "PORT: finished: 2 radios done", "done 2, failed 1 (1 refused), "},
                {"U00A001 programmed", "U00A001 refused", " refused", "U00A002 programmed"},
                {}},
        RunCase{"max_failures_stop_the_cable",
                "gap 3req\nradio U00A001 nak-block=0100 stays=20req\ngap 3req\nradio U00A002 nak-block=0100 stays=20req\n",
                {"--max-failures", "2"}, "", 1,
                {"PORT: failed: ", "PORT: failed: ", "PORT: stopped: stopped after 2 failures",
                 "every cable stopped after --max-failures failed radios in a row"},
                {"U00A001 failed", "U00A002 failed"},
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliWatch, JsonGivesOneObjectPerRadioAsItEndsAndNothingElse) {
    ScriptedRadio radio(dir.path(), "cable",
                        "gap 3req\nradio U00A001 stays=60req-after-write\ngap 3req\nradio U00A002 stays=60req-after-write\n"
                        "gap 3req\nradio U00A003\n");
    // Started in the background rather than through run_cli, because stdout has to be looked at
    // while the program is still running.
    e2e::CliProcess p(KT_PROGRAM_BIN, watch_args({radio.port()}, {"--json", "--count", "2", "--ani-start", "1001"}),
                      dir.path(), {quick});
    // The first object is there while the run goes on: written and flushed as it ended.
    ASSERT_TRUE(p.wait_for_err(radio.port() + ": done: take it off, U00A001")) << p.err_so_far();
    EXPECT_TRUE(p.wait_for_out("\"serial\":\"U00A001\"")) << "the object waits for the end of the run";
    const CliRun r = p.wait();
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = e2e::lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // The \1 repeats the digit captured from the serial, so U00A001 must carry ANI 1001 and
    // U00A002 ANI 1002; swapped codes would not match. The order of the keys is fixed too, the
    // backup path must not be empty and differences must be.
    const std::regex object(R"re(^\{"port":"[^"]+","serial":"U00A00([12])","operation":"program","file":"[^"]+",)re"
                            R"re("identity":\{"ani_code":"100\1","unit_numbers":\{\}\},"outcome":"programmed",)re"
                            R"re("verified":"yes","seconds":[0-9.]+,"backup":"[^"]+","differences":\[\]\}$)re");
    for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, object)) << l;
    EXPECT_EQ(r.err.find("U00A001 on "), std::string::npos) << "--json replaces the result lines";
}

TEST_F(CliWatch, APathThatIsNoSerialDeviceIsRefusedBeforeAnyRadio) {
    dir.write("notes.txt", "not a port\n");
    const CliRun r = e2e::run_cli(watch_args({(dir.path() / "notes.txt").string()}, {}), dir.path(), {quick});
    // A refused argument gives 2, apart from the 1 that a run with failed radios gives.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("kt730r: " + (dir.path() / "notes.txt").string() + ": "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(records() / "programming-log.csv"));
}

// Next to a demo too: nothing is said or started before the refusal.
TEST_F(CliWatch, APathThatIsNoSerialDeviceIsRefusedBeforeTheDemoStarts) {
    dir.write("notes.txt", "not a port\n");
    const std::string notes = (dir.path() / "notes.txt").string();
    // The demo is named first, so the program has to check the later port as well before it starts
    // anything.
    const CliRun r = e2e::run_cli(watch_args({"demo", notes}, {}), dir.path(), {quick});
    EXPECT_EQ(r.status, 2) << r.err;
    // rfind with position 0 can match only at the very start, so the refusal must be the first
    // thing on stderr.
    EXPECT_EQ(r.err.rfind("kt730r: " + notes + ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("demo"), std::string::npos) << r.err;
    // A totals line would mean that the run had begun.
    EXPECT_EQ(r.err.find("done 0"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(records() / "programming-log.csv"));
}

TEST_F(CliWatch, APortMissingAtTheStartIsCableLostUntilItIsPluggedIn) {
    const std::string late = (dir.path() / "late").string();
    e2e::CliProcess p(KT_PROGRAM_BIN, watch_args({late}, {"--count", "1"}), dir.path(), {quick});
    // The radio may be created only after this line is seen; otherwise the port could already be
    // there when the program first looks.
    ASSERT_TRUE(p.wait_for_err(late + ": cable lost")) << p.err_so_far();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The name gives the link the same path the program is already watching.
    ScriptedRadio radio(dir.path(), "late", "gap 3req\nradio U00A001\n");
    const CliRun r = p.wait(std::chrono::seconds(30));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string missing;
    EXPECT_TRUE(in_order(r.err, {late + ": cable lost", late + ": waiting", late + ": done: take it off, U00A001"}, missing))
        << missing << "\n" << r.err;
    ASSERT_EQ(log_rows().size(), 1u);
    EXPECT_EQ(log_rows()[0].outcome, "programmed");
}

TEST_F(CliWatch, SkipDoneLeavesARadioTheRecordsSayHoldsTheFile) {
    {
        // Has its memory in first.mem, while the second emulator uses second.mem. The U00A001 met
        // later does not bring this one's contents along, so the records are what link the two.
        ScriptedRadio first(dir.path(), "first", "gap 3req\nradio U00A001\n");
        const CliRun r = e2e::run_cli(watch_args({first.port()}, {"--count", "1"}), dir.path(), {quick});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // U00A001 holds the file by the records; U00A002 was never programmed.
    ScriptedRadio second(dir.path(), "second",
                         "gap 3req\nradio U00A001 stays=30req\ngap 3req\nradio U00A002 stays=60req-after-write\n"
                         "gap 3req\nradio U00A003\n");
    // The skipped U00A001 does not use up --count 1; the run goes on until U00A002 is programmed.
    const CliRun r = e2e::run_cli(watch_args({second.port()}, {"--skip-done", "--count", "1"}), dir.path(), {quick});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string missing;
    EXPECT_TRUE(in_order(r.err, {second.port() + ": done already: U00A001 holds " + fleet7 + " already",
                                 second.port() + ": done: take it off, U00A002"},
                         missing))
        << missing << "\n" << r.err;
    const auto rows = log_rows();
    // One row from the first run, then the skipped radio and the programmed one, since both runs
    // append to the same log.
    ASSERT_EQ(rows.size(), 3u) << log_text();
    EXPECT_EQ(rows[1].serial + " " + rows[1].outcome, "U00A001 refused");
    EXPECT_EQ(rows[2].serial + " " + rows[2].outcome, "U00A002 programmed");
}

// signals is how often sig is sent; outcome and verified are what the single log row must then
// hold.
struct StopCase {
    const char* name;
    int sig;
    int signals;
    int status;
    std::string outcome, verified;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class WatchStops : public CliWatch, public ::testing::WithParamInterface<StopCase> {};

TEST_P(WatchStops, OnceTheRadioFinishesTwiceItIsInterrupted) {
    const StopCase& c = GetParam();
    // Paced, so that it is still being programmed when the signals come.
    ScriptedRadio radio(dir.path(), "cable", "gap 3req\nradio U00A001\n", false);
    e2e::CliProcess p(KT_PROGRAM_BIN, watch_args({radio.port()}, {"--no-backup"}), dir.path(), {paced});
    // Sending the signals before this point would test a stop while idle, with no radio to finish
    // or interrupt.
    ASSERT_TRUE(p.wait_for_err(radio.port() + ": programming")) << p.err_so_far();
    for (int k = 0; k < c.signals; ++k) {
        p.signal(c.sig);
        // The pause lets the program take the first signal before the next is sent; two pending
        // signals of the same number would merge into one.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const CliRun r = p.wait(std::chrono::seconds(60));
    EXPECT_EQ(r.status, c.status) << r.err;
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 1u) << log_text();
    EXPECT_EQ(rows[0].outcome, c.outcome) << r.err;
    EXPECT_EQ(rows[0].verified, c.verified);
    // A single signal lets the radio finish, so there is an interruption reason to compare only
    // after two.
    if (c.signals > 1) {
        EXPECT_EQ(rows[0].reason, std::string("interrupted (") + (c.sig == SIGINT ? "SIGINT" : "SIGTERM") + ")");
    }
    EXPECT_NE(r.err.find(radio.port() + ": finished: stopped"), std::string::npos) << r.err;
}

// One signal ends in status 0 with a verified radio, two in status 1 with an interrupted one. The
// SIGTERM case differs from the SIGINT one just in the name given in the reason.
INSTANTIATE_TEST_SUITE_P(Table, WatchStops,
                         ::testing::Values(StopCase{"once_finishes", SIGINT, 1, 0, "programmed", "yes"},
                                           StopCase{"twice_interrupts", SIGINT, 2, 1, "interrupted", "no"},
                                           StopCase{"sigterm_twice_interrupts", SIGTERM, 2, 1, "interrupted", "no"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither the repeated nor the refused radio uses up an ANI code: UD00004 gets 1003, straight
// after UD00002 with 1002.
TEST_F(CliWatch, TheDemoRunsItsBenchOfFourRadiosAndEndsByItself) {
    const CliRun r = e2e::run_cli(watch_args({"demo"}, {"--ani-start", "1001"}), dir.path(), {quick});
    // The radio of another model is a refused radio: exit 1, as program gives.
    EXPECT_EQ(r.status, 1) << r.err;
    std::string missing;
    EXPECT_TRUE(in_order(r.err,
                         {"kt730r: demo: an emulated bench of four radios; the run ends once its three KT730R radios are done",
                          "demo: done: take it off, UD00001 (ANI 1001)", "demo: done: take it off, UD00002 (ANI 1002)",
                          "demo: done already: UD00001 was programmed in this run already",
                          "demo: refused: this is not a KT730R radio", "demo: done: take it off, UD00004 (ANI 1003)",
                          "demo: finished: 3 radios done", "done 3, failed 1 (1 refused), "},
                         missing))
        << missing << "\n" << r.err;
    // Three programmed radios, the one put back and the one of another model; the last two are
    // logged as well.
    EXPECT_EQ(log_rows().size(), 5u) << log_text();
}

// Screen rows count from 1. Each row that begins with the prefix adds one, so a cable line printed
// again instead of redrawn raises the result.
int rows_starting(const e2e::Terminal& t, const std::string& prefix) {
    int n = 0;
    for (int row = 1; row <= e2e::PtyProcess::rows; ++row) n += t.text(row).starts_with(prefix);
    return n;
}

TEST_F(CliWatch, OnATerminalTheBoardIsRedrawnInPlaceWithTheTotals) {
    ScriptedRadio radio(dir.path(), "cable",
                        "gap 3req\nradio U00A001 stays=200req-after-write\ngap 40req\nradio U00A002\n");
    const std::string port = radio.port();
    e2e::Terminal t(watch_args({port}, {"--count", "2", "--ani-start", "1001"}), {}, e2e::Terminal::default_program(),
                    {quick});
    const std::string done_line = port + ": done: take it off, U00A001 (ANI 1001)";
    ASSERT_TRUE(t.wait_for(done_line, 20000)) << t.dump();
    const int row = t.find_row(done_line);
    // Position 0 means the line begins at the left edge, with no remains of an earlier state
    // before it.
    EXPECT_EQ(t.text(row).find(done_line), 0u) << t.dump();
    EXPECT_EQ(rows_starting(t, port + ": "), 1) << "one line for the cable, redrawn in place\n" << t.dump();
    // The totals stand directly below the cable's line.
    EXPECT_EQ(t.text(row + 1).find("done 1, failed 0, "), 0u) << t.dump();
    // The result line goes above the board.
    EXPECT_GT(row, t.find_row("U00A001 on " + port + ": programmed (ANI 1001), verified yes")) << t.dump();
    EXPECT_EQ(t.wait_exit(20000), 0) << t.dump();
    t.pump(100);
    // At the end the board's last state stays: the result lines, the cable's last line, why
    // the run ended, then the totals.
    EXPECT_NE(t.find_row("U00A002 on " + port + ": programmed (ANI 1002), verified yes"), 0) << t.dump();
    const int last = t.find_row(port + ": done: take it off, U00A002 (ANI 1002)");
    // find_row gives 0 for text that is not on the screen, and the checks below count rows from
    // last.
    ASSERT_NE(last, 0) << t.dump();
    // The reason for the end must have a row of its own rather than be appended to the cable's
    // line.
    EXPECT_EQ(t.text(last).find("; finished"), std::string::npos) << t.dump();
    EXPECT_EQ(t.text(last + 1).find(port + ": finished: 2 radios done"), 0u) << t.dump();
    EXPECT_EQ(t.text(last + 2).find("done 2, failed 0, "), 0u) << t.dump();
    // Now two rows, where the running board had one: the cable's last line and the finished line
    // below it.
    EXPECT_EQ(rows_starting(t, port + ": "), 2) << t.dump();
}

}  // namespace
