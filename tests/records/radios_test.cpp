/*
 * Checks how log lines and backups from several benches are merged into one record per radio, and
 * what is then concluded from it. Short rows are written out as real log text and parsed again, so
 * fleet_from gets the same input a log file would give. Its records then go to state_of, which
 * names the radio's state, and to holds_file, which tells whether the radio carries a given data
 * file. Both answers hang on which line is taken as the latest one that counts.
 */
#include "records/radios.hpp"

#include <gtest/gtest.h>

namespace {

using records::Clock;

// Stand for the frames of two different data files. A row with an empty digest instead means that
// no digest was logged.
const std::string sha_a(64, 'a'), sha_b(64, 'b');

// A log as program writes it, from lines of "minute,serial,digest,outcome,verified,identity".
records::LogRead log_of(const std::vector<std::vector<std::string>>& lines) {
    // Each row must supply all six fields, with "" for those that do not matter, since they are
    // taken by position.
    std::string text = std::string(records::log_header) + "\n";
    for (const auto& f : lines) {
        records::LogEntry e;
        // Minutes since the epoch: "10" is logged as 1970-01-01T00:10:00Z. Whole minutes lose
        // nothing in the log, which keeps seconds.
        e.when = Clock::time_point(std::chrono::minutes(std::stoi(f[0])));
        e.port = "demo";
        e.serial = f[1];
        e.frames_sha256 = f[2];
        e.outcome = f[3];
        e.verified = f[4];
        e.identity = f[5];
        text += records::log_line(e) + "\n";
    }
    return records::parse_log(text);
}

// Finds a radio by serial, or gives nullptr. The pointer leads into the fleet's own list, so the
// fleet must outlive it.
const records::RadioRecord* radio(const records::Fleet& fleet, const std::string& serial) {
    for (const auto& r : fleet.radios)
        if (r.serial == serial) return &r;
    return nullptr;
}

TEST(FleetFrom, TwoBenchesMergedByTime) {
    // Bench one programmed U1 first; bench two redid it later. U2 failed and was never
    // redone. U3 got another file. The same line copied into both logs counts once.
    const records::LogRead one = log_of({
        {"10", "U1", sha_a, "programmed", "yes", ""},
        {"20", "U2", sha_a, "programmed", "yes", ""},
        {"30", "U2", sha_a, "failed", "no", ""},
        {"40", "U3", sha_b, "programmed", "yes", ""},
        {"41", "", "", "failed", "no", ""},
    });
    // The line for U3 at minute 40 is the same as in the first log. The first log's line at 41 has
    // no serial, so it belongs to no radio and shows up as the one unnamed line.
    const records::LogRead two = log_of({
        {"15", "U1", sha_a, "failed", "no", ""},
        {"40", "U3", sha_b, "programmed", "yes", ""},
        {"50", "U1", sha_a, "programmed", "differs", "ANI 1001"},
        {"60", "U1", "", "refused", "no", ""},
    });
    // U4 is in neither log and becomes a radio through its backup alone. UNKNOWN is a name for
    // backups without a usable serial, not a radio, so the total is four and not five.
    const std::vector<records::BackupFile> backups = {
        {"U4", Clock::time_point(std::chrono::minutes(70)), "/r/backups/U4-x.dat"},
        {"UNKNOWN", Clock::time_point(std::chrono::minutes(70)), "/r/backups/UNKNOWN-x.dat"},
    };
    const records::Fleet fleet = records::fleet_from({one, two}, backups);
    ASSERT_EQ(fleet.radios.size(), 4u);
    EXPECT_EQ(fleet.unnamed_lines, 1u);

    const struct {
        const char* serial;
        const char* state;
        int times_programmed, refusals_sent_nothing, log_lines;
        // Position of the log in the list given to fleet_from: 0 for bench one, 1 for bench two.
        // U3's line is in both and is credited to the first.
        std::size_t latest_log;
        int latest_minute;  // -1: none
    } expected[] = {
        // Its refusal at 60 sent nothing: the verify at 50 that found other data stands.
        {"U1", "differs", 2, 1, 4, 1, 50},
        {"U2", "failed", 1, 0, 2, 0, 30},
        {"U3", "programmed and verified", 1, 0, 1, 0, 40},
        {"U4", "read", 0, 0, 0, 0, -1},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.serial);
        const records::RadioRecord* r = radio(fleet, e.serial);
        ASSERT_NE(r, nullptr);
        // For U1 the four lines in order of time are 10 programmed, 15 failed, 50 programmed with
        // a verify that differs, and 60 refused. That makes two programmings and one refusal, with
        // minute 50 as the latest. Reading the logs one after the other without merging by time
        // would not show this order.
        EXPECT_EQ(records::state_of(*r), e.state);
        EXPECT_EQ(r->times_programmed, e.times_programmed);
        EXPECT_EQ(r->refusals_sent_nothing, e.refusals_sent_nothing);
        EXPECT_EQ(r->log_lines, e.log_lines);
        ASSERT_EQ(r->latest.has_value(), e.latest_minute >= 0);
        // U4 has no log line, so there is no latest entry to look into.
        if (r->latest) {
            EXPECT_EQ(r->latest_log, e.latest_log);
            EXPECT_EQ(r->latest->when, Clock::time_point(std::chrono::minutes(e.latest_minute)));
        }
    }
    // The backup is what gives U4 its state "read".
    EXPECT_TRUE(radio(fleet, "U4")->latest_backup.has_value());
}

