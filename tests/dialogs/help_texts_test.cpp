/*
 * Checks the help pages as data, without drawing them: that each fits its box, where the box lies,
 * and what the lines say. Six pages are written out in full, and the other four are checked by how
 * they differ from those or from one another. A change to a basic page can therefore fail in the
 * tests of the pages related to it. The last test covers the joined form in which a page's text is
 * put into its box.
 */
#include "dialogs/help_texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace dialogs;

// The contexts that have a page. Together with the list in ContextsWithoutPageHaveNone it covers 0
// to 18 without a gap, so a context that gains or loses its page has to move from one list to the
// other.
constexpr int all_contexts[] = {1, 3, 4, 9, 10, 11, 12, 15, 16, 17};

// Every page must fit its box: the lines above the button row, each within the width.
TEST(HelpTexts, EveryPageFitsItsBox) {
    for (int context : all_contexts) {
        SCOPED_TRACE(context);
        const HelpPage* page = help_page(context);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->context, context);
        // Both ends belong to the inside area, hence the + 1. For context 1, rows 3 to 21 give 19
        // rows and columns 3 to 77 a width of 75.
        int rows = page->row2 - page->row1 + 1;
        int width = page->col2 - page->col1 + 1;
        // The last row is kept for the OK button. The main menu page has 17 lines where 18 would
        // fit, so there is room for one more before its box has to grow.
        EXPECT_LE(static_cast<int>(page->lines.size()), rows - 1);
        for (const auto& line : page->lines) EXPECT_LE(static_cast<int>(line.size()), width) << line;
        // The frame is drawn one cell outside this area, so the limits of 2 to 24 and 2 to 79 keep
        // it within rows 1 to 25 and columns 1 to 80.
        EXPECT_GE(page->row1, 2);
        EXPECT_LE(page->row2, 24);
        EXPECT_GE(page->col1, 2);
        EXPECT_LE(page->col2, 79);
        // Lines are joined by single bars, so four in a row would mean three empty lines one after
        // another.
        EXPECT_EQ(help_box_text(*page).find("||||"), std::string::npos);
    }
}

// The inside area without the frame, in the order top, left, bottom, right.
struct PageArea {
    int context, row1, col1, row2, col2;
};

TEST(HelpTexts, EachPageHasItsInsideArea) {
    constexpr PageArea areas[] = {
        {1, 3, 3, 21, 77},    {3, 6, 33, 21, 78},   {4, 11, 27, 22, 78},  {9, 6, 6, 21, 78},
        {10, 12, 33, 23, 78}, {11, 12, 33, 23, 78}, {12, 6, 6, 22, 78},   {15, 7, 16, 22, 78},
        {16, 10, 16, 22, 78}, {17, 10, 16, 21, 78},
    };
    for (const PageArea& a : areas) {
        SCOPED_TRACE(a.context);
        const HelpPage* page = help_page(a.context);
        ASSERT_NE(page, nullptr);
        // Compared as one array, so a failure covers the four edges together and not just the
        // first that differs.
        EXPECT_EQ((std::array{page->row1, page->col1, page->row2, page->col2}),
                  (std::array{a.row1, a.col1, a.row2, a.col2}));
    }
}

