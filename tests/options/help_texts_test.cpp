/*
 * Checks the help pages, which are looked up by context number and hold a box position and a list
 * of lines. The first two tests walk context numbers to see that the listed pages fit their boxes
 * and that other numbers give null. The next three compare related pages line by line, so a change
 * to only one of them shows up. The last covers joining a page's lines into one string.
 */
#include "options/help_texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace options;

// Kept by hand: a context that gains a page belongs here and has to leave the list of contexts
// without one below.
constexpr int all_contexts[] = {1, 3, 4, 9, 10, 11, 12, 15, 16, 17};

// Every page must fit its box: the lines above the button row, each within the width.
TEST(HelpTexts, EveryPageFitsItsBox) {
    for (int context : all_contexts) {
        SCOPED_TRACE(context);
        const HelpPage* page = help_page(context);
        // Ends the whole test, not just this round, because the lines below dereference the page.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->context, context);
        int rows = page->row2 - page->row1 + 1;
        int width = page->col2 - page->col1 + 1;
        // One row is kept for the buttons: a box on rows 2 to 24 has 23 rows and may hold 22
        // lines.
        EXPECT_LE(static_cast<int>(page->lines.size()), rows - 1);
        for (const auto& line : page->lines) EXPECT_LE(static_cast<int>(line.size()), width) << line;
        EXPECT_GE(page->row1, 2);
        EXPECT_LE(page->row2, 24);
        EXPECT_GE(page->col1, 2);
        EXPECT_LE(page->col2, 79);
        // Three empty lines in a row between two texts would join to four bars, so at most two may
        // stand together there.
        EXPECT_EQ(help_box_text(*page).find("||||"), std::string::npos);
    }
}

TEST(HelpTexts, ContextsWithoutPageHaveNone) {
    for (int context : {0, 2, 5, 6, 7, 8, 13, 14, 18, 100, 200, -1}) EXPECT_EQ(help_page(context), nullptr) << context;
}

TEST(HelpTexts, ChannelListPagesDifferOnlyInTheFirstTextLine) {
    const auto& control = help_page(help_context::control_channels)->lines;
    const auto& repeater = help_page(help_context::repeater_channels)->lines;
    ASSERT_EQ(control.size(), repeater.size());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < control.size(); ++i)
        if (control[i] != repeater[i]) differing.push_back(i);
    // Indexes count from zero, so this is the third line. Passing also proves that both pages are
    // long enough for the two reads below.
    ASSERT_EQ(differing, std::vector<std::size_t>{2});
    EXPECT_EQ(control[2], "  Control code must be within the range of");
    EXPECT_EQ(repeater[2], "  Repeater code must be within the range of");
}

TEST(HelpTexts, OnlyTheConventionalAndMotorolaSystemPageHasTheSystemIdNote) {
    const auto& with_note = help_page(help_context::conventional_motorola_system)->lines;
    const auto& ltr = help_page(help_context::ltr_system)->lines;
    EXPECT_EQ(with_note.back(), "  NOTE         : System ID is a 4-digit-hexadecimal-number");
    EXPECT_EQ(ltr.back(), "");
    EXPECT_EQ(with_note[3], "  space        : Toggle between DISABLE and ENABLE");
    EXPECT_EQ(ltr[3], "  space        : Toggle between DISABLE/ENABLE or 0/1");
    ASSERT_EQ(with_note.size(), ltr.size());
    for (std::size_t i = 0; i < ltr.size(); ++i) {
        if (i != 3 && i + 1 != ltr.size()) {
            EXPECT_EQ(with_note[i], ltr[i]) << i;
        }
    }
}

// The LTR group page is the conventional one up to Erase with its own toggle line; the
// Motorola page is the LTR one without the toggle line.
TEST(HelpTexts, GroupPagesDeriveFromTheConventionalPage) {
    auto conventional = help_page(help_context::conventional_group)->lines;
    const auto& ltr = help_page(help_context::ltr_group)->lines;
    const auto& motorola = help_page(help_context::motorola_group)->lines;

    auto erase = std::find(conventional.begin(), conventional.end(), "  Erase        : Erase this group");
    // Without this stop, a reworded Erase line would make erase + 1 below step past the end.
    ASSERT_NE(erase, conventional.end());
    std::vector<std::string> expected_ltr(conventional.begin(), erase + 1);
    expected_ltr[3] = "  space        : Toggle between DISPATCH and NETWORK";
    expected_ltr.push_back("");
    EXPECT_EQ(ltr, expected_ltr);

    std::vector<std::string> expected_motorola = expected_ltr;
    expected_motorola.erase(expected_motorola.begin() + 3);
    EXPECT_EQ(motorola, expected_motorola);
    EXPECT_EQ(conventional.back(), "        range [1-602,604-830]");
}

TEST(HelpTexts, BoxTextJoinsLinesWithBars) {
    const HelpPage* page = help_page(help_context::tx_timeout);
    std::string text = help_box_text(*page);
    // Three lines need two bars; a line with a bar of its own would upset the count.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')), page->lines.size() - 1);
    EXPECT_EQ(text.substr(0, 27), "                HELP FILE||");
    // The page ends with an empty line, so the text ends with the bar before it.
    EXPECT_EQ(text.back(), '|');
}

}  // namespace
