// The command line against the emulated radio: program, verify and read back; a radio that
// differs; every bad input with its message, its exit status and nothing left behind; the
// backups and the log lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/cli_process.hpp"
#include "e2e/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::CliRun;
using e2e::RadioProcess;
using e2e::run_cli;

// The build passes the directory in as a macro. It is held as a std::string so that the tests can
// append a name to it, as in samples + "/FLEET7.dat".
const std::string samples = KT_SAMPLES_DIR;

using e2e::lines_of;
using e2e::read_file;

std::vector<std::string> log_lines(const fs::path& records) { return lines_of(read_file(records / "programming-log.csv")); }

// Tests pick the columns by position, in the order of the header checked below: 1 port, 2 serial,
// 4 digest of the frames, 5 outcome, 6 verified, 8 backup path, 10 reason. A column put in
// anywhere but at the end shifts these indexes.
std::vector<std::string> fields(const std::string& line) { return e2e::csv_fields(line); }

// The names are sorted because a directory is listed in no particular order and callers compare
// whole lists. The error_code form of the iterator makes a directory that does not exist an empty
// list instead of an exception.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Gets the digest from the sha256sum tool, so that the program's own hashing is checked against
// something independent of it. The temporary stream is closed at the end of its statement, before
// the tool opens the file. The scratch file stays in place afterwards.
std::string sha256_of(const std::string& bytes, const fs::path& scratch) {
    std::ofstream(scratch, std::ios::binary) << bytes;
    FILE* p = ::popen(("sha256sum " + scratch.string()).c_str(), "r");
    // 64 hex digits and a terminator; the zero fill keeps the text terminated after a full read.
    char buf[65] = {};
    if (p) {
        // The tool prints the digest first and the file name after it, so only 64 characters are
        // taken. A short read, as when the tool cannot be run, gives an empty string, which
        // matches no real digest.
        if (std::fread(buf, 1, 64, p) != 64) buf[0] = 0;
        ::pclose(p);
    }
    return buf;
}

// The frames of a sample as the wire carries them: SOH 13 address digits CR.
std::string wire_frames(const std::string& sample) {
    // A sample line has four address digits, one separator and 32 data digits, 37 characters at
    // least. Each becomes 40 bytes on the wire: SOH, "13", the address, the data and CR, with the
    // separator dropped.
    std::string out;
    for (const std::string& line : lines_of(read_file(samples + "/" + sample))) {
        // Shorter lines cannot hold a whole frame and are passed over; substr(5, 32) would
        // otherwise cut a frame short without a word.
        if (line.size() < 37) continue;
        // The literal is split after \x01 because a hex escape takes in every hex digit that
        // follows: "\x0113" would be one escape, not SOH and the two characters 13.
        out += "\x01"
               "13" + line.substr(0, 4) + line.substr(5, 32) + "\r";
    }
    return out;
}

// A read gives back every field of the file but two the radio keeps only a part of: the
// last two digits of a Motorola System ID, and the ANI digits before the first blank.
void expect_equal_where_the_radio_carries(const CliRun& diff) {
    // Differences are allowed here, so both 0 and 1 pass; the line checks below decide which
    // differences are acceptable. A higher status means that the diff itself went wrong.
    EXPECT_LE(diff.status, 1) << diff.err;
    // The backreference ties the two sides together: 1A2B -> 002B passes, 1A2B -> 002C does not.
    const std::regex system_id(R"(System \d+ \(MOTOROLA TRUNK\.\): System ID [0-9A-F]{2}([0-9A-F]{2}) -> 00\1)");
    // The first group stops at the first blank of the file's code, the second takes what came
    // back: "12 34 -> 12" gives 12 and 12. A code without a blank, as in "90 -> 5002", does not
    // match at all, so it falls to the other branch and fails there.
    const std::regex ani(R"(Common data: ANI code (\S*) .* -> (\S*))");
    // A line that fits neither pattern fails the test, so a newly lost field cannot slip through.
    // No lines at all, two equal files, passes.
    for (const std::string& line : lines_of(diff.out)) {
        std::smatch m;
        if (std::regex_match(line, m, ani)) {
            EXPECT_EQ(m[1], m[2]) << line;
        } else {
            EXPECT_TRUE(std::regex_match(line, system_id)) << line;
        }
    }
}

// Each test gets its own fixture and so its own directory, which serves as the program's working
// directory and usually holds the emulated radio's link and radio.img too. A RadioProcess local to
// a test is destroyed before the fixture, so the radio has stopped before its directory object
// goes away.
class CliTransfer : public ::testing::Test {
protected:
    fs::path here() const { return dir.path(); }
    fs::path records() const { return dir.path() / "records"; }
    // Takes the arguments by value and appends to the copy, so a list used for several runs stays
    // as it was. It keeps the log and the backups inside the test directory, where records() finds
    // them.
    std::vector<std::string> with_records(std::vector<std::string> args) const {
        args.push_back("--records");
        args.push_back(records().string());
        return args;
    }
    e2e::TempDir dir;
};

