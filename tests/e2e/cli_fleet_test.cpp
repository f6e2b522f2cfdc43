// The command line on several emulated radios at once: each radio programmed, verified,
// backed up and logged on its own; each its own identity from a plan or counted up; a bad
// plan touching no radio; one silent radio failing alone; SIGINT stopping them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/cli_process.hpp"
#include "e2e/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::CliRun;
using e2e::RadioProcess;
using e2e::run_cli;

const std::string samples = KT_SAMPLES_DIR;
const std::string fleet7 = samples + "/FLEET7.dat";  // Motorola systems 1, 3, 4 and 10

using e2e::lines_of;
using e2e::read_file;

// A short local name for the CSV splitter, used by log_rows.
std::vector<std::string> fields(const std::string& line) { return e2e::csv_fields(line); }

// The log's lines after the header, as fields.
std::vector<std::vector<std::string>> log_rows(const fs::path& records) {
    std::vector<std::vector<std::string>> out;
    const auto lines = lines_of(read_file(records / "programming-log.csv"));
    // Starting at 1 skips the header. A log with no lines or just a header gives no rows, which
    // lets a test poll for the first row.
    for (std::size_t i = 1; i < lines.size(); ++i) out.push_back(fields(lines[i]));
    return out;
}

// Radios 1..n, each in a directory of its own with a serial of its own (U00000k).
class CliFleet : public ::testing::Test {
protected:
    // Radios are added in order, so radio k is radios[k - 1]. The extra map is keyed by radio
    // number, and its options follow the common ones. The radios made here are unpaced; tests that
    // need a slow transfer build theirs by hand. The directory has to exist first, because the
    // request log goes into it.
    void start(int n, const std::map<int, std::vector<std::string>>& extra = {}) {
        for (int k = 1; k <= n; ++k) {
            const fs::path d = dir.path() / ("r" + std::to_string(k));
            fs::create_directories(d);
            std::vector<std::string> options{"--unpaced", "--serial", serial_digits(k), "--log", (d / "requests.log").string()};
            if (auto e = extra.find(k); e != extra.end()) options.insert(options.end(), e->second.begin(), e->second.end());
            radios.push_back(std::make_unique<RadioProcess>(d, options));
        }
    }
    // Gives the six digits a serial needs for k from 1 to 9: 3 becomes 000003. A two-digit k would
    // give seven.
    static std::string serial_digits(int k) { return "00000" + std::to_string(k); }
    static std::string serial(int k) { return "U" + serial_digits(k); }
    // Radio numbers start at 1 and the vector at 0; at() throws for a number that was not started.
    std::string port(int k) const { return radios.at(k - 1)->port(); }
    fs::path radio_dir(int k) const { return dir.path() / ("r" + std::to_string(k)); }
    std::string memory(int k) const { return read_file(radio_dir(k) / "radio.img"); }
    // Tests also read this log while the radio runs, to see how far a transfer has got. An empty
    // log means that no request reached the radio.
    std::string requests(int k) const { return read_file(radio_dir(k) / "requests.log"); }
    // After stop_all: radio k's memory is the sample's image of programming FLEET7 but for
    // its own serial number.
    void expect_holds_the_file(int k) const {
        const std::string expected = read_file(samples + "/FLEET7.img");
        std::string held = memory(k);
        // The size check guards the offsets used below. A failed ASSERT leaves this helper, not
        // the calling test.
        ASSERT_EQ(held.size(), expected.size());
        // The serial sits in three bytes from 0x31: radio 3, serial 000003, holds 00 00 03. The
        // zero bytes are built by count, since a "\0\0" literal would convert to an empty string.
        EXPECT_EQ(held.substr(0x31, 3), std::string(2, '\0') + static_cast<char>(k)) << "radio " << k;
        // Putting the sample's serial into the copy lets the rest of the memory be compared in one
        // step, with no other byte excused.
        held.replace(0x31, 3, expected.substr(0x31, 3));
        EXPECT_EQ(held, expected) << "radio " << k;
    }
    void stop_all() {
        for (auto& r : radios) r->stop();
    }

