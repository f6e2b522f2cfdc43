// program --watch's lines: each cable's line as the board and the events show it, the
// totals, the bell on a terminal only, and one event line per state (not per percent).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cli/watch_front.hpp"

namespace {

using jobs::CableState;

// A percent of -1 stands for no percentage, and an empty serial or reason for none known, so a
// case states just what its event carries.
jobs::CableEvent event(CableState state, int percent = -1, std::string serial = "", std::string reason = "",
                       std::optional<fleet::Identity> identity = std::nullopt) {
    jobs::CableEvent e;
    e.state = state;
    e.percent = percent;
    e.serial = std::move(serial);
    e.reason = std::move(reason);
    e.identity = std::move(identity);
    return e;
}

fleet::Identity ani(const std::string& code) {
    fleet::Identity id;
    id.ani_code = code;
    return id;
}

struct LineCase {
    const char* name;
    jobs::CableEvent event;
    std::string board, event_line;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CableLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CableLine, SaysTheStateTheRadioAndItsIdentity) {
    const LineCase& c = GetParam();
    // The last argument picks the form: true is the board's line with the percentage, false the
    // event line without it. For backup at 40 that is "backup 40 %, U00A001" against "backup,
    // U00A001".
    EXPECT_EQ(cli::WatchLines::cable_line("/dev/ttyUSB0", c.event, true), c.board);
    EXPECT_EQ(cli::WatchLines::cable_line("/dev/ttyUSB0", c.event, false), c.event_line);
}

// The lambda makes each case's name part of its test's name, so names must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CableLine,
    ::testing::Values(
        LineCase{"waiting", event(CableState::waiting), "/dev/ttyUSB0: waiting", "/dev/ttyUSB0: waiting"},
        LineCase{"backup", event(CableState::backup, 40, "U00A001"), "/dev/ttyUSB0: backup 40 %, U00A001",
                 "/dev/ttyUSB0: backup, U00A001"},
        LineCase{"programming", event(CableState::programming, 60, "U00A001", "", ani("1001")),
                 "/dev/ttyUSB0: programming 60 %, U00A001 (ANI 1001)", "/dev/ttyUSB0: programming, U00A001 (ANI 1001)"},
        LineCase{"done", event(CableState::done, -1, "U00A001", "", ani("1001")),
                 "/dev/ttyUSB0: done: take it off, U00A001 (ANI 1001)", "/dev/ttyUSB0: done: take it off, U00A001 (ANI 1001)"},
        LineCase{"failed", event(CableState::failed, -1, "U00A002", "no answer"), "/dev/ttyUSB0: failed: no answer, U00A002",
                 "/dev/ttyUSB0: failed: no answer, U00A002"},
        LineCase{"cable_lost", event(CableState::cable_lost), "/dev/ttyUSB0: cable lost", "/dev/ttyUSB0: cable lost"},
        // The run's end names no radio, though the cable's last one is still known.
        LineCase{"finished", event(CableState::finished, -1, "U00A002", "stopped"), "/dev/ttyUSB0: finished: stopped",
                 "/dev/ttyUSB0: finished: stopped"},
        // A sentence of the identity source's goes on the line in its lower case.
        LineCase{"plan_used", event(CableState::finished, -1, "", "Every row of the plan is used"),
                 "/dev/ttyUSB0: finished: every row of the plan is used",
                 "/dev/ttyUSB0: finished: every row of the plan is used"},
        // A reason that names the radio does not name it twice.
        LineCase{"done_already",
                 event(CableState::done_already, -1, "U00D001", "U00D001 was programmed in this run already"),
                 "/dev/ttyUSB0: done already: U00D001 was programmed in this run already",
                 "/dev/ttyUSB0: done already: U00D001 was programmed in this run already"}),
    [](const auto& info) { return std::string(info.param.name); });

// The values are done, failed, refused and the hourly rate. The rate is rounded (41.6 gives 42),
// and the refused part appears when it is not zero, in brackets after the failed count.
TEST(WatchTotals, NameDoneFailedRefusedAndTheRate) {
    EXPECT_EQ(cli::WatchLines::totals_line({3, 1, 0, 41.6}), "done 3, failed 1, 42 radios per hour");
    EXPECT_EQ(cli::WatchLines::totals_line({0, 2, 1, 0}), "done 0, failed 2 (1 refused), 0 radios per hour");
}

