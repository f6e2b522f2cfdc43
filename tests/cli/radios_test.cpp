// radios against records made as program makes them: two benches, a radio programmed on
// both, one that failed, one programmed with another file, and a log cut short.
#include "cli/radios.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "cli/commands.hpp"
#include "cli_run.hpp"
#include "files/temp_dir.hpp"
#include "fleet/plan.hpp"
#include "radio_link/passes.hpp"
#include "records/records.hpp"

namespace {

namespace fs = std::filesystem;
using testing_files::TempDir;

// What one run gave. The status starts at -1, which no test here expects, so a run that never set
// it cannot pass for a 0 or a 2.
struct Out {
    int status = -1;
    std::string out, err;
};

// Calls run_radios directly with an options struct, past the command line parser, and catches both
// streams in memory. Tests that need the parser use cli_test::run instead.
Out radios(const cli::RadiosOptions& o) {
    char *out_buf = nullptr, *err_buf = nullptr;
    std::size_t out_len = 0, err_len = 0;
    cli::Context c;
    c.out = ::open_memstream(&out_buf, &out_len);
    c.err = ::open_memstream(&err_buf, &err_len);
    Out r;
    r.status = cli::run_radios(c, o);
    // open_memstream settles the buffer pointer and length only on a flush or close, so both
    // streams are closed before the strings are copied. The buffers then belong to the caller,
    // hence the two frees.
    std::fclose(c.out);
    std::fclose(c.err);
    r.out.assign(out_buf, out_len);
    r.err.assign(err_buf, err_len);
    std::free(out_buf);
    std::free(err_buf);
    return r;
}

// Splits at newlines and drops them. Text after the last newline is not returned: "a\nb" gives
// just "a". A missing final newline in the output therefore shows up as a missing line in the size
// checks.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
        lines.push_back(text.substr(pos, end - pos));
    return lines;
}

const std::string fleet7 = std::string(KT_SAMPLES_DIR) + "/FLEET7.dat";
const std::string fleet42 = std::string(KT_SAMPLES_DIR) + "/FLEET42.dat";

// The digest program logs for file with identity.
std::string digest_of(const std::string& file, const fleet::Identity& id = {}) {
    // Follows the same path as programming: load the file, put the identity in, build the frames
    // sent, digest them. An identity changes the frames, so one file has a different digest for
    // each identity.
    data::ProgrammingData d;
    std::string error;
    EXPECT_TRUE(cli::load_data_file(file, d, error)) << error;
    return records::frames_digest(radio_link::program_sent_frames(fleet::with_identity(d, id)));
}

// Sets up two benches whose logs overlap in time order: bench A has minutes 10 to 12, bench B
// minutes 20 to 24. The expected lists below rest on these minutes, serials and digests, so a line
// added here changes the counts in many tests.
class Radios : public ::testing::Test {
protected:
    void SetUp() override {
        const fleet::Identity ani{std::string("1001"), {}};
        // Bench A
        log(a, 10, "U100001", fleet7, digest_of(fleet7), "programmed", "yes");
        log(a, 11, "U100002", fleet7, digest_of(fleet7), "programmed", "yes");
        log(a, 12, "U100005", fleet7, digest_of(fleet7, ani), "programmed", "yes", fleet::describe(ani));
        // Bench B, later: U100001 again, U100002 fails, U100003 gets another file.
        log(b, 20, "U100001", fleet7, digest_of(fleet7), "programmed", "yes");
        // substr(0, 0) is an empty digest. U100002 was programmed at minute 11 and fails here, so
        // its latest line is the failure while its count of programmings stays 1.
        log(b, 21, "U100002", fleet7, digest_of(fleet7).substr(0, 0), "failed", "no", "", "no answer");
        log(b, 22, "U100003", fleet42, digest_of(fleet42), "programmed", "yes");
        // The digest is that of FLEET7.dat but the read-back differed, so this radio must not be
        // counted as holding the file.
        log(b, 23, "U100006", fleet7, digest_of(fleet7), "programmed", "differs");
        // A crash cut the last line of bench B short inside its outcome.
        records::LogEntry cut = entry(24, "U100004", fleet7, digest_of(fleet7), "programmed", "yes");
        std::string line = records::log_line(cut);
        // Keeps the comma and the first four letters, ",prog", and loses the rest of the line with
        // its newline. The time, serial and file name before it stay readable.
        line.resize(line.find(",programmed") + 5);
        // Written past append_log, which takes whole entries. Append mode keeps the four lines
        // already in the log, and the temporary stream closes at the end of the statement, before
        // a test reads the file.
        std::ofstream(b / "programming-log.csv", std::ios::app) << line;
    }