// Program, verify and read are three processes in turn against one running radio, so each later
// step sees what the Program left in its memory. The records are examined last, when all three
// have added to them.
TEST_F(CliTransfer, ProgramVerifyAndReadBackGiveTheFileInEveryFieldTheRadioCarries) {
    RadioProcess radio(here(), {"--unpaced"});
    const std::string file = samples + "/FLEET7.dat";

    const CliRun program = run_cli(with_records({"program", file, "--port", radio.port()}), here());
    ASSERT_EQ(program.status, 0) << program.err;
    // Without --json the result of a Program goes to stderr, and stdout stays empty.
    EXPECT_EQ(program.out, "");
    EXPECT_EQ(program.err.find('\r'), std::string::npos);  // no progress without a terminal
    EXPECT_NE(program.err.find("U123456 on " + radio.port() + ": programmed, verified yes"), std::string::npos)
        << program.err;

    const CliRun verify = run_cli(with_records({"verify", file, "--port", radio.port()}), here());
    EXPECT_EQ(verify.status, 0) << verify.err;

    // No -o is given, so the file is named after the serial number and lands in the working
    // directory. With --json the one object on stdout is the whole report and stderr stays empty.
    const CliRun read = run_cli(with_records({"read", "--port", radio.port(), "--json"}), here());
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(lines_of(read.out).size(), 1u);
    EXPECT_NE(read.out.find("\"output\":\"U123456.dat\""), std::string::npos) << read.out;
    ASSERT_TRUE(fs::exists(here() / "U123456.dat"));
    expect_equal_where_the_radio_carries(run_cli({"diff", file, "U123456.dat"}, here()));

    // What the radio holds is the sample's image of that Program.
    radio.stop();
    // The radio saves its memory as it ends, and stop() waits for that; comparing the image before
    // the stop could read an old file or none.
    EXPECT_EQ(read_file(here() / "radio.img"), read_file(samples + "/FLEET7.img"));

    // One log line for the one Program, with the digest of the frames on the wire.
    const auto log = log_lines(records());
    // The header and the Program: neither the verify nor the read adds a row.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "time,port,serial,data_file,frames_sha256,outcome,verified,seconds,backup,identity,reason");
    const auto f = fields(log[1]);
    // An ASSERT, because the checks below index up to column 10.
    ASSERT_EQ(f.size(), 11u) << log[1];
    EXPECT_EQ(f[9], "") << "the file's data, no identity of its own";
    EXPECT_EQ(f[10], "") << "programmed and verified: no reason";
    EXPECT_TRUE(std::regex_match(f[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << f[0];
    EXPECT_EQ(f[1], radio.port());
    EXPECT_EQ(f[2], "U123456");
    EXPECT_EQ(f[3], file);
    // The expected digest is built from the sample's frames, not from anything the program wrote,
    // so it covers both the frame contents and their order.
    EXPECT_EQ(f[4], sha256_of(wire_frames("FLEET7.frames"), here() / "frames.bin"));
    EXPECT_EQ(f[5], "programmed");
    EXPECT_EQ(f[6], "yes");

    // Two reads, two backups, each a normal data file: the one before the Program holds
    // the empty radio, the read's the file's data.
    const auto backups = names_in(records() / "backups");
    // One from the Program and one from the read; the verify also reads the radio but leaves no
    // backup.
    ASSERT_EQ(backups.size(), 2u);
    // The stamp counts whole seconds, so two backups of one radio can fall on the same one; the
    // optional -1, -2 and so on is accepted for that.
    const std::regex backup_name(R"(U123456-\d{8}T\d{6}Z(-\d+)?\.dat)");
    for (const auto& b : backups) EXPECT_TRUE(std::regex_match(b, backup_name)) << b;
    // The log row names the backup taken before the Program. Sorted names are not relied on to
    // tell the two apart; the other one is whichever name differs from this.
    const fs::path before = f[8];
    ASSERT_EQ(before.parent_path(), records() / "backups");
    const fs::path after = records() / "backups" / (backups[0] == before.filename() ? backups[1] : backups[0]);
    // STARTUP.dat stands for a radio with nothing programmed. Status 0 asks for no difference at
    // all, stricter than the comparison used for FLEET7.
    const CliRun empty = run_cli({"diff", samples + "/STARTUP.dat", before.string()}, here());
    EXPECT_EQ(empty.status, 0) << empty.out;
    expect_equal_where_the_radio_carries(run_cli({"diff", file, after.string()}, here()));
}

TEST_F(CliTransfer, VerifyOfARadioWithOneByteChangedNamesTheFieldAndExitsFour) {
    const std::string file = samples + "/FLEET42.dat";
    // The sample's image with the alert tone bit of common block A turned over.
    std::string image = read_file(samples + "/FLEET42.img");
    // Address 0x0097 is byte 7 of the 16-byte block 0090, the block expected in the output below.
    // XOR flips the one bit whichever way the sample has it, and so the pattern for Alert Tone
    // accepts both directions.
    image[0x0097] = static_cast<char>(image[0x0097] ^ 0x10);
    // Written before the radio is started, since that process is handed this file as its memory.
    std::ofstream(here() / "radio.img", std::ios::binary) << image;
    RadioProcess radio(here(), {"--unpaced"});

    // Both forms run against the same radio. A verify that wrote to it would make the second run
    // find no difference and fail.
    for (const bool json : {false, true}) {
        std::vector<std::string> args{"verify", file, "--port", radio.port()};
        if (json) args.push_back("--json");
        const CliRun r = run_cli(args, here());
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find("holds other data than " + file), std::string::npos) << r.err;
        const std::regex field(R"(Common data: Alert Tone (ENABLE -> DISABLE|DISABLE -> ENABLE))");
        EXPECT_TRUE(std::regex_search(r.out, field)) << r.out;
        // 32 hex digits a side are the block's 16 bytes, the file's on the left and the radio's on
        // the right.
        EXPECT_TRUE(std::regex_search(r.out, std::regex("Block 0090: [0-9A-F]{32} -> [0-9A-F]{32}"))) << r.out;
        if (json) {
            // With --json the same difference texts are inside the single object, so the searches
            // above hold for both forms; only the number of lines differs.
            EXPECT_EQ(lines_of(r.out).size(), 1u);
            EXPECT_NE(r.out.find("\"outcome\":\"differs\""), std::string::npos) << r.out;
        } else {
            // One line for the field and one for its block: a single flipped bit must not be
            // reported as anything more.
            EXPECT_EQ(lines_of(r.out).size(), 2u) << r.out;
        }
    }
}

// Every named difference is between what the radio holds and what the file would put
// there, both as the radio keeps them: a blank radio holds no ANI code, and a code with a
// blank is compared by its digits before the blank.
TEST_F(CliTransfer, VerifyAgainstABlankRadioNamesWhatTheRadioHolds) {
    // The left side is what the file would put in the radio, the right side what the radio holds.
    // Each run starts its own demo radio, so both files meet a blank one.
    const struct {
        const char* file;
        const char* line;
    } cases[] = {{"FLEET7.dat", "Common data: ANI code 90 -> (blank)"},
                 {"FLEET42.dat", "Common data: ANI code 1*#81960013 -> (blank)"}};
    for (const auto& c : cases) {
        const CliRun r = run_cli(with_records({"verify", samples + "/" + c.file, "--port", "demo"}), here());
        EXPECT_EQ(r.status, 4) << r.err;
        const auto lines = lines_of(r.out);
        // The search demands that the expected line is there; the loop after it demands that no
        // other ANI line is, such as one giving the file's code with its blank and the digits
        // behind it.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << r.out;
        for (const std::string& line : lines) {
            if (line.starts_with("Common data: ANI code")) {
                EXPECT_EQ(line, c.line);
            }
        }
    }
}

// The plan gives the radio code 5002 in place of the file's 90. Verify with the same plan
// therefore finds them equal, and without it reports 90 -> 5002 with status 4. The plan is named
// relative to the working directory of the child.
TEST_F(CliTransfer, AFleetProgrammedWithAPlanVerifiesEqualWithItAndNamesItsCodeWithout) {
    RadioProcess radio(here(), {"--unpaced"});
    std::ofstream(here() / "plan.csv") << "ani_code\n5002\n";
    const std::string file = samples + "/FLEET7.dat";
    ASSERT_EQ(run_cli(with_records({"program", file, "--port", radio.port(), "--plan", "plan.csv"}), here()).status, 0);
    const CliRun with = run_cli(with_records({"verify", file, "--port", radio.port(), "--plan", "plan.csv"}), here());
    EXPECT_EQ(with.status, 0) << with.err << with.out;
    const CliRun without = run_cli(with_records({"verify", file, "--port", radio.port()}), here());
    EXPECT_EQ(without.status, 4) << without.err;
    // at(0) throws when nothing was printed, which gtest reports as a failure; operator[] would
    // read past the end.
    EXPECT_EQ(lines_of(without.out).at(0), "Common data: ANI code 90 -> 5002") << without.out;
}

// Each bad input: one line on stderr naming the file or device and the reason, the
// documented status, no file left behind, and for program a log line that says so.
struct BadInput {
    // Also the name of the test case, so only letters, digits and underscores may be used, and no
    // name twice.
    const char* what;
    std::vector<std::string> radio;  // emulated radio options; empty: none started
    // A function rather than a ready list, because the directory and the port exist only once the
    // fixture is built and the radio started.
    std::function<std::vector<std::string>(const fs::path& here, const std::string& port)> args;
    int status;
    // For a Program the same text is looked for in the log's reason column, so it must be a part
    // that both places share.
    std::string reason;       // a part of stderr
    std::string log_outcome;  // program only
    bool frames_sent = false;  // program: the log has a digest only when frames went out
};

// gtest finds this through the type's namespace and prints the case's name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.what; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CliBadInput : public CliTransfer, public ::testing::WithParamInterface<BadInput> {};

// Runs one row of the table: prepare the files, start a radio if the row has options for one, list
// the directory, run the command, then compare the messages, the listing and the log. The radio is
// started before the first listing and stopped after the second, so its link is in both and
// cancels out.
TEST_P(CliBadInput, TellsWhyExitsAsDocumentedAndLeavesNothingBehind) {
    const BadInput& c = GetParam();
    const std::string whole = read_file(samples + "/FLEET7.dat");
    // The cut is at the end, so the file still begins like a data file and is called damaged,
    // unlike other.dat, whose first bytes already rule it out. Both are written for every row and
    // so belong to the listing taken before the run.
    std::ofstream(here() / "truncated.dat", std::ios::binary) << whole.substr(0, whole.size() - 300);
    std::ofstream(here() / "other.dat", std::ios::binary) << "NOT A DATA FILE\r\n";
    std::unique_ptr<RadioProcess> radio;
    if (!c.radio.empty()) radio = std::make_unique<RadioProcess>(here(), c.radio);
    // Rows without a radio get a path that nothing creates, so a command that reaches the port
    // fails to open it.
    const std::string port = radio ? radio->port() : (here() / "no-such-port").string();
    // What the command may leave: the records and the radio's own memory.
    auto work_files = [&] {
        auto names = names_in(here());
        std::erase_if(names, [](const std::string& n) { return n == "records" || n == "radio.img"; });
        return names;
    };
    const auto before = work_files();

    const CliRun r = run_cli(with_records(c.args(here(), port)), here());
    EXPECT_EQ(r.status, c.status) << r.err;
    // A bad input puts nothing on stdout, the failed reads included; the reason is on stderr only.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.starts_with("kt730r: ")) << r.err;
    // Only a radio that got a write is told to be partly programmed.
    EXPECT_EQ(r.err.find("partly programmed") != std::string::npos, c.reason.find("partly programmed") != std::string::npos)
        << r.err;
    EXPECT_EQ(work_files(), before);  // no output file, no temporary file

    if (!c.log_outcome.empty()) {
        const auto log = log_lines(records());
        // The header and this one attempt. A refused or failed Program is logged like a completed
        // one.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(fields(log[1])[5], c.log_outcome) << log[1];
        // The log says why, as stderr does.
        EXPECT_NE(fields(log[1]).at(10).find(c.reason), std::string::npos) << log[1];
        // The digest column is empty exactly when frames_sent is false, so a refusal before the
        // first block cannot be mistaken for a transfer that began.
        EXPECT_EQ(fields(log[1])[4].empty(), !c.frames_sent) << log[1];
    }
    if (radio) radio->stop();
}

// The read shared by the rows that differ only in their radio. As out.dat is not there before the
// run, the listing shows if a failed read leaves it or a temporary file.
std::vector<std::string> read_into_out(const fs::path&, const std::string& port) {
    return {"read", "--port", port, "-o", "out.dat"};
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadInput,
    ::testing::Values(
        BadInput{"missing_file", {},
                 [](const fs::path& h, const std::string& p) {
                     // Neither the file nor the port exists here. Status 2 and the file's name in
                     // the message show that the file is checked first; a port that cannot be
                     // opened gives 1, as no_such_port shows.
                     return std::vector<std::string>{"program", (h / "missing.dat").string(), "--port", p};
                 },
                 2, "missing.dat: no such file", "refused"},
        BadInput{"truncated_file", {},
                 [](const fs::path& h, const std::string& p) {
                     return std::vector<std::string>{"program", (h / "truncated.dat").string(), "--port", p};
                 },
                 2, "truncated.dat: damaged data file", "refused"},
        BadInput{"not_a_data_file", {},
                 [](const fs::path& h, const std::string& p) {
                     // The log outcome is empty because a verify writes no log row, so the log
                     // checks are skipped.
                     return std::vector<std::string>{"verify", (h / "other.dat").string(), "--port", p};
                 },
                 2, "other.dat: not a data file", ""},
        BadInput{"no_such_port", {},
                 [](const fs::path&, const std::string& p) {
                     // The file is good this time, so the run gets as far as opening the port:
                     // status 1, and "failed" instead of "refused" in the log.
                     return std::vector<std::string>{"program", samples + "/FLEET7.dat", "--port", p};
                 },
                 1, "no-such-port: No such device", "failed"},
        BadInput{"not_a_serial_port", {},
                 [](const fs::path&, const std::string&) {
                     // /dev/null can be opened, so this reaches the check for a serial port that a
                     // path without a device never gets to.
                     return std::vector<std::string>{"read", "--port", "/dev/null", "-o", "out.dat"};
                 },
                 1, "/dev/null: This is not a serial port", ""},
        BadInput{"silent_radio", {"--unpaced", "--silent-after", "3"}, read_into_out, 1, "no answer", ""},
        BadInput{"unplugged_while_programming", {"--unpaced", "--silent-after", "90"},
                 [](const fs::path&, const std::string& p) {
                     // --no-backup leaves out the backup's reads, so the 90 answers are all spent
                     // on the Program and its writes have begun when they run out. This is the one
                     // row where frames went out, hence the digest and the partly programmed
                     // warning.
                     return std::vector<std::string>{"program", samples + "/FLEET7.dat", "--port", p, "--no-backup"};
                 },
                 1, "no answer: block write at 01D0; the radio is now partly programmed and should be programmed again",
                 "failed", true},
        BadInput{"another_model_at_the_second_identity_byte", {"--unpaced", "--id2", "30"},
                 [](const fs::path&, const std::string& p) {
                     // Without a backup it is the Program's own identity check that must refuse. A
                     // backup read would meet the wrong byte first and be the one to report it.
                     return std::vector<std::string>{"program", samples + "/FLEET7.dat", "--port", p, "--no-backup"};
                 },
                 // Another model is refused, as the screens log it: nothing went wrong on the cable.
                 1, "not a KT730R radio", "refused"},
        // The serial number, the identity, the flag and the protection area's 32 resets
        // and writes and its last reset are answered; the reset before the blocks is not.
        BadInput{"reset_not_answered", {"--unpaced", "--silent-after", "69"},
                 [](const fs::path&, const std::string& p) {
                     // The sum is 1 serial read, 2 identity bytes and 1 flag, 4 in all; then 32
                     // resets and 32 writes, 64; then the last reset: 69. Request 70 gets no
                     // answer. No data block has gone out by then, so the log has no digest and
                     // stderr must not say partly programmed. Another request in the opening
                     // sequence changes this number.
                     return std::vector<std::string>{"program", samples + "/FLEET7.dat", "--port", p, "--no-backup"};
                 },
                 1, "no answer: reset", "failed"},
        BadInput{"garbled_answers", {"--unpaced", "--garble"}, read_into_out, 1, "garbled answer: identity read", ""},
        BadInput{"no_echo", {"--unpaced", "--no-echo"}, read_into_out, 1,
                 "no echo of the request: a cable without the loopback? (identity read)", ""},
        BadInput{"garbled_backup", {"--unpaced", "--garble"},
                 [](const fs::path&, const std::string& p) {
                     // No --no-backup here, so the backup is read first and its failure stops the
                     // Program. The "backup read:" in front tells it from the same fault during
                     // programming.
                     return std::vector<std::string>{"program", samples + "/FLEET7.dat", "--port", p};
                 },
                 1, "backup read: garbled answer: identity read", "failed"},
        BadInput{"no_echo_program", {"--unpaced", "--no-echo"},
                 [](const fs::path&, const std::string& p) {
                     return std::vector<std::string>{"program", samples + "/FLEET7.dat", "--port", p, "--no-backup"};
                 },
                 1, "no echo of the request: a cable without the loopback?", "failed"},
        BadInput{"another_model", {"--unpaced", "--id1", "7F"}, read_into_out, 1, "not a KT730R radio", ""},
        BadInput{"output_into_a_missing_directory", {"--unpaced"},
                 [](const fs::path&, const std::string& p) {
                     // The expected text runs from the program's name to the line break, so it
                     // pins the whole line and nothing may follow the reason.
                     return std::vector<std::string>{"read", "--port", p, "-o", "gone/out.dat"};
                 },
                 2, "kt730r: gone/out.dat: no such directory\n", ""},
        BadInput{"output_is_a_directory", {"--unpaced"},
                 [](const fs::path& h, const std::string& p) {
                     return std::vector<std::string>{"read", "--port", p, "-o", h.string()};
                 },
                 2, ": is a directory\n", ""},
        BadInput{"output_in_a_plain_file", {"--unpaced"},
                 [](const fs::path&, const std::string& p) {
                     // other.dat is the plain file made at the start of the test, used here where
                     // a directory is needed; the message has to name that part of the path, not
                     // just the whole.
                     return std::vector<std::string>{"read", "--port", p, "-o", "other.dat/out.dat"};
                 },
                 2, "other.dat/out.dat: other.dat is not a directory\n", ""},
        BadInput{"protected_read", {"--unpaced", "--password", "OPEN1", "--message", "CALL DEALER 555"},
                 read_into_out, 1, "protected against reading (its message: \"CALL DEALER 555\")", ""},
        BadInput{"wrong_password", {"--unpaced", "--password", "OPEN1", "--message", "CALL DEALER 555"},
                 [](const fs::path&, const std::string& p) {
                     // Differs from the radio's password only in its case, so the comparison must
                     // be exact.
                     return std::vector<std::string>{"read", "--port", p, "-o", "out.dat", "--password", "open1"};
                 },
                 1, "wrong password", ""},
        BadInput{"protected_program_without_password", {"--unpaced", "--password", "OPEN1", "--message", "M"},
                 [](const fs::path&, const std::string& p) {
                     // The backup cannot be read without the password, so the Program is refused
                     // and the message offers the way to go on without one. Nothing failed on the
                     // line, hence "refused".
                     return std::vector<std::string>{"program", samples + "/FLEET7.dat", "--port", p};
                 },
                 1, "or give --no-backup", "refused"}),
    [](const auto& info) { return std::string(info.param.what); });

// The output path is checked before the port is used: the radio's request log stays empty, and no
// backup directory is made.
TEST_F(CliTransfer, AReadWhoseOutputCannotBeWrittenTouchesNoRadio) {
    RadioProcess radio(here(), {"--unpaced", "--log", (here() / "requests.log").string()});
    const CliRun r = run_cli(with_records({"read", "--port", radio.port(), "-o", "/nonexistent/dir/x.dat"}), here());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(r.err.starts_with("kt730r: /nonexistent/dir/x.dat: no such directory\n")) << r.err;
    EXPECT_EQ(read_file(here() / "requests.log"), "");
    EXPECT_FALSE(fs::exists(records() / "backups"));
}

// Refused before any radio is touched: read, verify and program all answer with one
// refused object per radio, naming the reason.
TEST_F(CliTransfer, RefusalsGiveOneJsonObjectPerRadio) {
    // An absolute path, so that the whole reason can be compared, up to its closing quote.
    const std::string missing = (here() / "missing.dat").string();
    // Two demo ports are told apart as demo1 and demo2, where a single one is plain demo. The
    // object count and the k + 1 below rest on that.
    const std::vector<std::string> two_demos{"--port", "demo", "--port", "demo", "--json"};
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // The first two fail on the data file and the last two on the password file, which is never
    // created. For the third row the data file is good, so only the passwords can be the cause.
    const Case cases[] = {
        {{"verify", missing}, missing + ": no such file"},
        {{"program", missing}, missing + ": no such file"},
        {{"verify", samples + "/FLEET7.dat", "--password-file", "gone.txt"}, "the passwords given cannot be used"},
        {{"read", "--password-file", "gone.txt"}, "the passwords given cannot be used"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), two_demos.begin(), two_demos.end());
        const CliRun r = run_cli(with_records(args), here());
        EXPECT_EQ(r.status, 2) << r.err;
        const auto objects = lines_of(r.out);
        ASSERT_EQ(objects.size(), 2u) << c.args[0] << ": " << r.out;
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_TRUE(objects[k].starts_with("{\"port\":\"demo" + std::to_string(k + 1) + "\"")) << objects[k];
            EXPECT_NE(objects[k].find("\"outcome\":\"refused\""), std::string::npos) << objects[k];
            EXPECT_NE(objects[k].find("\"reason\":\"" + c.reason + "\""), std::string::npos) << objects[k];
        }
    }
    // Kept out of the table because it uses one port: -o names a single output file.
    const CliRun read = run_cli(with_records({"read", "--port", "demo", "-o", "gone/x.dat", "--json"}), here());
    EXPECT_EQ(read.status, 2);
    EXPECT_NE(read.out.find("\"outcome\":\"refused\""), std::string::npos) << read.out;
    EXPECT_NE(read.out.find("\"reason\":\"gone/x.dat: no such directory\""), std::string::npos) << read.out;
}