    // program FILE with a --port for every radio started, then args.
    CliRun program(const std::string& file, std::vector<std::string> args) const {
        // Ports go in by radio number, so the k-th --port is radio k; tests of counted values and
        // of JSON output rely on that order. The caller's args come after them, so a further
        // --port in args follows those of the started radios.
        std::vector<std::string> all{"program", file};
        for (std::size_t k = 1; k <= radios.size(); ++k) {
            all.push_back("--port");
            all.push_back(port(static_cast<int>(k)));
        }
        all.insert(all.end(), args.begin(), args.end());
        all.push_back("--records");
        all.push_back(records().string());
        return run_cli(all, dir.path());
    }
    fs::path records() const { return dir.path() / "records"; }
    // The log's rows in the order of the radios' ports: each radio's line is written when
    // that radio is done, in the order they end.
    std::vector<std::vector<std::string>> rows_in_port_order() const {
        auto rows = log_rows(records());
        // Gives a row the number of the radio whose port it names. A port that belongs to no
        // started radio gets a number past the last, so its row sorts to the end: with two radios,
        // /nonexistent/tty would get 3.
        auto place = [&](const std::vector<std::string>& row) {
            for (std::size_t k = 1; k <= radios.size(); ++k)
                if (row.at(1) == port(static_cast<int>(k))) return k;
            return radios.size() + 1;
        };
        // The sort is stable, so rows for the same port keep the order in which they were logged.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return place(a) < place(b); });
        return rows;
    }

    // What radio k holds, read back into a data file of its own.
    fs::path read_back(int k) const {
        const std::string out = (dir.path() / ("back" + std::to_string(k) + ".dat")).string();
        const CliRun r = run_cli({"read", "--port", port(k), "-o", out, "--records", records().string()}, dir.path());
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The radio must still be running, as it is asked for its memory here.
        EXPECT_EQ(r.status, 0) << r.err;
        return out;
    }
    // The diff lines of the file against what radio k holds.
    std::vector<std::string> held_differences(int k) const {
        // The file comes first, so a line reads "file's value -> radio's value". A value that the
        // radio shares with the file has no line.
        const auto lines = lines_of(run_cli({"diff", fleet7, read_back(k).string()}, dir.path()).out);
        return lines;
    }

    // Members are destroyed in reverse order, so the radios go before the directory they work in.
    // Keep this declaration above the vector.
    e2e::TempDir dir;
    std::vector<std::unique_ptr<RadioProcess>> radios;
};

// Whether the diff of FLEET7 (ANI "90 3", other unit numbers) against what a radio holds
// says the radio holds this ANI code and this unit number in each of these systems.
bool holds(const std::vector<std::string>& differences, const std::vector<int>& systems, const std::string& unit,
           const std::string& ani) {
    // Counts the systems that have a matching line. any_of adds at most 1 for a system, so for
    // systems {1, 3, 4, 10} the count has to reach 4.
    std::size_t seen = 0;
    for (int s : systems) {
        // The whole line has to match, with any old unit number. The unit and the ANI code go into
        // the pattern as they are, so pass plain letters and digits; a * would act as an operator.
        // A radio that still holds the file's own value has no such line, and the result is false.
        const std::regex line("System " + std::to_string(s) + " \\(MOTOROLA TRUNK\\.\\), Group: Unit Number \\S+ -> " + unit);
        seen += std::any_of(differences.begin(), differences.end(), [&](const std::string& l) { return std::regex_match(l, line); });
    }
    const std::regex ani_line("Common data: ANI code .* -> " + ani);
    return seen == systems.size() &&
           std::any_of(differences.begin(), differences.end(), [&](const std::string& l) { return std::regex_match(l, ani_line); });
}