    static records::LogEntry entry(int minute, const std::string& serial, const std::string& file,
                                   const std::string& sha, const std::string& outcome, const std::string& verified,
                                   const std::string& identity = "", const std::string& reason = "") {
        records::LogEntry e;
        // Minute 0 is 2026-12-23T21:30:00Z, so minute 20 is the 21:50 that the tests expect.
        // Minutes from 30 on fall at 22:00 or later.
        e.when = records::Clock::from_time_t(1798061400 + 60 * minute);
        e.port = "/dev/ttyUSB0";
        e.serial = serial;
        e.data_file = file;
        e.frames_sha256 = sha;
        e.outcome = outcome;
        e.verified = verified;
        e.seconds = 9.5;
        e.identity = identity;
        e.reason = reason;
        return e;
    }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper, not
    // the test that called it.
    void log(const fs::path& dir, int minute, const std::string& serial, const std::string& file,
             const std::string& sha, const std::string& outcome, const std::string& verified,
             const std::string& identity = "", const std::string& reason = "") {
        std::string error;
        ASSERT_TRUE(records::append_log(dir, entry(minute, serial, file, sha, outcome, verified, identity, reason), error))
            << error;
    }

    // tmp must be declared before a and b: members are initialised in the order of declaration,
    // and both paths are built from it.
    TempDir tmp;
    fs::path a = tmp.path() / "bench-a", b = tmp.path() / "bench-b";
};

