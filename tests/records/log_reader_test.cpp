/*
 * Checks how log text, time strings and backup file names are turned back into records. Log text
 * goes through parse_log, which yields the lines it could read, each with its serial, outcome and
 * line number, plus the numbers of the lines it could not. Most cases are tables walked by one
 * loop, with the row's text or name put in the trace so that a failure points to its row. The
 * round trip test uses the writer's own log_header and log_line, so a change of format on one side
 * only shows up here.
 */
#include "records/log_reader.hpp"

#include <gtest/gtest.h>

#include "files/temp_dir.hpp"

namespace {

using records::Clock;

// Seconds since the epoch as a Clock time. The argument may be negative, but must stay within
// about 9223372036 either way, because the clock counts in finer units than seconds.
Clock::time_point at(long long seconds) { return Clock::time_point(std::chrono::seconds(seconds)); }

// Accepted forms differ in separators, seconds and the final Z, yet all are taken as UTC: the four
// spellings of 21:30 give the same 1798061400, which is midnight's 1797984000 plus 77400.
// Impossible dates are refused, not rolled over, so 2023-02-29 does not become 1 March while the
// leap day of 2024 is read. Parts with a digit missing, such as 21:3, are refused too.
TEST(ParseUtc, TheLogsTheBackupsAndAPersonsForms) {
    const struct {
        const char* text;
        std::optional<long long> seconds;
    } cases[] = {
        {"2026-12-23T21:30:00Z", 1798061400},
        {"20261223T213000Z", 1798061400},
        {"2026-12-23T21:30", 1798061400},
        {"2026-12-23 21:30:00", 1798061400},
        {"2026-12-23", 1797984000},  // midnight
        {"2024-02-29", 1709164800},
        {"1970-01-01T00:00:00Z", 0},
        {"2023-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-12-23T24:00", std::nullopt},
        {"2026-12-2", std::nullopt},
        {"2026-12-23T21:3", std::nullopt},
        {"2026/12/23", std::nullopt},
        {"", std::nullopt},
        {"time", std::nullopt},
        // The clock holds 1677-09-21T00:12:44 to 2262-04-11T23:47:16; past that is no time.
        {"2262-04-11T23:47:16Z", 9223372036},
        {"2262-04-11T23:47:17Z", std::nullopt},
        {"1677-09-21T00:12:44Z", -9223372036},
        {"1677-09-21T00:12:43Z", std::nullopt},
        {"5555-01-03T15:18:30Z", std::nullopt},
        {"55550103T151830Z", std::nullopt},
        {"9999-12-31", std::nullopt},
        {"0000-01-01", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = records::parse_utc(c.text);
        // Has to stop the test on a mismatch: with a time read where none was expected, c.seconds
        // would be empty and the dereference below undefined.
        ASSERT_EQ(t.has_value(), c.seconds.has_value());
        if (t) {
            EXPECT_EQ(*t, at(*c.seconds));
        }
    }
    // A bare date comes back in the full form, with the midnight it implied written out.
    EXPECT_EQ(records::iso_utc(*records::parse_utc("2026-12-23")), "2026-12-23T00:00:00Z");
}

// Fills the entry with values that are hard to carry in CSV: a comma and quotes in the data file,
// a comma in the identity and a line break in the reason. Everything but the reason must come back
// exactly.
TEST(ParseLog, ReadsWhatLogLineWrote) {
    records::LogEntry e;
    e.when = at(1798061400);
    e.port = "/dev/ttyUSB0";
    e.serial = "U123456";
    e.data_file = "/home/d/a, \"quoted\".dat";
    e.frames_sha256 = std::string(64, 'a');
    e.outcome = "programmed";
    e.verified = "yes";
    e.seconds = 12.5;
    e.backup = "/r/backups/U123456-20261223T213000Z.dat";
    e.identity = "ANI 1001, unit 101";
    e.reason = "line\nend";
    // log_line gives no newline of its own, so one is added after it; without it the reader would
    // have to treat the entry as possibly cut.
    const auto read = records::parse_log(std::string(records::log_header) + "\n" + records::log_line(e) + "\n");
    ASSERT_EQ(read.lines.size(), 1u);
    const records::LoggedProgram& l = read.lines[0];
    EXPECT_EQ(l.when, e.when);
    EXPECT_EQ(l.port, e.port);
    EXPECT_EQ(l.serial, e.serial);
    EXPECT_EQ(l.data_file, e.data_file);
    EXPECT_EQ(l.frames_sha256, e.frames_sha256);
    EXPECT_EQ(l.outcome, e.outcome);
    EXPECT_EQ(l.verified, e.verified);
    // 12.5 survives the trip because it needs one decimal only; the writer logs 12.34 as 12.3.
    EXPECT_DOUBLE_EQ(l.seconds, 12.5);
    EXPECT_EQ(l.backup, e.backup);
    EXPECT_EQ(l.identity, e.identity);
    EXPECT_EQ(l.reason, "line end");  // the writer keeps a line one line
    EXPECT_EQ(l.line, 2u);
    EXPECT_FALSE(l.cut_short);
    EXPECT_TRUE(read.unreadable.empty());
}

// Logs as they are found on a bench: older columns, a crash, two logs joined.
TEST(ParseLog, OldColumnsCutLinesAndJoinedLogs) {
    // A digest of full length; the case that cuts a line inside its digest uses the first 10
    // characters only.
    const std::string sha(64, 'b');
    // The checks after the loop pick rows by position (2, 7, 10, 12 and 15), so a new row belongs
    // at the end, or those indexes must move with it.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> serial_outcome;  // each line read
        // Numbers of the lines in the text, counted from 1, that gave no entry: garbage right
        // under the header is 2, garbage with the header glued to it is 1.
        std::vector<std::size_t> unreadable;
    } cases[] = {
        {"before identity and reason",
         "time,port,serial,data_file,frames_sha256,outcome,verified,seconds,backup\n"
         "2026-01-02T10:00:00Z,demo,U000001,a.dat," + sha + ",programmed,yes,3.0,\n",
         {{"U000001", "programmed"}}, {}},
        {"no header at all",
         "2026-01-02T10:00:00Z,demo,U000002,a.dat," + sha + ",failed,no,3.0,,,no answer\n",
         {{"U000002", "failed"}}, {}},
        {"cut inside the outcome: that field is left out",
         std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U000003,a.dat," + sha + ",progr",
         {{"U000003", ""}}, {}},
        {"cut inside the serial: the line names no radio",
         std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U00",
         {{"", ""}}, {}},
        {"cut inside a quoted field",
         std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U000004,\"a,b",
         {{"U000004", ""}}, {}},
        {"a cut line with the next one written after it",
         std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U000005,a.dat," + sha.substr(0, 10) +
             "2026-01-02T11:00:00Z,demo,U000006,a.dat," + sha + ",programmed,yes,3.0,,,\n",
         {{"U000005", ""}, {"U000006", "programmed"}}, {}},
        {"cut inside the time, with the next line after it",
         std::string(records::log_header) + "\n2026-01-0" + "2026-01-02T11:00:00Z,demo,U000007,a.dat," + sha +
             ",programmed,yes,3.0,,,\n",
         {{"U000007", "programmed"}}, {}},
        {"two logs joined: the second header maps the columns again",
         "time,port,serial,data_file,frames_sha256,outcome,verified,seconds,backup\n"
         "2026-01-02T10:00:00Z,demo,U000008,a.dat,,refused,no,0.0,\n" +
             std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U000009,a.dat,,failed,no,0.0,,x,y\n",
         {{"U000008", "refused"}, {"U000009", "failed"}}, {}},
        {"CR LF line ends and blank lines",
         std::string(records::log_header) + "\r\n\r\n2026-01-02T10:00:00Z,demo,U000010,a.dat,,failed,no,0.0,,,\r\n",
         {{"U000010", "failed"}}, {}},
        {"a line that is no log line is named, the rest read",
         std::string(records::log_header) + "\ngarbage\n2026-01-02T10:00:00Z,demo,U000011,a.dat,,failed,no,0,,,\n",
         {{"U000011", "failed"}}, {2}},
        {"a header without its newline: the line glued to it is read",
         std::string(records::log_header) + "2026-01-02T10:00:00Z,demo,U000012,a.dat,,failed,no,0.0,,,x\n",
         {{"U000012", "failed"}}, {}},
        {"an older header without its newline",
         "time,port,serial,data_file,frames_sha256,outcome,verified,seconds,backup"
         "2026-01-02T10:00:00Z,demo,U000013,a.dat,,failed,no,0.0,\n",
         {{"U000013", "failed"}}, {}},
        {"a log without its last newline, then another log with older columns",
         std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U000014,a.dat," + sha +
             ",programmed,yes,3.0,,,time,port,serial,data_file,frames_sha256,outcome,verified,seconds,backup\n"
             "2026-01-02T11:00:00Z,demo,U000015,a.dat,,refused,no,0.0,b.dat\n",
         {{"U000014", "programmed"}, {"U000015", "refused"}}, {}},
        {"a cut line, the next log's header glued to it and its first line glued to that",
         std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U000016,a.dat," + sha + ",progr" +
             std::string(records::log_header) + "2026-01-02T11:00:00Z,demo,U000017,a.dat,,failed,no,0.0,,,\n",
         {{"U000016", ""}, {"U000017", "failed"}}, {}},
        {"a stray line with a header glued to it",
         "garbage" + std::string(records::log_header) + "\n2026-01-02T10:00:00Z,demo,U000018,a.dat,,failed,no,0,,,\n",
         {{"U000018", "failed"}}, {1}},
        {"a reason in the header's words is no header",
         std::string(records::log_header) +
             "\n2026-01-02T10:00:00Z,demo,U000019,a.dat,,failed,no,0.0,,,\"time,port,serial\"\n",
         {{"U000019", "failed"}}, {}},
        {"a time past what the clock holds is a stray line",
         std::string(records::log_header) + "\n5555-01-03T15:18:30Z,demo,U000020,a.dat,,failed,no,0.0,,,\n"
             "2026-01-02T10:00:00Z,demo,U000021,a.dat,,failed,no,0.0,,,\n",
         {{"U000021", "failed"}}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const records::LogRead read = records::parse_log(c.text);
        // Both lists are indexed together below, so a difference in length must end the test
        // first.
        ASSERT_EQ(read.lines.size(), c.serial_outcome.size());
        for (std::size_t i = 0; i < read.lines.size(); ++i) {
            EXPECT_EQ(read.lines[i].serial, c.serial_outcome[i].first) << i;
            EXPECT_EQ(read.lines[i].outcome, c.serial_outcome[i].second) << i;
        }
        EXPECT_EQ(read.unreadable, c.unreadable);
    }
    // What a cut line still gives is kept, and it is marked.
    const auto cut = records::parse_log(cases[2].text);
    // The text stops after ",progr" with no newline. That half word is dropped, not reported as an
    // outcome.
    EXPECT_TRUE(cut.lines[0].cut_short);
    // The comma after the digest was written, so the digest is known to be whole; only the last
    // field of a cut line is in doubt.
    EXPECT_EQ(cut.lines[0].frames_sha256, sha);
    // The first header has nine columns and the second eleven. With "0.0,,x,y" under the second,
    // the backup is empty, x is the identity and y the reason; the entry under the first header
    // has no reason column, so its reason stays empty.
    const auto joined = records::parse_log(cases[7].text);
    EXPECT_EQ(joined.lines[1].reason, "y");
    EXPECT_EQ(joined.lines[1].identity, "x");
    EXPECT_EQ(joined.lines[0].reason, "");
    // The line glued to a header takes that header's columns; the line a header was glued to
    // lost its newline, so its last field may be cut.
    const auto glued = records::parse_log(cases[10].text);
    EXPECT_EQ(glued.lines[0].reason, "x");
    // Header and entry share the first line of the text, and the entry reports that line.
    EXPECT_EQ(glued.lines[0].line, 1u);
    const auto other_log = records::parse_log(cases[12].text);
    // The entry ends in an empty reason directly followed by the next header. All its columns are
    // there, but with no newline after them the reader cannot tell an empty reason from one that
    // was cut.
    EXPECT_TRUE(other_log.lines[0].cut_short);
    EXPECT_EQ(other_log.lines[0].frames_sha256, sha);
    EXPECT_EQ(other_log.lines[1].backup, "b.dat");
    EXPECT_EQ(other_log.lines[1].line, 3u);
    // The quotes make these words one field, so the search for a glued header must not split the
    // line there.
    EXPECT_EQ(records::parse_log(cases[15].text).lines[0].reason, "time,port,serial");
}

// The serial is all that stands before the time stamp, so it may hold hyphens itself: splitting at
// the first one would turn "my-radio" into "my". A count such as "-2" after the stamp belongs to
// neither. An empty serial, a month 13, a missing stamp or another extension makes the name no
// backup.
TEST(BackupNamed, TheNamesKeepBackupGives) {
    const struct {
        const char* name;
        const char* serial;  // nullptr: not a backup
    } cases[] = {
        {"U123456-20261223T213000Z.dat", "U123456"},
        {"U123456-20261223T213000Z-2.dat", "U123456"},
        {"UNKNOWN-20261223T213000Z.dat", "UNKNOWN"},
        {"my-radio-20261223T213000Z.dat", "my-radio"},
        {"U123456.dat", nullptr},
        {"U123456-20261223T213000Z.txt", nullptr},
        {"-20261223T213000Z.dat", nullptr},
        {"U123456-20261323T213000Z.dat", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto b = records::backup_named(std::filesystem::path("/r/backups") / c.name);
        ASSERT_EQ(b.has_value(), c.serial != nullptr);
        if (!b) continue;
        EXPECT_EQ(b->serial, c.serial);
        // The valid names share one stamp, so the "-2" must leave the time unchanged.
        EXPECT_EQ(records::compact_utc(b->when), "20261223T213000Z");
    }
}

// Failures come back as false with a message that names the path, so a caller reading several logs
// can say which one failed.
TEST(ReadLog, AFileThatCannotBeReadIsNamed) {
    testing_files::TempDir dir;
    records::LogRead read;
    std::string error;
    EXPECT_FALSE(records::read_log(dir.path() / "missing.csv", read, error));
    EXPECT_NE(error.find("missing.csv: "), std::string::npos) << error;
    // A directory is given where a log is expected; it must be an error, not an empty log.
    EXPECT_FALSE(records::read_log(dir.path(), read, error));
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;

    std::vector<records::BackupFile> backups;
    // Having no backups is a normal state: the call succeeds and leaves the list empty.
    EXPECT_TRUE(records::list_backups(dir.path(), backups, error));  // no backups yet
    EXPECT_TRUE(backups.empty());
}

}  // namespace