TEST_F(CliFleet, FourRadiosProgrammedAtOnceEachHoldTheFileAndAreLoggedAndBackedUp) {
    start(4);
    const CliRun r = program(fleet7, {});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int k = 1; k <= 4; ++k)
        EXPECT_NE(r.err.find(serial(k) + " on " + port(k) + ": programmed, verified yes"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("4 programmed and verified\n"), std::string::npos) << r.err;

    // Four log lines with four serials, each naming its backup, and four backups.
    const auto rows = rows_in_port_order();
    // The checks below index the rows, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), 4u);
    // Sets drop duplicates, so a serial or a backup path logged twice would leave fewer than four
    // entries.
    std::set<std::string> serials, backups;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The fields these tests use are 0 the start time, 1 the port, 2 the serial, 5 the
        // outcome, 6 the verify result, 8 the backup's path, 9 the identity given and 10 the
        // reason for a failure, which is empty on success.
        ASSERT_EQ(rows[i].size(), 11u);
        EXPECT_EQ(rows[i][10], "");
        EXPECT_EQ(rows[i][1], port(static_cast<int>(i) + 1));
        EXPECT_EQ(rows[i][5], "programmed");
        EXPECT_EQ(rows[i][6], "yes");
        serials.insert(rows[i][2]);
        backups.insert(rows[i][8]);
        EXPECT_TRUE(fs::exists(rows[i][8])) << rows[i][8];
        // The backup's file name begins with the radio's serial and a dash, which ties the file to
        // its radio.
        EXPECT_EQ(fs::path(rows[i][8]).filename().string().rfind(rows[i][2] + "-", 0), 0u) << rows[i][8];
    }
    EXPECT_EQ(serials, (std::set<std::string>{serial(1), serial(2), serial(3), serial(4)}));
    EXPECT_EQ(backups.size(), 4u);
    // Counts the directory's entries, so a stray file beside the four backups would fail the test
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(records() / "backups"), fs::directory_iterator()), 4);

    // Read back all four at once: one <serial>.dat each.
    std::vector<std::string> args{"read", "--json", "--records", (dir.path() / "reads").string()};
    for (int k = 1; k <= 4; ++k) args.insert(args.end(), {"--port", port(k)});
    // No -o is given, so the files land in the working directory under the radios' serials.
    const CliRun read = run_cli(args, dir.path());
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(lines_of(read.out).size(), 4u) << read.out;
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(fs::exists(dir.path() / (serial(k) + ".dat"))) << k;

    // The radios had to run for the read above; their images are compared once they have stopped.
    stop_all();
    for (int k = 1; k <= 4; ++k) expect_holds_the_file(k);
}

TEST_F(CliFleet, OneSilentRadioFailsAloneAndTheRunExitsOne) {
    // Radio 3 stops answering early in its run; the other three get no extra options.
    start(4, {{3, {"--silent-after", "3"}}});
    const CliRun r = program(fleet7, {});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("3 programmed and verified, 1 failed: " + port(3) + " no answer"), std::string::npos) << r.err;
    const auto rows = rows_in_port_order();
    ASSERT_EQ(rows.size(), 4u);
    // The index k - 1 fits radio k because the rows were put in port order; the log itself is in
    // the order the radios ended.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(rows[k - 1][5], k == 3 ? "failed" : "programmed") << k;
    EXPECT_NE(rows[2][10].find("no answer"), std::string::npos) << rows[2][10];
    stop_all();
    // Radio 3 is left out, since its programming failed and its memory need not match the image.
    for (int k : {1, 2, 4}) expect_holds_the_file(k);
}