// What the front wrote to stderr (and stdout) for the events given.
struct Written {
    std::string out, err;
};
// Runs a front over in-memory streams and returns the text it wrote to both. The steps must keep
// their order: front destroyed, streams closed, buffers copied, buffers freed.
Written feed(cli::WatchLines::Style style, const std::vector<jobs::CableEvent>& events) {
    char *out_buf = nullptr, *err_buf = nullptr;
    std::size_t out_len = 0, err_len = 0;
    cli::Context c;
    c.out = ::open_memstream(&out_buf, &out_len);
    c.err = ::open_memstream(&err_buf, &err_len);
    {
        // The inner block ends the front's life before the streams are closed, so nothing it does
        // in its destructor can reach a closed FILE.
        cli::WatchLines front(c, {"demo"}, "FLEET7.dat", style);
        for (const auto& e : events) front.cable(e);
    }
    // open_memstream sets the pointer and the length reliably only after a flush or close, so the
    // strings are made after this. The buffers then belong to the caller and are released with
    // free.
    std::fclose(c.out);
    std::fclose(c.err);
    Written w{std::string(out_buf, out_len), std::string(err_buf, err_len)};
    std::free(out_buf);
    std::free(err_buf);
    return w;
}

// Two radios on one cable, the first done and the second failed. The two programming events differ
// just in their percentage, so seven events make six event lines; the board's bell count is 1 for
// done and 3 for failed.
const std::vector<jobs::CableEvent> one_radio_each = {
    event(CableState::radio_found, -1, "U00A001"), event(CableState::programming, 0, "U00A001"),
    event(CableState::programming, 50, "U00A001"), event(CableState::done, -1, "U00A001"),
    event(CableState::waiting),                    event(CableState::radio_found, -1, "U00A002"),
    event(CableState::failed, -1, "U00A002", "no answer")};

TEST(WatchLines, EventsAreOneLinePerStateWithoutBellOrRedrawing) {
    // The style's values are board, events and bell, in that order.
    const Written w = feed({false, true, false}, one_radio_each);
    EXPECT_EQ(w.err,
              "demo: radio found, U00A001\ndemo: programming, U00A001\ndemo: done: take it off, U00A001\n"
              "demo: waiting\ndemo: radio found, U00A002\ndemo: failed: no answer, U00A002\n");
    EXPECT_EQ(w.out, "");
}

TEST(WatchLines, TheBoardRingsOnceForDoneThreeTimesForFailedUnlessTold) {
    for (const bool bell : {true, false}) {
        const Written w = feed({true, false, bell}, one_radio_each);
        EXPECT_EQ(std::count(w.err.begin(), w.err.end(), '\a'), bell ? 4 : 0) << bell;
        EXPECT_NE(w.err.find("demo: failed: no answer, U00A002"), std::string::npos);
        // An event line would end right after the serial. Its absence shows that the board writes
        // progress in another way, by drawing over its lines.
        EXPECT_EQ(w.err.find("demo: programming, U00A001\n"), std::string::npos) << "the board's lines are redrawn";
    }
}

// The first line holds what the context is given, the second the style expected from it.
struct StyleCase {
    bool terminal, quiet, json, no_bell;
    bool board, events, bell;
};

TEST(WatchLines, TheBoardOnATerminalEventsWithoutOneNothingWhenQuiet) {
    // Quiet wins over the terminal and switches all three off. With --json the events are used
    // even on a terminal, and the bell is off though no_bell is not set.
    for (const StyleCase& c : std::vector<StyleCase>{
             {true, false, false, false, true, false, true},
             {true, false, false, true, true, false, false},
             {false, false, false, false, false, true, false},
             {true, true, false, false, false, false, false},
             {false, true, false, false, false, false, false},
             // --json: the objects on stdout, the events on stderr.
             {true, false, true, false, false, true, false},
         }) {
        cli::Context ctx;
        ctx.err_is_terminal = c.terminal;
        ctx.options.quiet = c.quiet;
        ctx.options.json = c.json;
        ctx.options.no_bell = c.no_bell;
        const auto s = cli::WatchLines::style_of(ctx);
        // A failing row is shown as its four inputs in digits: 1010 is the --json row, with
        // terminal 1, quiet 0, json 1 and no_bell 0.
        SCOPED_TRACE(std::to_string(c.terminal) + std::to_string(c.quiet) + std::to_string(c.json) + std::to_string(c.no_bell));
        EXPECT_EQ(s.board, c.board);
        EXPECT_EQ(s.events, c.events);
        EXPECT_EQ(s.bell, c.bell);
    }
}