// -o names where the read goes: a link's file is replaced and the link stays, "-" is
// stdout, a pipe's reader gets the data, a device is written as it is and stays a device.
TEST_F(CliTransfer, AReadGoesThroughLinksIntoPipesDevicesAndStandardOutputWithoutReplacingThem) {
    // A demo radio starts blank in every run, so each read below must give the same bytes as this
    // one. If this run fails there is nothing to compare with, hence the ASSERT.
    ASSERT_EQ(run_cli(with_records({"read", "--port", "demo", "-o", "ref.dat"}), here()).status, 0);
    const std::string ref = read_file(here() / "ref.dat");
    // Makes sure that the reference holds a data file; an empty one would let the comparisons
    // below pass on empty outputs.
    ASSERT_EQ(ref.rfind("KT730RV16", 0), 0u);

    // The data takes stdout whole, so the result line has to go to stderr; one extra byte on
    // stdout would spoil the file for whoever reads it.
    const CliRun out = run_cli(with_records({"read", "--port", "demo", "-o", "-"}), here());
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, ref);
    EXPECT_NE(out.err.find("into standard output"), std::string::npos) << out.err;
    EXPECT_FALSE(fs::exists(here() / "-"));

    // The link's target is relative to the link's own directory. The old content shows that the
    // file behind the link was really replaced.
    std::ofstream(here() / "real.dat") << "old";
    fs::create_symlink("real.dat", here() / "link.dat");
    EXPECT_EQ(run_cli(with_records({"read", "--port", "demo", "-o", "link.dat"}), here()).status, 0);
    // is_symlink looks at the link itself. A temporary file renamed over link.dat would leave a
    // plain file there and real.dat still "old".
    EXPECT_TRUE(fs::is_symlink(here() / "link.dat"));
    EXPECT_EQ(read_file(here() / "real.dat"), ref);

    const fs::path fifo = here() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the read end would normally block until a writer comes, and the writer is started
    // only afterwards; O_NONBLOCK makes it return at once. With the reader already open, the
    // program's own open does not block either.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // there before the writer
    ASSERT_GE(reader, 0);
    // run_cli returns only when the program has ended, and nothing empties the pipe meanwhile, so
    // the whole read has to fit in the pipe's buffer. A larger data file would need a reader
    // running alongside.
    const CliRun piped = run_cli(with_records({"read", "--port", "demo", "-o", fifo.string()}), here());
    EXPECT_EQ(piped.status, 0) << piped.err;
    std::string got;
    char buf[4096];
    // The writer is gone by now, so the loop takes what is buffered and then gets 0, the end of
    // the data.
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(got, ref);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    // Device nodes of their own here, never the machine's /dev.
    const fs::path null_node = here() / "null", full_node = here() / "full";
    // On Linux 1,3 is the null device and 1,7 the full one, which refuses each write with "no
    // space left". Making nodes needs privileges; without them the test is reported as skipped,
    // though the checks above have already run.
    if (::mknod(null_node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(full_node.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device nodes need root";
    const CliRun nulled = run_cli(with_records({"read", "--port", "demo", "-o", null_node.string()}), here());
    EXPECT_EQ(nulled.status, 0) << nulled.err;
    EXPECT_EQ(fs::status(null_node).type(), fs::file_type::character);
    // A read from a radio takes time, so when the output cannot hold it the data is kept elsewhere
    // and the message says where. The status is 2, as for other unusable outputs.
    const CliRun full = run_cli(with_records({"read", "--port", "demo", "-o", full_node.string()}), here());
    EXPECT_EQ(full.status, 2) << full.err;
    EXPECT_NE(full.err.find(full_node.string() + ": disk full; the read is kept in "), std::string::npos) << full.err;
    EXPECT_EQ(fs::status(full_node).type(), fs::file_type::character);
}

// Data and JSON mixed on one stream could not be told apart, so the pair is refused as a usage
// error. No backup directory means that it was refused before a read.
TEST_F(CliTransfer, StandardOutputTakesTheReadOrTheJsonNotBoth) {
    const CliRun r = run_cli(with_records({"read", "--port", "demo", "-o", "-", "--json"}), here());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("-o - and --json both write standard output"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(records() / "backups"));
}

// The result line, the count of several radios and the JSON name what was heard.
TEST_F(CliTransfer, GarbledAnswersAndAMissingEchoAreNamedApartFromSilence) {
    RadioProcess radio(here(), {"--unpaced", "--garble"});
    // The demo radio is read without trouble, but one failure among several radios is enough for
    // status 1. With two ports a summary is printed too, and it must repeat the cause beside the
    // port.
    const CliRun plain = run_cli(with_records({"read", "--port", radio.port(), "--port", "demo"}), here());
    EXPECT_EQ(plain.status, 1) << plain.err;
    EXPECT_NE(plain.err.find(radio.port() + ": failed"), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find("1 failed: " + radio.port() + " garbled answer"), std::string::npos) << plain.err;
    const CliRun json = run_cli(with_records({"read", "--port", radio.port(), "--json"}), here());
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_NE(json.out.find("\"reason\":\"garbled answer: identity read\""), std::string::npos) << json.out;
    // The next radio uses the same directory, and so the same link and radio.img; the first has to
    // be gone before it starts.
    radio.stop();

    RadioProcess deaf(here(), {"--unpaced", "--no-echo"});
    const CliRun echo = run_cli(with_records({"verify", samples + "/FLEET7.dat", "--port", deaf.port(), "--json"}), here());
    EXPECT_EQ(echo.status, 1) << echo.err;
    EXPECT_NE(echo.out.find("\"reason\":\"no echo of the request: a cable without the loopback? (identity read)\""),
              std::string::npos)
        << echo.out;
}

// The first radio is started only to make a protected memory image, saved when it stops. The
// second starts from that image without a password option, so its protection comes from the memory
// alone. The Program gets no password and is refused, and the image saved at the end must equal
// the first byte for byte.
TEST_F(CliTransfer, AProtectedRadioRefusedByProgramIsLeftAsItWas) {
    RadioProcess radio(here(), {"--unpaced", "--password", "OPEN1"});
    radio.stop();
    const std::string image = read_file(here() / "radio.img");
    RadioProcess again(here(), {"--unpaced"});
    const CliRun r = run_cli(with_records({"program", samples + "/FLEET7.dat", "--port", again.port()}), here());
    EXPECT_EQ(r.status, 1);
    again.stop();
    EXPECT_EQ(read_file(here() / "radio.img"), image);
}

TEST_F(CliTransfer, OddBytesInTheRadiosMessageAreShownAsQuestionMarks) {
    // A protected radio whose message holds a Latin-1 byte, 0xFF, a control character and
    // an escape sequence.
    std::ofstream(here() / "radio.img", std::ios::binary) << e2e::protected_radio_image("OPEN1", "\xE9\xFF\x01\x1B[31mX");
    RadioProcess radio(here(), {"--unpaced"});

    // Four bytes are outside printable ASCII, E9, FF, 01 and 1B, and give four question marks;
    // "[31mX" is printable and stays. With the escape byte gone a terminal shows the rest as text.
    for (const bool json : {false, true}) {
        std::vector<std::string> args{"read", "--port", radio.port(), "-o", "out.dat"};
        if (json) args.push_back("--json");
        const CliRun r = run_cli(with_records(args), here());
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string& told = json ? r.out : r.err;
        // The quotes around the message are themselves escaped inside a JSON string, so the two
        // forms look for different text.
        EXPECT_NE(told.find(json ? "its message: \\\"????[31mX\\\"" : "its message: \"????[31mX\""), std::string::npos)
            << told;
        // Checks both streams whatever the form, so a raw byte is found even where the message was
        // not expected. The line break is the only control character let through.
        for (const std::string& text : {r.out, r.err})
            for (char c : text)
                EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(static_cast<unsigned char>(c)) << " in " << text;
    }
}

TEST_F(CliTransfer, ThePasswordClearsTheRadioAndIsNowhereInTheRecordsOrTheJson) {
    RadioProcess radio(here(), {"--unpaced"});
    const std::string file = samples + "/FLEET7.dat";
    // The line break is not part of the password: the same word without one, from the environment,
    // opens the radio in the next step.
    std::ofstream(here() / "pw.txt") << "Zq7Kx9\n";
    // Protect it, from a file; the verify after the Program clears with that password.
    CliRun r = run_cli(with_records({"program", file, "--port", radio.port(), "--protect-file", "pw.txt", "--message",
                                     "PROPERTY OF ACME", "--json"}),
                       here());
    // The radio is protected by the time the verify reads it back, so "yes" below also shows that
    // the new password was used for that read.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"verified\":\"yes\""), std::string::npos) << r.out;
    // Read it with the password from the environment, then program it again with it.
    r = run_cli(with_records({"read", "--port", radio.port(), "-o", "back.dat", "--json"}), here(),
                {"KT730R_PASSWORD=Zq7Kx9"});
    ASSERT_EQ(r.status, 0) << r.err;
    // "-" takes the password from stdin, which run_cli fills from its last argument; the empty
    // braces are the environment. The radio is still protected from the first Program, so its
    // backup can be read only with this password.
    r = run_cli(with_records({"program", file, "--port", radio.port(), "--password-file", "-", "--json"}), here(), {},
                "Zq7Kx9\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Zq7Kx9"), std::string::npos);

    // Goes through the log and the backups alike, and through the file names as well as the
    // contents.
    for (const auto& e : fs::recursive_directory_iterator(records())) {
        EXPECT_EQ(e.path().string().find("Zq7Kx9"), std::string::npos) << e.path();
        if (e.is_regular_file()) {
            EXPECT_EQ(read_file(e.path()).find("Zq7Kx9"), std::string::npos) << e.path();
        }
    }
    // The header and the two Programs; the read between them adds no row.
    EXPECT_EQ(log_lines(records()).size(), 3u);
}

// The radio refuses the flag of the protection asked for: it is programmed, but neither the
// result line, the JSON, the count, the log nor the exit status calls that a success.
TEST_F(CliTransfer, AProtectionThatWasNotWrittenIsToldAndExitsOne) {
    // The link and the memory file have fixed names within a directory, so radios running side by
    // side need one each.
    fs::create_directories(here() / "a");
    fs::create_directories(here() / "b");
    // 07C8 is the protection flag. The radio takes the data and the rest of the area but does not
    // acknowledge this one byte, so it ends up programmed and unprotected.
    RadioProcess refusing(here() / "a", {"--unpaced", "--nak-byte", "07C8"});
    RadioProcess fine(here() / "b", {"--unpaced"});
    const std::string file = samples + "/FLEET7.dat";
    std::ofstream(here() / "pw.txt") << "Zq7Kx9\n";
    // One text for stderr, the log and the JSON, so that the three cannot drift apart.
    const std::string words =
        "the protection area was not written (not acknowledged at 07C8): the radio is not protected";

    CliRun r = run_cli(with_records({"program", file, "--port", refusing.port(), "--protect-file", "pw.txt",
                                     "--message", "SHOP 7"}),
                       here());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(refusing.port() + ": programmed, but " + words), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("U123456 on " + refusing.port() + ": programmed, verified yes, protection not set, "),
              std::string::npos)
        << r.err;
    // The outcome stays "programmed", since the data did go in; only the reason column tells that
    // the protection is not there.
    auto log = log_lines(records());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(fields(log[1])[5], "programmed");
    EXPECT_EQ(fields(log[1])[10], words);

    // The good radio's success must not hide the other's trouble: the status is still 1, and the
    // count puts the refusing radio in a group of its own with the byte that was not acknowledged.
    r = run_cli(with_records({"program", file, "--port", refusing.port(), "--port", fine.port(), "--protect-file",
                              "pw.txt", "--message", "SHOP 7"}),
                here());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("1 programmed and verified, 1 programmed but the protection not written: " +
                         refusing.port() + " protection not set (not acknowledged at 07C8)"),
              std::string::npos)
        << r.err;

    r = run_cli(with_records({"program", file, "--port", refusing.port(), "--protect-file", "pw.txt", "--message",
                              "SHOP 7", "--json"}),
                here());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("\"outcome\":\"programmed\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"protection\":\"not set\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"reason\":\"" + words + "\""), std::string::npos) << r.out;

    // Without a protection asked for the area is cleared: whole, a plain success; a byte of
    // it refused, not cleared.
    fs::create_directories(here() / "c");
    RadioProcess refusing_a_byte(here() / "c", {"--unpaced", "--nak-byte", "07C0"});
    // This radio was protected with the same password by the run on two ports, so the password is
    // needed to back it up. A plain success has neither a "protection" nor a "reason" key.
    r = run_cli(with_records({"program", file, "--port", fine.port(), "--password-file", "pw.txt", "--json"}), here());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("\"protection\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"reason\""), std::string::npos) << r.out;
    // 07C0 is the first byte of the password. With no protection asked for, the state is "not
    // cleared" instead of "not set", and it too costs the success status.
    r = run_cli(with_records({"program", file, "--port", refusing_a_byte.port(), "--json"}), here());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("\"protection\":\"not cleared\""), std::string::npos) << r.out;
}