// The pages that no other page is derived from, line for line.
TEST(HelpTexts, PagesReadExactly) {
    // These two lines are shared by several of the pages below, so a change of wording here
    // applies to each of them.
    const std::string help_line = "  Help   : Display this help file";
    const std::string space_line = "  space  : Toggle between DISABLE and ENABLE";
    // Six of the ten pages. The repeater channel, LTR system, LTR group and Motorola group pages
    // are missing here because later tests compare them with these.
    const std::vector<std::pair<int, std::vector<std::string>>> pages = {
        {help_context::main_menu,
         {" File       : Load    - Loads a programming data file from disk",
          "              Save    - Saves programming data to disk",
          "              Delete  - Erases a programming data file",
          "              Print   - Prints programming data",
          "              Help    - Displays this help file",
          "              Exit    - Quits program and Returns to DOS",
          " Data       : Clear   - Clears data of all systems and groups",
          "              Common Data - Allows entries of the common data",
          "              System Data - Allows entries of the system data",
          " Transfer   : Program - Programs data to the radio",
          "              Read    - Reads data from the radio",
          "              Program fleet - Programs one radio after another",
          " SetUp      : Select the monitor and COM port",
          "              Verify after Program  - Reads back what was programmed",
          "              Backup before Program - Keeps what the radio held first",
          "              Serial ports - Chooses the devices of COM1 and COM2",
          " MOUSE      : Only use the left mouse button"}},
        {help_context::common_data,
         {"                   HELP FILE", "", space_line,
          "  +      : Increase value of selected item",
          "  -      : Decrease value of selected item",
          "  OK     : Save  all of  common data then go", "           back to main menu",
          "  Cancel : Go back  to  main menu  without", "           saving any data", help_line, "",
          "  NOTE   : ANI code can contain maximum", "           16 digits/characters (0-9, *, #)"}},
        {help_context::tx_timeout,
         {"                HELP FILE", "", "  +      : Increase value of selected item",
          "  -      : Decrease value of selected item", space_line,
          "  OK     : Save current values of TX Time-out", "           Timer & exit to the previous menu",
          "  Cancel : Go back to the previous menu without", "           saving any data", help_line, ""}},
        {help_context::control_channels,
         {"                   HELP FILE", "", "  Control code must be within the range of",
          "               [1-602,604-830]", "", "  OK     : Save all of data & go back to",
          "           system menu", "  Cancel : Go back to system menu without", "           saving any data",
          help_line, ""}},
        {help_context::conventional_motorola_system,
         {"                HELP FILE", "", "  +/-          : Increase/Decrease value of selected item",
          "  space        : Toggle between DISABLE and ENABLE",
          "  OK           : Save current values of this system", "                 then exit to the main menu",
          "  Cancel       : Go back to the main menu without saving any data",
          "  Help         : Display this help file", "  Delete       : Delete this system and related groups",
          "  Add          : Add a new system", "  Group Info   : Go to group menu",
          "  Previous Sys : Go to the previous system", "  Next Sys     : Go to the next system",
          "  NOTE         : System ID is a 4-digit-hexadecimal-number"}},
        {help_context::conventional_group,
         {"                HELP FILE", "", "  +/-          : Increase/Decrease value of selected item",
          "  space        : Toggle between DISABLE and ENABLE",
          "  OK           : Save current values of this group", "                 then exit to the system menu",
          "  Cancel       : Go back to the system menu without saving", "                 any data",
          "  Help         : Display this help file", "  Erase        : Erase this group", "  NOTE :",
          "        FCC Channel Number: A valid FCC code within the", "        range [1-602,604-830]"}},
    };
    for (const auto& [context, lines] : pages) {
        SCOPED_TRACE(context);
        const HelpPage* page = help_page(context);
        ASSERT_NE(page, nullptr);
        // Empty lines count too: the TX time-out page ends with one, and dropping it would change
        // the number of lines and the joined text.
        EXPECT_EQ(page->lines, lines);
    }
}

TEST(HelpTexts, ContextsWithoutPageHaveNone) {
    // Besides the gaps between the pages, this takes numbers beyond both ends (-1, 18, 100 and
    // 200), which have to give a null pointer and not a neighbouring page.
    for (int context : {0, 2, 5, 6, 7, 8, 13, 14, 18, 100, 200, -1}) EXPECT_EQ(help_page(context), nullptr) << context;
}