// A refusal says why; a radio never written has no "verified" part; the rest is program's.
TEST(WatchResultLine, ARefusalGivesItsReasonAndNoVerifyForARadioNeverWritten) {
    // Builds a report for a cable called demo. Verified is set to no in each one, so whether
    // "verified no" appears in the text depends on touched alone.
    const auto line = [](std::string serial, jobs::Outcome outcome, std::string reason, bool touched) {
        cli::Report report;
        report.link.port = "demo";
        report.file = "FLEET7.dat";
        report.link.result.serial = std::move(serial);
        report.link.result.outcome = outcome;
        report.link.result.reason = std::move(reason);
        report.link.result.touched = touched;
        report.link.result.operation = radio_link::Operation::program;
        report.link.result.verified = jobs::Verified::no;
        return cli::WatchLines::result_text(report);
    };
    // The reason already starts with the serial, so the line begins with the cable only. When the
    // reason does not name the radio, as in the row for the used plan, the line starts "U00A001 on
    // demo" and the sentence loses its capital.
    EXPECT_EQ(line("UD00001", jobs::Outcome::refused, "UD00001 was programmed in this run already", false),
              "demo: refused: UD00001 was programmed in this run already, 0.0 s");
    EXPECT_EQ(line("", jobs::Outcome::refused, "this is not a KT730R radio (another model answers)", false),
              "demo: refused: this is not a KT730R radio (another model answers), 0.0 s");
    EXPECT_EQ(line("U00A001", jobs::Outcome::refused, "Every row of the plan is used", false),
              "U00A001 on demo: refused: every row of the plan is used, 0.0 s");
    EXPECT_EQ(line("U00A001", jobs::Outcome::refused, "reading is locked", true),
              "U00A001 on demo: refused: reading is locked, verified no, 0.0 s");
    EXPECT_EQ(line("U00A001", jobs::Outcome::programmed, "", true), "U00A001 on demo: programmed, verified no, 0.0 s");
}

// The end keeps the board readable: each cable's last line, why the run ended, the totals.
TEST(WatchLines, TheBoardsEndKeepsEachCablesLastLineAndWhyTheRunEnded) {
    for (const bool board : {true, false}) {
        char* err_buf = nullptr;
        std::size_t err_len = 0;
        cli::Context c;
        // Standard output is not looked at here, so a temporary file takes it, and the stream for
        // stderr is the one kept in memory.
        c.out = std::tmpfile();
        c.err = ::open_memstream(&err_buf, &err_len);
        {
            cli::WatchLines front(c, {"demo"}, "FLEET7.dat", {board, !board, false});
            front.cable(event(CableState::done, -1, "U00A001"));
            front.cable(event(CableState::finished, -1, "U00A001", "1 radios done"));
            jobs::WatchSummary summary;
            summary.totals = {1, 0, 0, 60};
            // end is called while the front and both streams still exist. The finished event
            // before it names U00A001, yet the expected line for it shows no radio.
            front.end(summary);
        }
        std::fclose(c.out);
        std::fclose(c.err);
        const std::string err(err_buf, err_len);
        std::free(err_buf);
        // The same three lines must close the output in both styles: the cable's last state, the
        // reason for the end, then the totals.
        const std::string tail = "demo: done: take it off, U00A001\ndemo: finished: 1 radios done\n"
                                 "done 1, failed 0, 60 radios per hour\n";
        // Guards the subtraction below. If err were shorter than tail, the unsigned difference
        // would wrap to a huge position and substr would throw instead of showing the text.
        ASSERT_GE(err.size(), tail.size()) << err;
        EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << board << "\n" << err;
        if (board) {
            // While it runs, the board has one line for a cable and joins the end to the last
            // state with a semicolon. The closing lines checked above split the two again.
            EXPECT_NE(err.find("demo: done: take it off, U00A001; finished: 1 radios done"), std::string::npos) << err;
        }
    }
}

}  // namespace