TEST_F(CliTransfer, ARecordsDirectoryThatCannotBeWrittenIsToldOnceAndNeverStopsTheTransfer) {
    RadioProcess radio(here(), {"--unpaced"});
    // A plain file where a parent directory should be stops the records from being created even
    // for root, which a directory without write permission would not.
    std::ofstream(here() / "plainfile") << "x";
    const CliRun r = run_cli({"program", samples + "/FLEET7.dat", "--port", radio.port(), "--records",
                              (here() / "plainfile" / "records").string()},
                             here());
    EXPECT_EQ(r.status, 0) << r.err;
    // Each matching line adds 1. A Program wants the records for its backup and for its log row,
    // yet the trouble may be told only once.
    std::size_t told = 0;
    for (const auto& line : lines_of(r.err)) told += line.starts_with("kt730r: records: ");
    EXPECT_EQ(told, 1u) << r.err;
    EXPECT_NE(r.err.find("programmed, verified yes"), std::string::npos) << r.err;
}

// Two Programs run against the same radio, and its request log is read after both. The counts and
// the order there show what was sent, whatever the program says about it.
TEST_F(CliTransfer, WithoutBackupAndVerifyProgramSendsOnlyTheSerialReadAndTheProgram) {
    RadioProcess radio(here(), {"--unpaced", "--log", (here() / "requests.log").string()});
    const CliRun r = run_cli(
        with_records({"program", samples + "/FLEET7.dat", "--port", radio.port(), "--no-backup", "--no-verify", "--json"}),
        here());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"serial\":\"U123456\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"outcome\":\"programmed\",\"verified\":\"no\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"backup\":null"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(records() / "backups"));
    const auto f = fields(log_lines(records()).at(1));
    EXPECT_EQ(f[2], "U123456");  // the serial number block, read before the Program
    EXPECT_EQ(f[6], "no");
    EXPECT_EQ(f[8], "");
    // The result line names the radio too.
    const CliRun plain = run_cli(
        with_records({"program", samples + "/FLEET7.dat", "--port", radio.port(), "--no-backup", "--no-verify"}), here());
    EXPECT_NE(plain.err.find("U123456 on " + radio.port() + ": programmed"), std::string::npos) << plain.err;

    // Of the reads, the serial number block alone: one request per Program, before the
    // first write.
    radio.stop();
    const auto requests = lines_of(read_file(here() / "requests.log"));
    std::size_t block_reads = 0;
    for (const auto& line : requests) block_reads += line.starts_with("14 ");
    // Two Programs, one block read each. A backup or a verify slipping in would add many more.
    EXPECT_EQ(block_reads, 2u);
    // Finds the first read of the serial block and the first block write; the iterators compare in
    // the order of the log. If no such read was logged, the first is the end and the comparison
    // fails.
    const auto serial = std::find_if(requests.begin(), requests.end(), [](auto& l) { return l.starts_with("14 0030"); });
    const auto write = std::find_if(requests.begin(), requests.end(), [](auto& l) { return l.starts_with("13 "); });
    EXPECT_LT(serial, write);
}