TEST_F(CliFleet, APlanGivesEachRadioItsOwnUnitNumberAndAniCode) {
    start(4);
    // Row 1 bound to radio 3's cable, row 2 to radio 4's serial; rows 3 and 4 go to
    // radios 1 and 2 as they come; row 5's cable is not there.
    std::ofstream(dir.path() / "plan.csv") << "ani_code,system1.unit_number,port,serial\n"
                                           << "1001,0A1," << port(3) << ",\n"
                                           << "1002,0A2,," << serial(4) << "\n"
                                           << "1003,0A3,,\n"
                                           << "1004,0A4,,\n"
                                           << "1005,0A5,/dev/not-here,\n";
    const CliRun r = program(fleet7, {"--plan", "plan.csv", "--no-backup", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto objects = lines_of(r.out);
    // With --json there is one object per line, and objects[k - 1] is taken as radio k's,
    // following the order of the --port options.
    ASSERT_EQ(objects.size(), 4u) << r.out;
    EXPECT_EQ(r.err, "") << "nothing but JSON, and no messages";

    std::set<std::string> units_seen;
    for (int k = 1; k <= 4; ++k) {
        // The JSON names what the radio got; the radio holds it, and verify passed on it.
        std::smatch m;
        // The raw string needs the re delimiter because the pattern itself contains )" and would
        // otherwise end there. The two groups catch the ANI code and system 1's unit number.
        ASSERT_TRUE(std::regex_search(objects[k - 1], m,
                                      std::regex(R"re("identity":\{"ani_code":"(\d+)","unit_numbers":\{"1":"(\w+)"\}\})re")))
            << objects[k - 1];
        const std::string ani = m[1], unit = m[2];
        EXPECT_NE(objects[k - 1].find("\"verified\":\"yes\""), std::string::npos) << objects[k - 1];
        // Just radios 3 and 4 are bound to a row. Radios 1 and 2 may take 0A3 and 0A4 either way
        // round, so for them the test checks only that the values belong together and that no unit
        // is given twice.
        if (k == 3) {
            EXPECT_EQ(unit, "0A1");
        }
        if (k == 4) {
            EXPECT_EQ(unit, "0A2");
        }
        // The plan pairs the last digits: unit 0A3 gives "100" + "3", so the ANI code must be
        // 1003.
        EXPECT_EQ(ani, "100" + unit.substr(2)) << "one row's values together";
        units_seen.insert(unit);
        // The plan has a column for system 1 alone, so that is the one system whose unit number is
        // expected to change.
        EXPECT_TRUE(holds(held_differences(k), {1}, unit, ani)) << "radio " << k;
    }
    EXPECT_EQ(units_seen.size(), 4u);

    const CliRun again = program(fleet7, {"--plan", "plan.csv", "--no-backup", "--no-verify"});
    // Rows count from the header as row 1, so the fifth row of values, the one for the absent
    // cable, is row 6. The second run goes without --json, because the first one shows that
    // messages are not printed with it.
    EXPECT_NE(again.err.find("\nplan.csv: no radio took row 6\n"), std::string::npos) << again.err;
}

TEST_F(CliFleet, APlanCanComeFromStandardInput) {
    start(2);
    // Calls run_cli directly because program() has no way to pass standard input. The rows name no
    // port or serial, and the first goes to the first port.
    const CliRun r = run_cli({"program", fleet7, "--port", port(1), "--port", port(2), "--plan", "-", "--no-backup",
                              "--records", records().string()},
                             dir.path(), {}, "ani_code,system1.unit_number\n2001,0B1\n2002,0B2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(port(1) + ": programmed (ANI 2001, unit 0B1), verified yes"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(port(2) + ": programmed (ANI 2002, unit 0B2), verified yes"), std::string::npos) << r.err;
}

TEST_F(CliFleet, VerifyComparesEachRadioWithItsOwnIdentity) {
    start(3);
    // Rows bound to serials, not in the radios' order: verify reads each serial first.
    std::ofstream(dir.path() / "plan.csv") << "serial,ani_code,system1.unit_number\n"
                                           << serial(3) << ",3003,0C3\n"
                                           << serial(1) << ",3001,0C1\n"
                                           << serial(2) << ",3002,0C2\n";
    ASSERT_EQ(program(fleet7, {"--plan", "plan.csv", "--no-backup", "--no-verify"}).status, 0);
    // Takes extra arguments so that the same three ports can be checked against the plan, the
    // plain file and a swapped plan.
    auto verify = [&](std::vector<std::string> args) {
        std::vector<std::string> all{"verify", fleet7, "--json"};
        for (int k = 1; k <= 3; ++k) all.insert(all.end(), {"--port", port(k)});
        all.insert(all.end(), args.begin(), args.end());
        return run_cli(all, dir.path());
    };

    const CliRun same = verify({"--plan", "plan.csv"});
    EXPECT_EQ(same.status, 0) << same.err;
    const auto objects = lines_of(same.out);
    ASSERT_EQ(objects.size(), 3u) << same.out;
    // The plan lists the serials as 3, 1, 2 while the objects come in port order, so a match by
    // position would pair the wrong values.
    for (int k = 1; k <= 3; ++k) {
        const std::string& o = objects[k - 1];
        EXPECT_NE(o.find("\"serial\":\"" + serial(k) + "\""), std::string::npos) << o;
        EXPECT_NE(o.find("\"identity\":{\"ani_code\":\"300" + std::to_string(k) + "\",\"unit_numbers\":{\"1\":\"0C" +
                         std::to_string(k) + "\"}}"),
                  std::string::npos)
            << o;
        EXPECT_NE(o.find("\"outcome\":\"verified\",\"verified\":\"yes\""), std::string::npos) << o;
    }

    // Against the file's own values, or a plan's other values, each radio differs.
    EXPECT_EQ(verify({}).status, 4);
    // Radios 1 and 2 have their values exchanged and radio 3 keeps its own. The run ends with 4
    // because of the first two, while radio 3 still reports a match.
    std::ofstream(dir.path() / "swapped.csv") << "serial,ani_code,system1.unit_number\n"
                                              << serial(1) << ",3002,0C2\n"
                                              << serial(2) << ",3001,0C1\n"
                                              << serial(3) << ",3003,0C3\n";
    const CliRun swapped = verify({"--plan", "swapped.csv"});
    EXPECT_EQ(swapped.status, 4) << swapped.err;
    const auto swapped_objects = lines_of(swapped.out);
    ASSERT_EQ(swapped_objects.size(), 3u);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NE(swapped_objects[k - 1].find(k == 3 ? "\"verified\":\"yes\"" : "\"verified\":\"differs\""),
                  std::string::npos)
            << swapped_objects[k - 1];
}

TEST_F(CliFleet, VerifyCountsUpAsProgramDid) {
    start(2);
    // Programs without verifying, so that the separate verify runs below are what compares the
    // radios.
    ASSERT_EQ(program(fleet7, {"--unit-start", "1e", "--ani-start", "5009", "--no-backup", "--no-verify"}).status, 0);
    const std::vector<std::string> ports{"--port", port(1), "--port", port(2)};
    auto verify = [&](const std::string& unit_start) {
        std::vector<std::string> args{"verify", fleet7, "--unit-start", unit_start, "--ani-start", "5009"};
        args.insert(args.end(), ports.begin(), ports.end());
        return run_cli(args, dir.path());
    };
    const CliRun same = verify("1e");
    EXPECT_EQ(same.status, 0) << same.err;
    // Unit numbers count in hexadecimal and ANI codes in decimal: radio 2 gets 1e + 1 = 01F and
    // 5009 + 1 = 5010.
    EXPECT_NE(same.err.find(port(2) + ": verified (ANI 5010, unit 01F)"), std::string::npos) << same.err;
    // Starting one higher expects 01F and 020 where the radios hold 01E and 01F, so both differ.
    EXPECT_EQ(verify("1f").status, 4);
}

TEST_F(CliFleet, CountingUpGivesRadioKTheKthValues) {
    start(2);
    const CliRun r = program(fleet7, {"--unit-start", "1e", "--ani-start", "5009", "--no-backup"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(port(1) + ": programmed (ANI 5009, unit 01E), verified yes"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(port(2) + ": programmed (ANI 5010, unit 01F), verified yes"), std::string::npos) << r.err;
    // The log says what each radio got.
    const auto rows = rows_in_port_order();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][9], "ANI 5009, unit 01E");
    EXPECT_EQ(rows[1][9], "ANI 5010, unit 01F");
    // Counting up sets the unit number in all four Motorola systems of the file, unlike a plan,
    // which sets those it has a column for.
    EXPECT_TRUE(holds(held_differences(2), {1, 3, 4, 10}, "01F", "5010"));
}

// Refused before any radio is touched: no request reached a radio, nothing logged as
// programmed, one line on stderr.
struct Untouched {
    // Also becomes the name of the test instance, so it has to be unique and made of letters,
    // digits and underscores.
    const char* what;
    // When this is empty no file is written, even if args name plan.csv.
    std::string plan;  // written to plan.csv when not empty
    std::vector<std::string> args;
    int status;
    std::string error;  // the whole of stderr's first line
    // Left empty, it turns the check for a later line off.
    std::string then;   // a later line of stderr, when there is one to expect
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const Untouched& c, std::ostream* os) { *os << c.what; }

// Joins the fleet fixture to the table's parameter, so the refusal test can use start, program and
// the readers as the other tests do.
class CliFleetRefused : public CliFleet, public ::testing::WithParamInterface<Untouched> {};

TEST_P(CliFleetRefused, TouchesNoRadio) {
    const Untouched& c = GetParam();
    start(3);
    if (!c.plan.empty()) std::ofstream(dir.path() / "plan.csv") << c.plan;
    std::vector<std::string> args = c.args;
    // The bad port follows three that are there, so the test shows that those radios stay
    // untouched too.
    if (std::string(c.what) == "a_port_that_cannot_be_opened") args.insert(args.end(), {"--port", "/nonexistent/tty"});
    const CliRun r = program(fleet7, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Guards the [0] below, which would read past the end if nothing was printed.
    ASSERT_FALSE(lines_of(r.err).empty());
    EXPECT_EQ(lines_of(r.err)[0], c.error);
    if (!c.then.empty()) {
        // The line breaks on both sides make this match a whole line that is not the first.
        EXPECT_NE(r.err.find("\n" + c.then + "\n"), std::string::npos) << r.err;
    }
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(requests(k), "") << "radio " << k;
    // Rows for refused or failed radios may be there; what is ruled out is one that says
    // programmed.
    for (const auto& row : log_rows(records())) EXPECT_NE(row.at(5), "programmed");
}

// Row numbers in the messages count the header as row 1, so 10X3 is in row 4. Counting from 07E
// gives 07E, 07F and 080: radio 3 is the first whose second digit passes 7, which system 4 doesn't
// allow. The name r1 works as a directory because start makes it for radio 1. In plan_and_counting
// no plan.csv exists, so the clash of options has to be reported before the plan is read. Bad
// input ends with 2, a port that can't be opened with 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CliFleetRefused,
    ::testing::Values(
        Untouched{"a_bad_cell", "ani_code,system1.unit_number\n1001,0A1\n1002,0A2\n10X3,0A3\n", {"--plan", "plan.csv"}, 2,
                  "kt730r: plan.csv: row 4, column ani_code: Invalid ANI Code / ANI code should only contain 0-9, *, #, P", ""},
        Untouched{"a_unit_beyond_the_fleet_map", "system4.unit_number\n001\n800\n", {"--plan", "plan.csv"}, 2,
                  "kt730r: plan.csv: row 3, column system4.unit_number: In Motorola Group, with fleet type C : / "
                  "1st unit number must be 0 / 2nd unit number must be 0-7 / 3rd unit number must be 0-F", ""},
        Untouched{"counting_beyond_the_fleet_map", "", {"--unit-start", "07E"}, 2,
                  "kt730r: radio 3, system 4: unit number 080: In Motorola Group, with fleet type C : / "
                  "1st unit number must be 0 / 2nd unit number must be 0-7 / 3rd unit number must be 0-F", ""},
        Untouched{"a_blank_inside_an_ani_code", "ani_code\n5001\n12 34\n", {"--plan", "plan.csv"}, 2,
                  "kt730r: plan.csv: row 3, column ani_code: a blank inside the ANI code: the radio would end the code "
                  "at the blank (12 34 would read back as 12)", ""},
        Untouched{"a_blank_inside_the_first_ani_code", "", {"--ani-start", "50 01"}, 2,
                  "kt730r: --ani-start: a blank inside the ANI code: the radio would end the code at the blank (50 01 "
                  "would read back as 50)", ""},
        Untouched{"a_bad_serial_cell", "ani_code,serial\n5001,000002\n5002,X12\n", {"--plan", "plan.csv"}, 2,
                  "kt730r: plan.csv: row 3, column serial: a serial number is six hexadecimal digits, with or without "
                  "the U in front (U123456): X12", ""},
        Untouched{"a_plan_that_is_not_there", "", {"--plan", "missing.csv"}, 2,
                  "kt730r: missing.csv: cannot read the plan: no such file", ""},
        Untouched{"a_plan_that_is_a_directory", "", {"--plan", "r1"}, 2, "kt730r: r1: cannot read the plan: is a directory", ""},
        Untouched{"two_readers_of_standard_input", "", {"--plan", "-", "--password-file", "-"}, 2,
                  "kt730r: only one of the data file, --plan, --password-file and --protect-file can be '-' "
                  "(try 'kt730r program --help')", ""},
        Untouched{"plan_and_counting", "", {"--plan", "plan.csv", "--unit-start", "1"}, 2,
                  "kt730r: --plan excludes --unit-start (try 'kt730r program --help')", ""},
        Untouched{"a_port_that_cannot_be_opened", "", {}, 1, "kt730r: /nonexistent/tty: No such device.",
                  "kt730r: no radio was touched: a port cannot be opened (--keep-going goes on without it)"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CliFleet, MoreRadiosThanRowsLeavesTheRestUnprogrammed) {
    start(3);
    // Two rows that any radio may take, for three radios: the last port is the one left without.
    std::ofstream(dir.path() / "plan.csv") << "ani_code\n1001\n1002\n";
    const CliRun r = program(fleet7, {"--plan", "plan.csv", "--no-backup", "--no-verify"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("kt730r: " + port(3) + ": no row of plan.csv is left for this radio; it is not programmed"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("2 programmed, 1 refused: " + port(3) + " no plan row left"), std::string::npos) << r.err;
    // Radio 3 got no request at all, not even one for its serial.
    EXPECT_EQ(requests(3), "");
    const auto rows = rows_in_port_order();
    ASSERT_EQ(rows.size(), 3u);
    // A radio that is refused still gets its row in the log.
    EXPECT_EQ(rows[2][5], "refused");
}

// A row that names a cable and a radio is for that radio on that cable only: another radio
// on the cable is refused with the reason, and is not written.
TEST_F(CliFleet, ARowForAnotherRadioOnTheCableRefusesTheRadioThere) {
    start(2);
    // Row 2 names both radio 1's port and a serial that radio 1 doesn't have; row 3 is open to any
    // radio. Radio 1 must not fall back on row 3, which goes to radio 2.
    std::ofstream(dir.path() / "plan.csv") << "port,serial,ani_code\n" << port(1) << ",U999999,1111\n,,2222\n";
    const CliRun r = program(fleet7, {"--plan", "plan.csv", "--no-backup", "--no-verify"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("plan row 2 is for U999999 on " + port(1) + ", this radio is " + serial(1)), std::string::npos)
        << r.err;
    // The count names the row the radio was refused for, the row no radio took.
    EXPECT_NE(r.err.find("1 refused: " + port(1) + " plan row 2 is for U999999 on " + port(1) + "\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("plan.csv: no radio took row 2"), std::string::npos) << r.err;
    // The added line break lets the search for a line starting with 13 see the log's first line as
    // well. The log itself need not be empty, since the radio is asked for its serial before it
    // can be refused.
    const std::string asked = "\n" + requests(1);
    EXPECT_EQ(asked.find("\n13 "), std::string::npos) << asked;  // no block written
    const auto rows = rows_in_port_order();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][5], "refused");
    EXPECT_EQ(rows[1][5], "programmed");
}

TEST_F(CliFleet, APortTwiceUnderAnotherNameIsAUsageError) {
    start(1);
    // The link has a different path but leads to the same terminal, so comparing the names alone
    // would miss the repeat.
    fs::create_symlink(port(1), dir.path() / "alias");
    const CliRun r =
        run_cli({"verify", fleet7, "--port", port(1), "--port", (dir.path() / "alias").string()}, dir.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("are the same device"), std::string::npos) << r.err;
    EXPECT_EQ(requests(1), "");
}

TEST_F(CliFleet, WithKeepGoingThePortsThatOpenedAreProgrammed) {
    start(2);
    // The extra --port comes through args, after the two radios' own. The run still ends with 1,
    // although both radios are programmed.
    const CliRun r = program(fleet7, {"--port", "/nonexistent/tty", "--keep-going", "--no-backup", "--no-verify"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("2 programmed, 1 failed: /nonexistent/tty No such device"), std::string::npos) << r.err;
    // The port that couldn't be opened has a row as well: 2 + 1 = 3.
    EXPECT_EQ(log_rows(records()).size(), 3u);
}

TEST_F(CliFleet, SigintStopsEveryRadioAndLogsEachAsInterrupted) {
    // Paced radios, so that both are still being written when the signal comes.
    for (int k = 1; k <= 2; ++k) {
        const fs::path d = radio_dir(k);
        fs::create_directories(d);
        // Built here and not by start, which would add --unpaced.
        radios.push_back(std::make_unique<RadioProcess>(
            d, std::vector<std::string>{"--serial", serial_digits(k), "--log", (d / "requests.log").string()}));
    }
    // Started in the background, unlike run_cli, so that the test can send it a signal while it
    // works.
    e2e::CliProcess p(KT_PROGRAM_BIN,
                      {"program", samples + "/FLEET42.dat", "--port", port(1), "--port", port(2), "--no-backup",
                       "--records", records().string()},
                      dir.path());
    // The deadline keeps a stuck run from hanging the test; the loop then ends and the checks
    // below report the failure. A steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The radio's own log shows this block's write request, so the transfer is known to be under
    // way, whatever the machine's speed.
    auto writing = [&](int k) { return requests(k).find("13 0060") != std::string::npos; };
    while (!(writing(1) && writing(2)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    p.signal(SIGINT);
    const CliRun r = p.wait();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("2 interrupted"), std::string::npos) << r.err;
    const auto rows = log_rows(records());
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row[5], "interrupted");
    // The absence of this later block's write shows that the transfer was cut short and not
    // finished before the signal took effect.
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(requests(k).find("13 07F0"), std::string::npos) << k;
    // Both ports were released: each answers again.
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(run_cli({"verify", samples + "/FLEET42.dat", "--port", port(k)}, dir.path()).status, 4) << k;
}

TEST_F(CliFleet, ARadioDoneEarlyIsLoggedAtOnceNotWhenTheRunEnds) {
    // Radio 1 unpaced, radio 2 paced: radio 2 is still being written when radio 1 is done.
    for (int k = 1; k <= 2; ++k) {
        const fs::path d = radio_dir(k);
        fs::create_directories(d);
        std::vector<std::string> options{"--serial", serial_digits(k), "--log", (d / "requests.log").string()};
        // Radio 1 alone skips the pacing, so it finishes well ahead of radio 2.
        if (k == 1) options.push_back("--unpaced");
        radios.push_back(std::make_unique<RadioProcess>(d, options));
    }
    // Wall-clock time, because it is compared with the times in the log; the deadline below uses
    // the steady clock.
    const auto before = std::chrono::system_clock::now();
    e2e::CliProcess p(KT_PROGRAM_BIN,
                      {"program", samples + "/FLEET42.dat", "--port", port(1), "--port", port(2), "--records",
                       records().string()},
                      dir.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls the log while the program runs: a row that appears now was written before the run
    // ended.
    while (log_rows(records()).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The rows and radio 2's progress have to be taken before the signal, as afterwards they would
    // no longer show the state in mid-run.
    const auto early = log_rows(records());
    const bool radio2_done = requests(2).find("13 07F0") != std::string::npos;
    p.signal(SIGINT);
    // Waiting comes before the assertions, so that the program has ended and its stderr is there
    // for their messages.
    const CliRun r = p.wait();
    ASSERT_EQ(early.size(), 1u) << r.err;
    EXPECT_EQ(early[0][1], port(1));
    EXPECT_EQ(early[0][5], "programmed");
    EXPECT_FALSE(radio2_done) << "radio 2 was still being programmed";

    const auto rows = log_rows(records());
    ASSERT_EQ(rows.size(), 2u) << r.err;
    // The first row must be unchanged after the run: ending radio 2 adds a line and doesn't
    // rewrite the earlier one. The rows are taken in file order here, since that order is what is
    // tested.
    EXPECT_EQ(rows[0], early[0]);
    EXPECT_EQ(rows[1][1], port(2));
    EXPECT_EQ(rows[1][5], "interrupted");
    // Each line gives the time its radio began: not before the run began, and radio 2's
    // not after radio 1's line was written.
    const auto begun = [](const std::string& iso) {
        // Cleared first, because strptime sets just the fields it parses. The Z marks UTC, so
        // timegm converts the result and not mktime, which would apply the local time zone.
        std::tm tm{};
        ::strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
        return std::chrono::system_clock::from_time_t(::timegm(&tm));
    };
    // The log has whole seconds, so the start is rounded down to match: a run begun at 10.7 s may
    // log 10, which must not count as earlier.
    const auto run_began = std::chrono::floor<std::chrono::seconds>(before);
    for (const auto& row : rows) EXPECT_GE(begun(row[0]), run_began) << row[0];
    // Both radios begin together, and the one second allows for starts on either side of a
    // second's edge. A time taken when radio 2 ended would come out later.
    EXPECT_LE(begun(rows[1][0]), begun(rows[0][0]) + std::chrono::seconds(1)) << rows[1][0];
}

TEST_F(CliFleet, ProgressIsOneLinePerRadioRedrawnInPlace) {
    // Answers a little late, so that the transfers last long enough to be redrawn.
    start(2, {{1, {"--late", "5"}}, {2, {"--late", "5"}}});
    // Runs the program on a terminal, where it redraws its progress in place.
    e2e::PtyProcess p(KT_PROGRAM_BIN,
                      {"program", fleet7, "--port", port(1), "--port", port(2), "--no-backup", "--records",
                       records().string()},
                      dir.path());
    std::string seen;
    // Output is gathered piece by piece into one string, so text split between two pieces is still
    // found.
    p.on_output([&](std::string_view s) { seen += s; });
    ASSERT_EQ(p.wait_exit(60000), 0) << seen;
    // The block of two lines: the cursor goes back up two lines to redraw it.
    EXPECT_NE(seen.find("\033[2A\r"), std::string::npos) << seen;
    // Any block count will do, since how far a radio has got at a redraw depends on timing.
    EXPECT_TRUE(std::regex_search(seen, std::regex(port(2) + R"(: (programming|verifying) \d+/\d+ blocks)"))) << seen;
    EXPECT_NE(seen.find("2 programmed and verified"), std::string::npos) << seen;
}

}  // namespace