TEST_F(Radios, OneLinePerRadioFromItsLatestLineAcrossBenches) {
    cli::RadiosOptions o;
    o.records_dirs = {a.string(), b.string()};
    o.file = fleet7;
    o.csv = true;
    const Out r = radios(o);
    EXPECT_EQ(r.status, 0) << r.err;
    // Sorted by serial, not by time or bench. U100001 has lines in both logs, so it shows the
    // later time, 21:50, and a count of 2. U100005 holds the file although its digest is not the
    // plain file's: the file is compared with the logged identity, ANI 1001, put in.
    const std::vector<std::string> expected = {
        "serial,time,outcome,verified,data_file,identity,port,times_programmed,backup,reason,holds_file",
        "U100001,2026-12-23T21:50:00Z,programmed,yes," + fleet7 + ",,/dev/ttyUSB0,2,,,yes",
        "U100002,2026-12-23T21:51:00Z,failed,no," + fleet7 + ",,/dev/ttyUSB0,1,,no answer,no",
        "U100003,2026-12-23T21:52:00Z,programmed,yes," + fleet42 + ",,/dev/ttyUSB0,1,,,no",
        // Cut inside its outcome: what it holds is not known, so not the file.
        "U100004,2026-12-23T21:54:00Z,,," + fleet7 + ",,/dev/ttyUSB0,0,,,no",
        "U100005,2026-12-23T21:42:00Z,programmed,yes," + fleet7 + ",ANI 1001,/dev/ttyUSB0,1,,,yes",
        "U100006,2026-12-23T21:53:00Z,programmed,differs," + fleet7 + ",,/dev/ttyUSB0,1,,,no",
    };
    EXPECT_EQ(lines_of(r.out), expected);

    // The command line gives the same, --records and --serial as often as given.
    const cli_test::Run run = cli_test::run({"radios", "--records", a.string(), "--records", b.string(), "--file",
                                             fleet7, "--csv", "--serial", "U100001", "--serial", "U100003"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Rows 0, 1 and 3 are the header, U100001 and U100003, the two serials asked for.
    EXPECT_EQ(lines_of(run.out), (std::vector<std::string>{expected[0], expected[1], expected[3]}));
    EXPECT_EQ(cli_test::run({"radios", "--json", "--csv"}).status, 2);
}

TEST_F(Radios, TheTableFits80ColumnsAndEndsWithTheCount) {
    cli::RadiosOptions o;
    o.records_dirs = {a.string(), b.string()};
    o.file = fleet42;
    const Out r = radios(o);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    // A header, six radios, the count of outcomes and the line on the file asked for.
    ASSERT_EQ(lines.size(), 9u) << r.out;
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(lines[0].substr(0, 6), "SERIAL");
    EXPECT_NE(lines[3].find(" FLEET42.dat "), std::string::npos) << lines[3];
    // U100001, U100003 and U100005 are verified, U100006 differs, U100002 failed and U100004 was
    // cut short: 3 + 1 + 1 + 1 makes the 6.
    EXPECT_EQ(lines[7], "6 radios: 3 programmed and verified, 1 differs, 1 failed, 1 of unknown outcome");
    EXPECT_EQ(lines[8], "1 of 6 radios holds FLEET42.dat");
}

TEST_F(Radios, LongNamesGiveWayInTheirMiddle) {
    // Names differ at either end: customer_north_v1.dat and ..._v2.dat, ...-port0.
    records::LogEntry e = entry(30, "U100009", "/srv/customer_north_district_v2.dat", "", "failed", "no");
    e.port = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    e.identity = "ANI 12345678, unit 1: 101, 3: 102";
    const fs::path log = tmp.path() / "other.csv";
    std::ofstream(log) << records::log_header << "\n" << records::log_line(e) << "\n";
    cli::RadiosOptions o;
    o.logs = {log.string()};
    const Out r = radios(o);
    const auto lines = lines_of(r.out);
    // Header, one radio and the count. No file was asked for, so there is no line on who holds it.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_LE(lines[1].size(), 80u) << lines[1];
    EXPECT_NE(lines[1].find("~v2.dat"), std::string::npos) << lines[1];
    // The port keeps both its ends, "usb-" and "-port0", and the space before "usb-" shows that
    // the directory is left out. Cutting at one end would make ports of the same adapter type look
    // alike.
    EXPECT_NE(lines[1].find("-port0 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" usb-"), std::string::npos) << lines[1];
}

TEST_F(Radios, JsonGivesOneObjectPerRadio) {
    cli::RadiosOptions o;
    o.records_dirs = {a.string(), b.string()};
    // A serial may be given without its U or with a small one; both still find the radios logged
    // as U100001 and U100002.
    o.serials = {"100001", "u100002"};
    o.json = true;
    const Out r = radios(o);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    // One line for each object, with no header and no count, so a reader can take the output line
    // by line.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_NE(lines[0].find("\"serial\":\"U100001\",\"state\":\"programmed and verified\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"times_programmed\":2,\"log_lines\":2"), std::string::npos) << lines[0];
    // The log named is the one that holds the latest line, here bench B's, although bench A has a
    // line for this radio too.
    EXPECT_NE(lines[0].find("\"log\":\"" + (b / "programming-log.csv").string() + "\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"reason\":\"no answer\""), std::string::npos) << lines[1];
    EXPECT_EQ(lines[0].find("holds_file"), std::string::npos);  // only with --file
}

TEST_F(Radios, SinceAndSerialNarrowTheList) {
    // The first case starts exactly at U100003's minute, 21:52, and counts it with U100006 at
    // 21:53 and U100004 at 21:54, so the limit is inclusive. A date alone starts at its midnight.
    // A filter that leaves nothing is no error: the status stays 0.
    const struct {
        std::optional<std::string> since;
        std::vector<std::string> serials;
        std::size_t radios;
    } cases[] = {
        {"2026-12-23T21:52", {}, 3},
        {"2026-12-24", {}, 0},
        {"2026-12-23", {"U100005"}, 1},
        {std::nullopt, {"U999999"}, 0},
    };
    for (const auto& c : cases) {
        cli::RadiosOptions o;
        o.records_dirs = {a.string(), b.string()};
        o.since = c.since;
        o.serials = c.serials;
        o.csv = true;
        const Out r = radios(o);
        EXPECT_EQ(r.status, 0) << r.err;
        // One more than the radios, for the CSV header, which is written even when no radio is
        // left.
        EXPECT_EQ(lines_of(r.out).size(), c.radios + 1) << c.since.value_or("-");
    }
}

TEST_F(Radios, ASourceThatCannotBeReadIsNamedAndTheRestListed) {
    cli::RadiosOptions o;
    o.records_dirs = {a.string(), (tmp.path() / "no-bench").string()};
    o.logs = {(tmp.path() / "missing.csv").string()};
    o.csv = true;
    const Out r = radios(o);
    // The status tells of the unreadable sources although the list was still written, so a caller
    // cannot take a partial list for a full one.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no-bench: no such records directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing.csv: "), std::string::npos) << r.err;
    EXPECT_EQ(lines_of(r.out).size(), 4u) << r.out;  // bench A's three radios

    cli::RadiosOptions bad;
    bad.since = "yesterday";
    EXPECT_EQ(radios(bad).status, 2);
    // A serial no radio can have is a typing error, not "0 radios".
    for (const char* serial : {"XYZ", "U12345", "U1234567", ""}) {
        // Each serial is wrong in its own way: no digits, five digits, seven digits, and nothing
        // at all.
        cli::RadiosOptions o2;
        o2.records_dirs = {a.string()};
        o2.serials = {serial};
        const Out r2 = radios(o2);
        EXPECT_EQ(r2.status, 2) << serial;
        EXPECT_NE(r2.err.find("--serial takes"), std::string::npos) << r2.err;
    }
    // The file to compare with is needed for the answer itself, so a missing one fails the run,
    // even though the bench can be read.
    cli::RadiosOptions no_file;
    no_file.records_dirs = {a.string()};
    no_file.file = (tmp.path() / "none.dat").string();
    EXPECT_EQ(radios(no_file).status, 2);
}

TEST_F(Radios, ALogGivenTwiceCountsOnce) {
    cli::RadiosOptions o;
    o.records_dirs = {a.string()};
    // The same file reached by two routes, through its records directory and by name. Read twice,
    // U100001's single line would give 2 and 2 below.
    o.logs = {(a / "programming-log.csv").string()};
    o.json = true;
    const Out r = radios(o);
    EXPECT_NE(r.out.find("\"serial\":\"U100001\",\"state\":\"programmed and verified\""), std::string::npos);
    EXPECT_NE(r.out.find("\"times_programmed\":1,\"log_lines\":1"), std::string::npos) << r.out;
}

// A file that is no programming log is named as such (exit 2); stray lines in a log are
// named in a short line, however many there are.
TEST_F(Radios, LinesThatAreNoLogLinesAreToldInOneShortLine) {
    const fs::path passwd = tmp.path() / "not-a-log.csv", mixed = tmp.path() / "mixed.csv";
    {
        std::ofstream n(passwd), m(mixed);
        // These lines have commas nowhere and no time at the front, which is what decides that the
        // file is no log.
        for (int i = 0; i < 500; ++i) n << "user" << i << ":x:" << i << ":100::/home:/bin/sh\n";
        m << records::log_header << "\n" << records::log_line(entry(40, "U100010", fleet7, "", "failed", "no")) << "\n";
        for (int i = 0; i < 500; ++i) m << "stray line " << i << "\n";
    }
    struct Case {
        fs::path log;
        int status;
        std::string told;
        std::size_t radios;
    } cases[] = {
        {passwd, 2, "kt730r: " + passwd.string() + ": not a programming log (no line of it gives a time)", 0},
        {mixed, 0, "kt730r: " + mixed.string() + ": lines 3, 4, 5, 6, 7 and 495 more cannot be read; the other lines are listed", 1},
    };
    for (const Case& c : cases) {
        cli::RadiosOptions o;
        o.logs = {c.log.string()};
        o.records_dirs = {a.string()};
        o.csv = true;
        const Out r = radios(o);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Compares the whole of stderr, so a second message would fail the test as well.
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{c.told});
        // The refused file adds no radio but bench A is still listed, so its case has 1 + 3 lines
        // and the mixed log's has one more.
        EXPECT_EQ(lines_of(r.out).size(), 1 + 3 + c.radios) << r.out;  // bench A's three, and the rest
    }
}

}  // namespace

// Logs joined with cat when one lacked its last newline: the header is glued to a line.
TEST_F(Radios, ALineGluedToAHeaderIsRead) {
    const std::string header(records::log_header);
    const std::string failed = records::log_line(entry(30, "U100020", fleet7, "", "failed", "no"));
    const std::string again = records::log_line(entry(31, "U100020", fleet7, digest_of(fleet7), "programmed", "yes"));
    // The failure is minute 30 and the success minute 31. In the last two cases the success has to
    // be read for the count to say verified; in the third, a single line holds the failure, a
    // header and then the success.
    const struct {
        const char* name;
        std::string text;
        std::string count;
    } cases[] = {
        {"a header without its newline", header + failed + "\n", "1 radio: 1 failed"},
        {"two logs, the first without its last newline", header + "\n" + failed + header + "\n" + again + "\n",
         "1 radio: 1 programmed and verified"},
        {"both at once", header + "\n" + failed + header + again + "\n", "1 radio: 1 programmed and verified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path log = tmp.path() / "joined.csv";
        std::ofstream(log, std::ios::trunc) << c.text;
        cli::RadiosOptions o;
        o.logs = {log.string()};
        const Out r = radios(o);
        EXPECT_EQ(r.status, 0) << r.err;
        // A glued line that was read must not be reported as a stray one too.
        EXPECT_EQ(r.err, "");
        const auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 3u) << r.out;
        EXPECT_EQ(lines[2], c.count);
    }
}

// Next without changing the radio in Program fleet: the refusal sent nothing, so the
// radio stays as programmed and verified; the refusals are counted apart.
TEST_F(Radios, ARefusalThatSentNothingIsCountedApart) {
    const std::string again = "was programmed in this run already";
    const struct {
        const char* name;
        int refusals;
        std::string count;
    } cases[] = {
        {"one refusal", 1, "1 radio: 1 programmed and verified; 1 refusal that sent nothing"},
        {"two refusals", 2, "1 radio: 1 programmed and verified; 2 refusals that sent nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A bench of its own for each case, so the refusals of the first do not add to those of
        // the second.
        TempDir bench;
        log(bench.path(), 10, "U100030", fleet7, digest_of(fleet7), "programmed", "yes");
        // The refusals are later than the programming and carry an empty digest. Taken as the
        // latest state, they would turn the radio into a refused one that holds nothing.
        for (int i = 0; i < c.refusals; ++i) log(bench.path(), 11 + i, "U100030", fleet7, "", "refused", "no", "", again);
        cli::RadiosOptions o;
        o.records_dirs = {bench.path().string()};
        o.file = fleet7;
        const Out table = radios(o);
        EXPECT_EQ(table.status, 0) << table.err;
        const auto lines = lines_of(table.out);
        ASSERT_EQ(lines.size(), 4u) << table.out;
        // The time is 21:40, minute 10, when the radio was programmed, not that of the refusals
        // after it. The 40 characters end with the space after "yes".
        EXPECT_EQ(lines[1].substr(0, 40), "U100030 2026-12-23 21:40 programmed yes ") << lines[1];
        EXPECT_EQ(lines[2], c.count);
        EXPECT_EQ(lines[3], "1 of 1 radio holds FLEET7.dat");

        o.json = true;
        const Out json = radios(o);
        EXPECT_NE(json.out.find("\"state\":\"programmed and verified\",\"time\":\"2026-12-23T21:40:00Z\","
                                "\"outcome\":\"programmed\",\"verified\":\"yes\""),
                  std::string::npos)
            << json.out;
        // Refusals still count as log lines: two of them and the programming give 3 log lines and
        // 2 refusals.
        EXPECT_NE(json.out.find("\"log_lines\":" + std::to_string(1 + c.refusals) +
                                ",\"refusals_sent_nothing\":" + std::to_string(c.refusals) + ","),
                  std::string::npos)
            << json.out;
        // The reason belongs to the line that gave the state. The programming had none, so the
        // refusals' text must not appear here.
        EXPECT_NE(json.out.find("\"reason\":null"), std::string::npos) << json.out;
    }
    // A radio only ever refused (another model, before any write) is refused.
    TempDir other;
    log(other.path(), 10, "U100031", fleet7, "", "refused", "no", "", "another model");
    cli::RadiosOptions o;
    o.records_dirs = {other.path().string()};
    const auto lines = lines_of(radios(o).out);
    ASSERT_EQ(lines.size(), 3u);
    // With no earlier programming to fall back on, the refusal is the radio's state and is also
    // counted after the semicolon.
    EXPECT_EQ(lines[2], "1 radio: 1 refused; 1 refusal that sent nothing");
}

// A time the clock cannot hold was once shown as another date; it is a stray line.
TEST_F(Radios, ATimePastTheClockIsAStrayLine) {
    const fs::path log = tmp.path() / "far.csv", only = tmp.path() / "only-far.csv";
    std::string far = records::log_line(entry(30, "U100040", fleet7, "", "failed", "no"));
    // The time fills the first 20 characters of a log line, from the year to the Z, so the rest of
    // the entry stays valid and only the time can be the reason for rejecting it.
    far.replace(0, 20, "5555-01-03T15:18:30Z");
    std::ofstream(log) << records::log_header << "\n"
                       << records::log_line(entry(31, "U100041", fleet7, "", "failed", "no")) << "\n"
                       << far << "\n";
    std::ofstream(only) << records::log_header << "\n" << far << "\n";
    const struct {
        fs::path log;
        int status;
        std::string told;
        std::size_t lines;
    } cases[] = {
        {log, 0, "kt730r: " + log.string() + ": line 3 cannot be read; the other lines are listed", 3},
        {only, 2, "kt730r: " + only.string() + ": not a programming log (no line of it gives a time)", 1},
    };
    // The good log prints a header, U100041 and the count. The other has no usable line, so just
    // the table's header comes out and the status is 2.
    for (const auto& c : cases) {
        cli::RadiosOptions o;
        o.logs = {c.log.string()};
        const Out r = radios(o);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{c.told});
        EXPECT_EQ(lines_of(r.out).size(), c.lines) << r.out;
        EXPECT_EQ(r.out.find("U100040"), std::string::npos) << r.out;
    }
}

TEST_F(Radios, CountsTakeTheirPlural) {
    // The noun follows the total and the verb the number that hold the file: "1 of 2 radios
    // holds", but "0 of 1 radio hold".
    const struct {
        int unnamed, holding, other;
        std::string unnamed_told, holds;
    } cases[] = {
        {1, 1, 0, "kt730r: 1 log line names no radio (it never gave its serial number)", "1 of 1 radio holds FLEET7.dat"},
        {2, 0, 1, "kt730r: 2 log lines name no radio (it never gave its serial number)", "0 of 1 radio hold FLEET7.dat"},
        {1, 1, 1, "kt730r: 1 log line names no radio (it never gave its serial number)", "1 of 2 radios holds FLEET7.dat"},
        {2, 2, 0, "kt730r: 2 log lines name no radio (it never gave its serial number)", "2 of 2 radios hold FLEET7.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holds);
        TempDir bench;
        // An empty serial makes no radio, so these lines are told on stderr and stay out of the
        // total in the last line.
        for (int i = 0; i < c.unnamed; ++i) log(bench.path(), i, "", fleet7, "", "failed", "no");
        // The loop number is the serial's last digit, so each count has to stay below 10 for the
        // serial to keep its six digits.
        for (int i = 0; i < c.holding; ++i) log(bench.path(), 10 + i, "U10005" + std::to_string(i), fleet7, digest_of(fleet7), "programmed", "yes");
        for (int i = 0; i < c.other; ++i) log(bench.path(), 20 + i, "U10006" + std::to_string(i), fleet42, digest_of(fleet42), "programmed", "yes");
        cli::RadiosOptions o;
        o.records_dirs = {bench.path().string()};
        o.file = fleet7;
        const Out r = radios(o);
        EXPECT_EQ(lines_of(r.err), std::vector<std::string>{c.unnamed_told});
        const auto lines = lines_of(r.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.holds);
    }
}

// The table writes what the terminal's character set can show, in the columns it takes.
TEST_F(Radios, TheTableShowsWhatTheLocaleCan) {
    const char* before = std::getenv("LC_ALL");
    // Copied, because a later setenv may invalidate the text getenv points to. After that, before
    // serves only to tell whether the variable was set.
    const std::string kept = before ? before : "";
    // Sixteen characters of three bytes and two columns each, then "_v2.dat": 32 + 7 = 39 columns.
    // The expected cut keeps three characters, the tilde and the ending: 6 + 1 + 7 = 14.
    const std::string wide = "/srv/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe9\x9d\x9e\xe5\xb8\xb8\xe3\x81\xab"
                             "\xe9\x95\xb7\xe3\x81\x84\xe5\x90\x8d\xe5\x89\x8d\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1"
                             "\xe3\x82\xa4\xe3\x83\xab_v2.dat";
    // In the C locale each byte of the accented letter becomes its own question mark, giving two.
    // Under UTF-8 a stray byte gives one, and so does the two-byte control character.
    const struct {
        const char* locale;
        std::string data_file, shown;
    } cases[] = {
        {"C.UTF-8", "/srv/caf\xc3\xa9.dat", "caf\xc3\xa9.dat"},
        {"C", "/srv/caf\xc3\xa9.dat", "caf??.dat"},
        {"C.UTF-8", "/srv/caf\xe9.dat", "caf?.dat"},            // not UTF-8
        {"C.UTF-8", "/srv/a\xc2\x85z.dat", "a?z.dat"},           // a C1 control
        {"C.UTF-8", "/srv/cafe\xcc\x81.dat", "cafe\xcc\x81.dat"},  // a combining accent takes no column
        // Two columns a character; cut in the middle without splitting one.
        {"C.UTF-8", wide, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e~_v2.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ::setenv("LC_ALL", c.locale, 1);
        const fs::path log = tmp.path() / "named.csv";
        records::LogEntry e = entry(30, "U100070", c.data_file, "", "failed", "no");
        // A long identity makes the columns compete for the 80, and its " ANI " marks in the row
        // where the file column ends.
        e.identity = "ANI 12345678, unit 1: 101, 3: 102";
        std::ofstream(log, std::ios::trunc) << records::log_header << "\n"
                                            << records::log_line(e) << "\n"
                                            << records::log_line(entry(31, "U100071", "/srv/plain.dat", "", "failed", "no"))
                                            << "\n";
        cli::RadiosOptions o;
        o.logs = {log.string()};
        const Out r = radios(o);
        const auto lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 4u) << r.out;
        // The header is plain ASCII, so a byte offset in it is also a screen column. The same
        // holds for the second radio's row, whose file name can be compared directly.
        const std::size_t file_at = lines[0].find("FILE");
        ASSERT_NE(lines[1].find(c.shown), std::string::npos) << lines[1];
        // The columns after it stand where the header's do: the file is as wide on screen
        // as it was counted.
        const std::size_t identity_at = lines[0].find("IDENTITY");
        // Ends just before the A of ANI. Were the mark missing, npos + 1 would wrap to 0, and the
        // empty prefix would fail the column check.
        const std::string before_identity = lines[1].substr(0, lines[1].find(" ANI ") + 1);
        // Counted by the lead bytes of the characters these cases hold: a combining accent
        // (0xCC) takes no column, the CJK ones (0xE3..0xE9) two; every character is whole.
        std::size_t columns = 0;
        for (std::size_t i = 0; i < before_identity.size();) {
            const unsigned char lead = static_cast<unsigned char>(before_identity[i]);
            // The length comes from the lead byte: below 0x80 one byte, below 0xE0 two, otherwise
            // three. A case with a four-byte character would need another step here.
            const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
            // A byte of the form 10xxxxxx continues a character, so finding one where a character
            // should start means the cut fell inside one.
            ASSERT_NE(lead & 0xC0, 0x80) << "a character split at " << i << ": " << lines[1];
            for (std::size_t k = 1; k < n; ++k)
                ASSERT_EQ(static_cast<unsigned char>(before_identity[i + k]) & 0xC0, 0x80) << lines[1];
            columns += lead == 0xCC ? 0 : lead >= 0xE3 && lead <= 0xE9 ? 2 : 1;
            i += n;
        }
        EXPECT_EQ(columns, identity_at) << lines[1];
        EXPECT_EQ(lines[2].find("plain.dat"), file_at) << lines[2];
    }
    // The environment is shared by the whole process, so it is put back for later tests. A
    // variable that was not set is removed, since an empty one is not the same as none.
    if (before) ::setenv("LC_ALL", kept.c_str(), 1);
    else ::unsetenv("LC_ALL");
}