TEST_F(CliTransfer, SigintInTheMiddleStopsAtTheNextRequestAndReleasesThePort) {
    // Paced, so that the Program is still writing when the signal comes; the radio's log
    // tells when the block writes have begun.
    RadioProcess radio(here(), {"--log", (here() / "requests.log").string()});
    // Started directly instead of through run_cli, which returns only when the process has ended
    // and so leaves no moment to send a signal.
    e2e::CliProcess p(KT_PROGRAM_BIN,
                      with_records({"program", samples + "/FLEET42.dat", "--port", radio.port(), "--no-backup"}),
                      here());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls the log until a block write is seen. A signal sent earlier could arrive before
    // anything was written, and the radio would not be partly programmed. After 30 seconds the
    // loop gives up and the checks below fail instead of the test hanging.
    while (read_file(here() / "requests.log").find("13 0060") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    p.signal(SIGINT);
    const CliRun r = p.wait();
    // Status 1 means that the program handled the signal and ended by itself; killed by SIGINT it
    // would show as 128 + 2 = 130.
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string told = "interrupted (SIGINT); the radio is now partly programmed and should be programmed again";
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    EXPECT_EQ(fields(log_lines(records()).at(1))[5], "interrupted");
    EXPECT_EQ(fields(log_lines(records()).at(1))[10], told);
    // Far fewer blocks than the whole Program went out.
    EXPECT_EQ(read_file(here() / "requests.log").find("13 07F0"), std::string::npos);

    // Status 4 says that the radio was read and differs. A port still held, or a radio left in the
    // middle of a request, would give 1.
    const CliRun next = run_cli({"verify", samples + "/FLEET42.dat", "--port", radio.port()}, here());
    EXPECT_EQ(next.status, 4) << next.err;  // the port answers, and the radio is half written
}

TEST_F(CliTransfer, ProgressIsOneLineRedrawnOnATerminal) {
    RadioProcess radio(here(), {"--unpaced"});
    // Run on a pseudo-terminal, since progress is drawn only there; the first test checks the
    // other side, that no carriage return appears when stderr is a pipe.
    e2e::PtyProcess p(KT_PROGRAM_BIN,
                      with_records({"program", samples + "/FLEET7.dat", "--port", radio.port(), "--no-backup"}), here());
    std::string seen;
    // The output is gathered as it comes, with all the redrawn lines one after another, so the
    // searches below see states that a terminal would have overwritten.
    p.on_output([&](std::string_view s) { seen += s; });
    ASSERT_EQ(p.wait_exit(60000), 0) << seen;
    EXPECT_NE(seen.find("\r" + radio.port() + ": programming "), std::string::npos) << seen;
    EXPECT_TRUE(std::regex_search(seen, std::regex(R"(programming \d+/\d+ blocks)"))) << seen;
    // The sequence that erases to the end of the line; without it a shorter text would leave the
    // tail of the longer one before it on the screen.
    EXPECT_NE(seen.find("\033[K"), std::string::npos);
    EXPECT_NE(seen.find("programmed, verified yes"), std::string::npos);
}

// stdout on a full disk: every subcommand that writes there says so and fails.
struct FullOutput {
    const char* what;
    std::vector<std::string> args;
    int status;  // the usage status, or the higher one the command had reached
};

void PrintTo(const FullOutput& c, std::ostream* os) { *os << c.what; }

class CliFullOutput : public CliTransfer, public ::testing::WithParamInterface<FullOutput> {};

// Runs the command twice, first with stdout in a pipe to learn if it writes anything there, then
// with stdout on /dev/full, where each write fails for lack of space.
TEST_P(CliFullOutput, IsToldOnStderrAndFails) {
    const FullOutput& c = GetParam();
    const std::vector<std::string> args = with_records(c.args);
    // What it writes there when stdout can take it: a subcommand with nothing to write
    // (ports on a machine without serial devices) has nothing to fail on.
    const CliRun normal = run_cli(args, here());
    const bool writes = !normal.out.empty();
    // The shell is there only for the redirection. The program is its $0 and the arguments its
    // "$@", so paths are not parsed again by the shell, and exec makes the exit status the
    // program's own.
    std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >/dev/full", KT_PROGRAM_BIN};
    shell.insert(shell.end(), args.begin(), args.end());
    const CliRun r = e2e::CliProcess("/bin/sh", shell, here()).wait();
    // A command with nothing to print never notices the full device, so it must end exactly as it
    // did the first time.
    if (!writes) {
        EXPECT_EQ(r.status, normal.status) << r.err;
        return;
    }
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find("kt730r: standard output: No space left on device\n"), std::string::npos) << r.err;
}