// The state is that of the latest line that touched the radio; a refusal that sent
// nothing (no digest) is counted apart, and only stands when nothing else does.
TEST(FleetFrom, ARefusalThatSentNothingLeavesTheStateAsItWas) {
    // The digest tells the two kinds of refusal apart: empty means nothing was sent, present means
    // frames went out and the radio may have changed. The rule is for refusals only, so a failure
    // without a digest still replaces the state before it.
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> lines;
        const char* state;
        int latest_minute;
        int refusals_sent_nothing;
    } cases[] = {
        {"done already in this run, after its verify",
         {{"1", "U1", sha_a, "programmed", "yes", ""}, {"2", "U1", "", "refused", "no", ""}},
         "programmed and verified", 1, 1},
        {"refused twice after a failure",
         {{"1", "U1", sha_a, "failed", "no", ""}, {"2", "U1", "", "refused", "no", ""},
          {"3", "U1", "", "refused", "no", ""}},
         "failed", 1, 2},
        {"another model, refused before any write", {{"1", "U1", "", "refused", "no", ""}}, "refused", 1, 1},
        {"refused again: the latest refusal stands",
         {{"1", "U1", "", "refused", "no", ""}, {"2", "U1", "", "refused", "no", ""}}, "refused", 2, 2},
        {"programmed after its refusal",
         {{"1", "U1", "", "refused", "no", ""}, {"2", "U1", sha_a, "programmed", "no", ""}}, "programmed", 2, 1},
        {"a refusal with a digest sent frames",
         {{"1", "U1", sha_a, "programmed", "yes", ""}, {"2", "U1", sha_b, "refused", "no", ""}}, "refused", 2, 0},
        {"a failure without a digest still counts",
         {{"1", "U1", sha_a, "programmed", "yes", ""}, {"2", "U1", "", "failed", "no", ""}}, "failed", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const records::Fleet fleet = records::fleet_from({log_of(c.lines)}, {});
        ASSERT_EQ(fleet.radios.size(), 1u);
        const records::RadioRecord& r = fleet.radios[0];
        EXPECT_EQ(records::state_of(r), c.state);
        // Even a radio with nothing but refusals has a latest line, namely the last refusal.
        ASSERT_TRUE(r.latest.has_value());
        // In "refused twice after a failure" the lines are at 1, 2 and 3, yet the latest stays at
        // 1.
        EXPECT_EQ(r.latest->when, Clock::time_point(std::chrono::minutes(c.latest_minute)));
        EXPECT_EQ(r.refusals_sent_nothing, c.refusals_sent_nothing);
        // Refusals that leave the state alone are still counted as lines of the log.
        EXPECT_EQ(r.log_lines, static_cast<int>(c.lines.size()));
    }
}

// Only the line that decides the state is asked: it must say programmed, its verify must not have
// found other data, and its digest must be one the file gives for the identity in that same line.
// A missing verify is accepted. An earlier success does not help once a later line failed or was
// interrupted.
TEST(HoldsFile, TheLineThatDecidesAndTheDigestWithItsIdentity) {
    // The file gives sha_a without an identity, sha_b with ANI 1001.
    const records::FileDigests digests = [](const std::string& identity) -> std::vector<std::string> {
        if (identity.empty()) return {sha_a};
        if (identity == "ANI 1001") return {sha_b};
        return {};
    };
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> lines;
        bool holds;
    } cases[] = {
        {"programmed and verified with it", {{"1", "U1", sha_a, "programmed", "yes", ""}}, true},
        {"programmed without a verify", {{"1", "U1", sha_a, "programmed", "no", ""}}, true},
        {"with its own identity", {{"1", "U1", sha_b, "programmed", "yes", "ANI 1001"}}, true},
        {"another identity's frames", {{"1", "U1", sha_a, "programmed", "yes", "ANI 1001"}}, false},
        {"another file", {{"1", "U1", sha_b, "programmed", "yes", ""}}, false},
        {"the verify found other data", {{"1", "U1", sha_a, "programmed", "differs", ""}}, false},
        {"its last programming failed",
         {{"1", "U1", sha_a, "programmed", "yes", ""}, {"2", "U1", sha_a, "failed", "no", ""}}, false},
        {"interrupted after the file was in",
         {{"1", "U1", sha_a, "programmed", "yes", ""}, {"2", "U1", sha_b, "interrupted", "no", ""}}, false},
        {"a refusal that sent nothing leaves it as it was",
         {{"1", "U1", sha_a, "programmed", "yes", ""}, {"2", "U1", "", "refused", "no", ""}}, true},
        {"redone with the file after another",
         {{"1", "U1", sha_b, "programmed", "yes", ""}, {"2", "U1", sha_a, "programmed", "yes", ""}}, true},
        {"never programmed", {{"1", "U1", "", "refused", "no", ""}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const records::Fleet fleet = records::fleet_from({log_of(c.lines)}, {});
        ASSERT_EQ(fleet.radios.size(), 1u);
        EXPECT_EQ(records::holds_file(fleet.radios[0], digests), c.holds);
    }
}

}  // namespace
