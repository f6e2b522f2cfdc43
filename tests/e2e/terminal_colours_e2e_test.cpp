// The real program in a terminal: every cell it shows is in colours it chose, never in the
// terminal's own, whatever the terminal's colour count and the display setting, through a
// menu, a dialog and the moves between their items.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

constexpr const char* maker_line = "  MERIDIAN FIELD RADIO LIMITED.  ";

struct ColourCase {
    const char* name;
    const char* term;
    const char* display_cfg;  // empty: the first start, monochrome
};

std::ostream& operator<<(std::ostream& os, const ColourCase& c) { return os << c.name; }

// The first cell drawn in the terminal's own colours, or "" when there is none.
std::string cell_in_terminal_colours(const Terminal& t) {
    for (int r = 1; r <= e2e::PtyProcess::rows; ++r)
        for (int c = 1; c <= e2e::PtyProcess::cols; ++c) {
            const e2e::CellView cell = t.cell(r, c);
            if (cell.fg < 0 || cell.bg < 0) {
                std::ostringstream where;
                where << "row " << r << " column " << c << " fg " << cell.fg << " bg " << cell.bg;
                return where.str();
            }
        }
    return "";
}

class TerminalColoursE2e : public ::testing::TestWithParam<ColourCase> {
protected:
    TerminalColoursE2e()
        : t({std::string("TERM=") + GetParam().term, Terminal::default_program()},
            files(GetParam().display_cfg), "/usr/bin/env") {}

    static std::vector<std::pair<std::string, std::string>> files(const std::string& cfg) {
        if (cfg.empty()) return {};
        return {{"display.cfg", cfg}};
    }

    // Sends keys, lets the screen settle and checks it.
    void after(const std::string& keys_sent, const char* step) {
        t.send(keys_sent);
        t.settle(200);
        EXPECT_EQ(cell_in_terminal_colours(t), "") << step << "\n" << t.dump();
    }

    Terminal t;
};

TEST_P(TerminalColoursE2e, NoCellIsInTheTerminalsOwnColours) {
    ASSERT_TRUE(t.wait_for_at(20, 23, maker_line)) << t.dump();
    after("", "first screen");

    t.send(keys::fkey(10));
    ASSERT_TRUE(t.wait_for("Load      F4")) << t.dump();
    after("", "File menu");
    after(keys::down + keys::down, "File menu, two down");
    after(keys::up, "File menu, one up");
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone("Load      F4")) << t.dump();
    ASSERT_TRUE(t.wait_for(maker_line)) << t.dump();
    after("", "menu closed");

    t.send(keys::fkey(8));
    ASSERT_TRUE(t.wait_for("< Home: Group Info >")) << t.dump();
    after("", "system editor");
    after(keys::down + keys::down + keys::down, "system editor, three down");
    after(keys::up + keys::up, "system editor, two up");
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone("< Home: Group Info >")) << t.dump();
    ASSERT_TRUE(t.wait_for(maker_line)) << t.dump();
    after("", "system editor closed");
    e2e::quit(t);
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalColoursE2e,
                         ::testing::Values(ColourCase{"sixteen_colours_monochrome", "xterm-256color", ""},
                                           ColourCase{"sixteen_colours_colour", "xterm-256color", "-1 \r\n 2 \r\n\r\n"},
                                           ColourCase{"eight_colours_monochrome", "xterm", ""},
                                           ColourCase{"eight_colours_colour", "xterm", "-1 \r\n 2 \r\n\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