// The status is 2 in every row but verify_json_differs: a blank demo radio differs from FLEET42,
// which is already 4, and the failed output must not lower it.
INSTANTIATE_TEST_SUITE_P(
    Table, CliFullOutput,
    ::testing::Values(FullOutput{"show", {"show", samples + "/FLEET7.dat"}, 2},
                      FullOutput{"show_json", {"show", samples + "/FLEET7.dat", "--json"}, 2},
                      FullOutput{"diff", {"diff", samples + "/FLEET7.dat", samples + "/FLEET42.dat"}, 2},
                      FullOutput{"diff_json", {"diff", samples + "/FLEET7.dat", samples + "/FLEET42.dat", "--json"}, 2},
                      FullOutput{"check_json", {"check", samples + "/FLEET7.dat", "--json"}, 2},
                      FullOutput{"verify_json_differs", {"verify", samples + "/FLEET42.dat", "--port", "demo", "--json"}, 4},
                      FullOutput{"ports", {"ports"}, 2},
                      FullOutput{"ports_json", {"ports", "--json"}, 2},
                      FullOutput{"help", {"program", "--help"}, 2},
                      FullOutput{"read_json", {"read", "--port", "demo", "--json", "-o", "out.dat"}, 2}),
    [](const auto& info) { return std::string(info.param.what); });

// No RadioProcess is started here: the program supplies the radio itself when the port is called
// demo. The file is again named after the serial number, in the working directory.
TEST_F(CliTransfer, TheDemoPortIsAnEmulatedRadio) {
    const CliRun r = run_cli(with_records({"read", "--port", "demo", "--json"}), here());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"port\":\"demo\",\"serial\":\"U123456\""), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(here() / "U123456.dat"));
}

}  // namespace