TEST(HelpTexts, ChannelListPagesDifferOnlyInTheFirstTextLine) {
    const auto& control = help_page(help_context::control_channels)->lines;
    const auto& repeater = help_page(help_context::repeater_channels)->lines;
    // The loop indexes both pages by the length of the first, so unequal lengths have to stop the
    // test here.
    ASSERT_EQ(control.size(), repeater.size());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < control.size(); ++i)
        if (control[i] != repeater[i]) differing.push_back(i);
    // Index 2 is the third line, after the title and an empty line. The two checks that follow pin
    // its wording on both pages.
    ASSERT_EQ(differing, std::vector<std::size_t>{2});
    EXPECT_EQ(control[2], "  Control code must be within the range of");
    EXPECT_EQ(repeater[2], "  Repeater code must be within the range of");
}

TEST(HelpTexts, OnlyTheConventionalAndMotorolaSystemPageHasTheSystemIdNote) {
    const auto& with_note = help_page(help_context::conventional_motorola_system)->lines;
    const auto& ltr = help_page(help_context::ltr_system)->lines;
    EXPECT_EQ(with_note.back(), "  NOTE         : System ID is a 4-digit-hexadecimal-number");
    // The LTR page has an empty line where the other has the note, which keeps the two equally
    // long and lets them be compared index by index.
    EXPECT_EQ(ltr.back(), "");
    EXPECT_EQ(with_note[3], "  space        : Toggle between DISABLE and ENABLE");
    EXPECT_EQ(ltr[3], "  space        : Toggle between DISABLE/ENABLE or 0/1");
    ASSERT_EQ(with_note.size(), ltr.size());
    for (std::size_t i = 0; i < ltr.size(); ++i) {
        // Leaves out the two lines already checked above, the toggle line at index 3 and the last
        // one. With 14 lines those are 3 and 13, and the other twelve have to be the same on both
        // pages.
        if (i != 3 && i + 1 != ltr.size()) {
            EXPECT_EQ(with_note[i], ltr[i]) << i;
        }
    }
}

// The LTR group page is the conventional one up to Erase with its own toggle line; the
// Motorola page is the LTR one without the toggle line.
TEST(HelpTexts, GroupPagesDeriveFromTheConventionalPage) {
    // The conventional page is the starting point from which both expected pages are built, step
    // by step, in vectors of their own.
    auto conventional = help_page(help_context::conventional_group)->lines;
    const auto& ltr = help_page(help_context::ltr_group)->lines;
    const auto& motorola = help_page(help_context::motorola_group)->lines;

    auto erase = std::find(conventional.begin(), conventional.end(), "  Erase        : Erase this group");
    // Without this stop a reworded Erase line would make erase + 1 run past the end of the vector.
    ASSERT_NE(erase, conventional.end());
    // The + 1 keeps the Erase line itself. It is at index 9, so ten lines are copied and the NOTE
    // with its two lines is left behind.
    std::vector<std::string> expected_ltr(conventional.begin(), erase + 1);
    // Index 3 is the toggle line. It is replaced and not removed, so the lines after it stay where
    // they are; the added empty line then brings the LTR page to eleven.
    expected_ltr[3] = "  space        : Toggle between DISPATCH and NETWORK";
    expected_ltr.push_back("");
    EXPECT_EQ(ltr, expected_ltr);

    std::vector<std::string> expected_motorola = expected_ltr;
    // Starts from the finished LTR page, so the Motorola page also ends with the empty line and
    // has ten lines.
    expected_motorola.erase(expected_motorola.begin() + 3);
    EXPECT_EQ(motorola, expected_motorola);
    EXPECT_EQ(conventional.back(), "        range [1-602,604-830]");
}

TEST(HelpTexts, BoxTextJoinsLinesWithBars) {
    const HelpPage* page = help_page(help_context::tx_timeout);
    std::string text = help_box_text(*page);
    // Bars stand between lines and not after the last one, so the page's 11 lines give 10. The
    // count works because no line of this page contains a bar.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')), page->lines.size() - 1);
    // The title line has 25 characters and two bars follow it, 27 in all: one ends the title and
    // the other ends the empty second line.
    EXPECT_EQ(text.substr(0, 27), "                HELP FILE||");
    // The page ends with an empty line, so the text ends with the bar before it.
    EXPECT_EQ(text.back(), '|');
}

}  // namespace
