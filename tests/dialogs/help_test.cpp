/*
 * Draws help pages on a scripted backend and reads the resulting screen back. The script's end
 * serves as a tool: with no key fed, a page that waits for input throws, which leaves it on the
 * screen to be examined. With a closing key fed beforehand the call returns, and the screen must
 * be as it was. A context that has no page must return without either.
 */
#include "dialogs/help.hpp"

#include <gtest/gtest.h>

#include "screens_state/state.hpp"
#include "dialogs/help_texts.hpp"
#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace {

class ShowHelp : public ::testing::Test {
protected:
    void SetUp() override { screens_state::reset_state(); }
    void TearDown() override { ui::stop(); }

    // Shows the page of context and stops where it waits for the OK button.
    ui::ScriptedBackend& show_and_hold(int context) {
        auto& be = ui::start_scripted();
        // The exception is the expected outcome: it proves that the page asked for input. A call
        // that returned by itself would fail here.
        EXPECT_THROW(dialogs::show_help(context), ui::ScriptExhausted);
        return be;
    }
};

TEST_F(ShowHelp, EveryPageStandsInItsBoxLeftAligned) {
    for (int context : {1, 3, 4, 9, 10, 11, 12, 15, 16, 17}) {
        SCOPED_TRACE(context);
        const dialogs::HelpPage* page = dialogs::help_page(context);
        // Fatal, because the page is dereferenced below.
        ASSERT_NE(page, nullptr);
        auto& be = show_and_hold(context);
        for (std::size_t i = 0; i < page->lines.size(); ++i) {
            const std::string& line = page->lines[i];
            // Line i of the text belongs i rows below the top inside row, starting at the left
            // inside column; with row1 at 5, the third line is on row 7.
            int r = page->row1 + static_cast<int>(i);
            EXPECT_EQ(be.row_text(r, page->col1, static_cast<int>(line.size())), line) << "line " << i;
        }
        // The frame lies one cell outside the inside area, the OK button on its last row.
        EXPECT_NE(be.row_text(page->row1 - 1, page->col1 - 1, 1), " ");
        EXPECT_NE(be.row_text(page->row2 + 1, page->col2 + 1, 1), " ");
        EXPECT_NE(be.row_text(page->row2).find("< OK >"), std::string::npos);
        EXPECT_EQ(be.cell(page->row1, page->col1).bg, 7);
    }
}

TEST_F(ShowHelp, OkClosesThePageAndRestoresTheScreen) {
    for (int close_key : {ui::key::enter, ui::key::esc, ui::key::space}) {
        SCOPED_TRACE(close_key);
        auto& be = ui::start_scripted();
        ui::screen_colour(ui::bright_white, ui::blue);
        ui::screen_clear();
        ui::flush();
        // A copy, taken after the flush so that it holds the cleared screen and does not change
        // with the page drawn later.
        ui::Screen before = be.screen();
        // The key must be queued before the call, which would otherwise run out of script and
        // throw.
        be.feed_key(close_key);
        dialogs::show_help(1);
        ui::flush();
        EXPECT_EQ(be.pending(), 0u);
        // Rows are compared by text alone; the one cell below is compared whole.
        for (int r = 1; r <= ui::screen_rows; ++r) EXPECT_EQ(be.row_text(r), before.text(r)) << r;
        EXPECT_EQ(be.cell(10, 10), before.at(10, 10));
    }
}

TEST_F(ShowHelp, ContextWithoutPageShowsNothingAndReturnsAtOnce) {
    for (int context : {0, 2, 5, 100, 200}) {
        auto& be = ui::start_scripted();
        ui::flush();
        ui::Screen before = be.screen();
        dialogs::show_help(context);  // would throw if it waited for input
        // Flushed again so that anything the call had drawn would show in the comparison.
        ui::flush();
        for (int r = 1; r <= ui::screen_rows; ++r) EXPECT_EQ(be.row_text(r), before.text(r)) << context;
    }
}

}  // namespace
