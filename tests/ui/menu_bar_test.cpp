// The menu bar and the list box, driven through the scripted backend.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace {

namespace k = ui::key;

// Queues keys and clicks on the scripted backend, runs the menu poll or the list box over them,
// and checks the choice returned and the text and colours left on the screen. The MenuBar fixture
// starts the toolkit, registers the table of entries and draws the bar; the ListBox fixture only
// starts it, since list_box draws itself. When the toolkit wants input and the queue is empty the
// backend throws ScriptExhausted, and several tests use this to stop with a menu or list still
// open and look at it. The toolkit is shared by the whole process, so a test that needs a fresh
// one starts it again and takes the new backend pointer.
struct Entry {
    // Item 0 is the title on the bar; items from 1 are the rows of the menu below it.
    int menu, item;
    const char* text;
    // hot is the position, counted from 1, of the highlighted letter in text, leading blanks
    // included: 2 in "Exit" is the x, 2 in " Data" the D. A shortcut of 0 means none is
    // registered.
    int hot, shortcut;
};

// A bar shaped like the program's: four menus with items and four inert titles.
const std::vector<Entry> bar = {
    {1, 0, "File", 1, 0},
    {1, 1, "Load      F4", 1, k::f4},
    {1, 2, "Save      F2", 1, k::f2},
    {1, 3, "Delete      ", 1, 0},
    {1, 4, "Print     F5", 1, k::f5},
    {1, 5, "-", 1, 0},
    {1, 6, "Help      F1", 1, k::f1},
    {1, 7, "Exit      Ctrl-X", 2, k::ctrl_x},
    {2, 0, " Data", 2, 0},
    {2, 1, "Common Data    F9", 3, k::f9},
    {2, 2, "System Data    F8", 1, k::f8},
    {2, 3, "Clear          F3", 1, k::f3},
    {3, 0, " Transfer", 2, 0},
    {3, 1, "Program      F6", 1, k::f6},
    {3, 2, "Read         F7", 1, k::f7},
    {4, 0, " SetUp", 2, 0},
    {4, 1, " Color Monitor      ", 2, 0},
    {4, 2, " Monochrome Monitor ", 2, 0},
    {4, 3, " COM1               ", 5, 0},
    {5, 0, "      ", 1, 0},
    {6, 0, "      Alt= Menu", 1, 0},
    {7, 0, " ** KT730R", 1, 0},
    {8, 0, " Version 1.8  **", 1, 0},
};

// The bar starts with one blank, then the titles follow with nothing between them but their own
// blanks. File is at columns 2 to 5, Data from 6, Transfer from 11 and SetUp from 20, which the
// column numbers in the tests rely on. The whole is 72 columns long.
const std::string bar_text =
    std::string(" File Data Transfer SetUp") + "      " + "      Alt= Menu" + " ** KT730R" + " Version 1.8  **";

class MenuBar : public ::testing::Test {
protected:
    // Also called in the middle of some tests to get back to a closed bar after a poll that threw.
    // The items must be registered before show_menu_bar, which measures and draws them.
    void SetUp() override {
        be = &ui::start_scripted();
        ui::menu_init();
        for (const Entry& e : bar) {
            ui::menu_item_set(e.menu, e.item, ui::item_enabled, e.text, e.hot);
            if (e.shortcut) ui::shortcut_key_set(e.menu, e.item, e.shortcut);
        }
        ui::menu_item_check(4, 1, true);
        ui::menu_on();
        // The text, hot, disabled and highlight colours all differ, so a cell's colour tells which
        // role it was drawn in.
        ui::menu_colours({.text = 0, .background = 7, .hot = 4, .disabled = 8, .highlight_text = 15,
                          .highlight_background = 0, .highlight_hot = 12});
        ui::screen_colour(ui::bright_white, ui::blue);
        ui::screen_clear();
        EXPECT_TRUE(ui::show_menu_bar());
    }
    void TearDown() override { ui::stop(); }

    // Runs one poll over the given keys; returns the choice, or {0, 0} when none is pending.
    std::pair<int, int> poll(const std::vector<int>& keys) {
        for (int kc : keys) be->feed_key(kc);
        ui::menu_key_poll();
        // Proves that the poll took every key. A choice made too early would leave keys in the
        // queue and fail here, even if the choice itself were the expected one.
        EXPECT_EQ(be->pending(), 0u);
        if (!ui::choice_pending()) return {0, 0};
        // Reading both menu and item also clears the pending choice, so the helper can be called
        // again in the same test.
        const int m = ui::chosen_menu();
        return {m, ui::chosen_item()};
    }
    // Leaves the menu pulled down: the poll stops for lack of input.
    void pull_down(const std::vector<int>& keys) {
        for (int kc : keys) be->feed_key(kc);
        // With a menu open the poll keeps asking for input instead of returning, so the empty
        // queue ends it by exception and the menu stays drawn for inspection.
        EXPECT_THROW(ui::menu_key_poll(), ui::ScriptExhausted);
    }
    // Flushes first, so that the backend's cells hold what has been drawn so far.
    std::string row(int r, int c = 1, int len = ui::screen_cols) {
        ui::flush();
        return be->row_text(r, c, len);
    }
    // Not owned. It has to be assigned again after each start_scripted, as the tests that restart
    // the toolkit do.
    ui::ScriptedBackend* be = nullptr;
};

TEST_F(MenuBar, BarTextAndColours) {
    EXPECT_EQ(row(1), bar_text + std::string(80 - bar_text.size(), ' '));
    const ui::Cell& f = be->cell(1, 2);
    EXPECT_EQ(f.fg, 4);  // hot letter
    EXPECT_EQ(f.bg, 7);
    EXPECT_EQ(be->cell(1, 3).fg, 0);
    EXPECT_EQ(be->cell(1, 6).fg, 0);   // blank of " Data"
    EXPECT_EQ(be->cell(1, 7).fg, 4);   // its D
    EXPECT_EQ(be->cell(1, 80).bg, 7);  // the bar runs to the right edge
    EXPECT_EQ(be->cell(2, 1).bg, ui::blue);
}

// The refusal shows a message and waits for a key. With nothing queued that wait throws, which
// leaves the message on the screen to be searched for.
TEST_F(MenuBar, WiderThanTheScreenIsRefused) {
    ui::menu_item_set(9, 0, ui::item_enabled, std::string(9, 'x'), 1);
    // 1 + 71 + 9 = 81 columns
    EXPECT_THROW(ui::show_menu_bar(), ui::ScriptExhausted);
    bool found = false;
    for (int r = 1; r <= ui::screen_rows; ++r)
        found = found || be->row_text(r).find("Menu bar longer than screen!  Cannot function!") != std::string::npos;
    EXPECT_TRUE(found);
    ui::stop();
    be = &ui::start_scripted();
    ui::menu_init();
    ui::menu_item_set(1, 0, ui::item_enabled, std::string(79, 'a'), 1);
    EXPECT_TRUE(ui::show_menu_bar());  // exactly 80 columns fit
    ui::menu_item_set(2, 0, ui::item_enabled, "b", 1);
    // The key that dismisses the message, so that this time show_menu_bar can return false: 1 + 79
    // + 1 = 81 columns.
    be->feed_key(k::enter);
    EXPECT_FALSE(ui::show_menu_bar());
    // A refused bar does not open.
    be->feed_key(k::f10);
    // F10 is taken and dropped. Had the bar opened, the poll would have run out of input and
    // thrown.
    ui::menu_key_poll();
    EXPECT_EQ(ui::choice_pending(), false);
}

// The box starts under its title at column 2: frame, check mark column, then the text from column
// 4. Item n is on row n + 2, so the separator, item 5, is on row 7 and Exit, item 7, on row 9.
// Twelve rows are saved, enough to cover the box down to its bottom frame on row 10.
TEST_F(MenuBar, F10PullsDownTheFirstMenuAndEscRestores) {
    std::vector<std::string> before;
    for (int r = 1; r <= 12; ++r) before.push_back(row(r));
    pull_down({k::f10});
    EXPECT_EQ(be->row_text(2, 2, 20), "+------------------+");
    EXPECT_EQ(be->row_text(3, 2, 20), "| Load      F4     |");
    EXPECT_EQ(be->row_text(7, 2, 20), "+------------------+");  // the separator joins the frame
    EXPECT_EQ(be->row_text(9, 2, 20), "| Exit      Ctrl-X |");
    EXPECT_EQ(be->row_text(10, 2, 20), "+------------------+");
    // The title and the first item are highlighted; the item's hot letter too.
    EXPECT_EQ(be->cell(1, 3).fg, 15);
    EXPECT_EQ(be->cell(1, 3).bg, 0);
    EXPECT_EQ(be->cell(1, 2).fg, 12);
    EXPECT_EQ(be->cell(3, 4).fg, 12);
    EXPECT_EQ(be->cell(3, 5).fg, 15);
    EXPECT_EQ(be->cell(3, 5).bg, 0);
    EXPECT_EQ(be->cell(4, 4).fg, 4);  // S of Save in the hot colour
    EXPECT_EQ(be->cell(4, 5).bg, 7);
    EXPECT_EQ(be->cell(9, 5).fg, 4);  // x of Exit
    // Start again from a fresh toolkit: the thrown poll left the menu down.
    SetUp();
    EXPECT_EQ(poll({k::f10, k::esc}), std::make_pair(0, 0));
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(row(r), before[static_cast<std::size_t>(r - 1)]) << r;
}

TEST_F(MenuBar, CheckMarkLeadsTheItemText) {
    pull_down({k::alt('S')});
    // " SetUp" starts at column 20: the box's frame is there, the check mark column next.
    EXPECT_EQ(be->cell(3, 21).ch, U'\u221A');
    EXPECT_EQ(be->row_text(3, 22, 20), " Color Monitor      ");
    EXPECT_EQ(be->cell(4, 21).ch, U' ');
    EXPECT_EQ(be->row_text(4, 22, 20), " Monochrome Monitor ");
    SetUp();
    // SetUp has checked item 1 again, so its mark is cleared before item 2 gets one.
    ui::menu_item_check(4, 1, false);
    ui::menu_item_check(4, 2, true);
    pull_down({k::alt('s')});
    EXPECT_EQ(be->cell(3, 21).ch, U' ');
    EXPECT_EQ(be->cell(4, 21).ch, U'\u221A');
}

struct NavCase {
    const char* name;
    std::vector<int> keys;
    // 0, 0 when the keys end without a choice; real menus count from 1, so the two cannot be
    // confused.
    int menu, item;
};

class MenuNavigation : public MenuBar, public ::testing::WithParamInterface<NavCase> {};

TEST_P(MenuNavigation, KeysChooseItems) {
    EXPECT_EQ(poll(GetParam().keys), std::make_pair(GetParam().menu, GetParam().item));
}

// Opening a menu selects its first item. In down_skips_separator four steps go 2, 3, 4, 6, because
// item 5 is the separator. In right_over_inert_titles five steps from menu 4 go 5, 6, 7, 8 and
// round to 1, so titles without items are stops too, and Enter on one chooses item 0. A hot letter
// chooses at once, in either case. While a menu is open, a function key counts only if that menu
// has it: F9 belongs to menu 2 and is ignored in menu 1, where F1 then chooses item 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuNavigation,
    ::testing::Values(
        NavCase{"f10_enter", {k::f10, k::enter}, 1, 1},
        NavCase{"down_skips_separator", {k::f10, k::down, k::down, k::down, k::down, k::enter}, 1, 6},
        NavCase{"up_wraps", {k::f10, k::up, k::enter}, 1, 7},
        NavCase{"down_wraps", {k::f10, k::up, k::down, k::enter}, 1, 1},
        NavCase{"right", {k::f10, k::right, k::down, k::enter}, 2, 2},
        NavCase{"left_wraps_to_inert_title", {k::f10, k::left, k::enter}, 8, 0},
        NavCase{"right_over_inert_titles", {k::alt('S'), k::right, k::right, k::right, k::right, k::right, k::enter}, 1, 1},
        NavCase{"alt_letter", {k::alt('T'), k::down, k::enter}, 3, 2},
        NavCase{"alt_switches", {k::f10, k::alt('d'), k::enter}, 2, 1},
        NavCase{"hot_letter", {k::f10, 'x'}, 1, 7},
        NavCase{"hot_letter_lower_case", {k::alt('D'), 'c'}, 2, 3},
        NavCase{"hot_digit", {k::alt('S'), '1'}, 4, 3},
        NavCase{"esc_closes", {k::f10, k::down, k::esc}, 0, 0},
        NavCase{"other_key_dropped", {'q'}, 0, 0},
        NavCase{"shortcut", {k::f4}, 1, 1},
        NavCase{"shortcut_ctrl_x", {k::ctrl_x}, 1, 7},
        NavCase{"shortcut_f9", {k::f9}, 2, 1},
        NavCase{"fkey_in_open_menu", {k::alt('D'), k::f3}, 2, 3},
        NavCase{"ctrl_x_in_open_menu", {k::f10, k::ctrl_x}, 1, 7},
        NavCase{"fkey_of_other_menu_ignored", {k::f10, k::f9, k::f1}, 1, 6},
        NavCase{"f10_closes_open_menu", {k::f10, k::f10}, 0, 0},
        // Alt alone, as the Windows console reports it, opens and closes the bar as F10.
        NavCase{"lone_alt_opens_first_menu", {k::menu, k::down, k::enter}, 1, 2},
        NavCase{"lone_alt_closes_open_menu", {k::alt('D'), k::menu}, 0, 0},
        NavCase{"lone_alt_then_alt_letter", {k::menu, k::alt('d'), k::enter}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuBar, FKeyChoosesByLabelEndWhileDown) {
    // Registered shortcut or not, the open menu's label decides.
    ui::menu_item_set(3, 3, ui::item_enabled, "Verify       F9", 1);
    // F9 is registered as the shortcut of menu 2, item 1, and the new item has no shortcut at all.
    // With menu 3 open its label still wins, giving 3, 3.
    EXPECT_EQ(poll({k::alt('T'), k::f9}), std::make_pair(3, 3));
    EXPECT_EQ(poll({k::f9}), std::make_pair(2, 1));  // closed: the shortcut
}

// F10 and Alt alone both close an open menu, but only F10 can match a label first. The second Alt
// closes the menu without a choice, while F10 in the same place chooses item 3.
TEST_F(MenuBar, LoneAltIsNoF10ForAnItemLabelledF10) {
    ui::menu_item_set(1, 3, ui::item_enabled, "Delete   F10", 1);
    EXPECT_EQ(poll({k::menu, k::menu}), std::make_pair(0, 0));
    EXPECT_EQ(poll({k::menu, k::f10}), std::make_pair(1, 3));
}

// Columns follow from the bar's layout: 14 is in Transfer, 3 in File, 8 in Data and 40 in the
// inert title of menu 6. Transfer's box begins at column 11, and row 4 is its second item.
TEST_F(MenuBar, MouseOpensAndChooses) {
    be->feed_click(1, 14);  // on " Transfer"
    be->feed_click(4, 15);  // on "Read"
    ui::menu_key_poll();
    ASSERT_EQ(ui::choice_pending(), true);
    EXPECT_EQ(ui::chosen_menu(), 3);
    EXPECT_EQ(ui::chosen_item(), 2);
    // A click on another title switches, a click elsewhere closes without a choice.
    be->feed_click(1, 3);
    be->feed_click(1, 8);
    be->feed_click(20, 60);
    ui::menu_key_poll();
    EXPECT_EQ(ui::choice_pending(), false);
    EXPECT_EQ(row(3, 6, 6), "      ");
    // Clicks on the separator are not choices; an inert title is chosen by a second click.
    be->feed_click(1, 3);
    // Row 7 is the separator of the File menu. The click neither chooses nor closes, so the menu
    // is still open when the next click switches to menu 6.
    be->feed_click(7, 6);
    be->feed_click(1, 40);
    be->feed_click(1, 40);
    ui::menu_key_poll();
    ASSERT_EQ(ui::choice_pending(), true);
    EXPECT_EQ(ui::chosen_menu(), 6);
    EXPECT_EQ(ui::chosen_item(), 0);
    // Clicks off the bar with the bar closed are dropped.
    be->feed_click(10, 10);
    ui::menu_key_poll();
    EXPECT_EQ(ui::choice_pending(), false);
}

TEST_F(MenuBar, DisabledItemsAreSkippedAndShownDisabled) {
    ui::menu_item_state(1, 1, ui::item_disabled);
    ui::menu_item_state(1, 2, ui::item_disabled);
    EXPECT_EQ(poll({k::f4}), std::make_pair(0, 0));  // its shortcut does nothing
    EXPECT_EQ(poll({k::f10, k::enter}), std::make_pair(1, 3));
    // The hot letters of both disabled items must be ignored. If one of them chose, the Esc would
    // stay in the queue and poll would fail.
    EXPECT_EQ(poll({k::f10, 'l', 's', k::esc}), std::make_pair(0, 0));
    // The highlight starts on item 3, the first enabled one, so item 1 is seen in its plain
    // disabled colour.
    pull_down({k::f10});
    EXPECT_EQ(be->cell(3, 5).fg, 8);
    EXPECT_EQ(be->cell(3, 4).fg, 8);  // no hot colour on a disabled item
}

// A choice is pending until both halves have been read, in either order. Reading the item twice
// does not stand in for reading the menu.
TEST_F(MenuBar, ChoiceStaysPendingUntilMenuAndItemAreRead) {
    be->feed_key(k::f2);
    ui::menu_key_poll();
    EXPECT_EQ(ui::choice_pending(), true);
    EXPECT_EQ(ui::chosen_item(), 2);
    EXPECT_EQ(ui::choice_pending(), true);
    EXPECT_EQ(ui::chosen_item(), 2);
    EXPECT_EQ(ui::choice_pending(), true);
    EXPECT_EQ(ui::chosen_menu(), 1);
    EXPECT_EQ(ui::choice_pending(), false);
    EXPECT_EQ(ui::chosen_menu(), 1);  // still readable
    // A new choice replaces an unread one.
    be->feed_key(k::f6);
    ui::menu_key_poll();
    // Only the menu is read here, so the F6 choice is still half unread when F7 replaces it.
    EXPECT_EQ(ui::chosen_menu(), 3);
    be->feed_key(k::f7);
    ui::menu_key_poll();
    EXPECT_EQ(ui::choice_pending(), true);
    EXPECT_EQ(ui::chosen_menu(), 3);
    EXPECT_EQ(ui::chosen_item(), 2);
    EXPECT_EQ(ui::choice_pending(), false);
}

TEST_F(MenuBar, NewColoursShowAtTheNextRedraw) {
    // A copy, because the flush below changes the backend's own cell.
    const ui::Cell before = be->cell(1, 2);  // drawn with the fixture's colours
    ui::menu_colours({.text = 1, .background = 2, .hot = 3, .disabled = 5, .highlight_text = 6,
                      .highlight_background = 4, .highlight_hot = 14});
    ui::redraw_menu_bar();
    ui::flush();
    const ui::Cell hot = be->cell(1, 2), text = be->cell(1, 3);
    EXPECT_EQ(hot.fg, 3);
    EXPECT_EQ(hot.bg, 2);
    EXPECT_EQ(text.fg, 1);
    EXPECT_EQ(text.bg, 2);
    EXPECT_NE(before, hot);
}

// The scripted backend throws where a real one would wait for a key. pull_down and the list box
// tests depend on this.
TEST_F(MenuBar, PollWithoutInputFailsInsteadOfHanging) {
    EXPECT_THROW(ui::menu_key_poll(), ui::ScriptExhausted);
}

// --- list box -----------------------------------------------------------------------------

class ListBox : public ::testing::Test {
protected:
    void SetUp() override { be = &ui::start_scripted(); }
    void TearDown() override { ui::stop(); }
    // Names count from 1 like the results of list_box, so choosing FILE4.DAT returns 4.
    static std::vector<std::string> names(int n) {
        std::vector<std::string> v;
        for (int i = 1; i <= n; ++i) v.push_back("FILE" + std::to_string(i) + ".DAT");
        return v;
    }
    // Where the shown list's rows are: the row of the first item.
    int first_row(const std::string& first) {
        // The search text includes the extension, so FILE1.DAT does not match FILE11.DAT. Rows
        // count from 1, which leaves 0 free for an item that is not shown.
        for (int r = 1; r <= ui::screen_rows; ++r)
            if (be->row_text(r).find(first) != std::string::npos) return r;
        return 0;
    }
    ui::ScriptedBackend* be = nullptr;
};

struct ListCase {
    const char* name;
    int count;
    std::vector<int> keys;
    // Position of the chosen item, counted from 1; 0 for Esc and for Enter on an empty list.
    int result;
};

class ListBoxKeys : public ListBox, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListBoxKeys, Choose) {
    for (int kc : GetParam().keys) be->feed_key(kc);
    EXPECT_EQ(ui::list_box(names(GetParam().count), 14), GetParam().result);
    EXPECT_EQ(be->pending(), 0u);
}

// The selection stops at either end instead of wrapping as the menus do: four steps down in a list
// of three stay on 3. A page is list_box_rows items, so one page down from item 1 lands on 1 +
// list_box_rows, and two down and one up end at the same place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBoxKeys,
    ::testing::Values(ListCase{"enter_first", 5, {k::enter}, 1},
                      ListCase{"down", 5, {k::down, k::down, k::enter}, 3},
                      ListCase{"down_stops_at_end", 3, {k::down, k::down, k::down, k::down, k::enter}, 3},
                      ListCase{"up_stops_at_top", 3, {k::up, k::enter}, 1},
                      ListCase{"esc", 5, {k::down, k::esc}, 0},
                      ListCase{"end", 30, {k::end, k::enter}, 30},
                      ListCase{"home", 30, {k::end, k::home, k::enter}, 1},
                      ListCase{"page_down", 30, {k::page_down, k::enter}, 1 + ui::list_box_rows},
                      ListCase{"page_down_up", 30, {k::page_down, k::page_down, k::page_up, k::enter},
                               1 + ui::list_box_rows},
                      ListCase{"empty_enter", 0, {k::enter}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// End in a list of 20 shows items 9 to 20. A '^' on the first visible row says there is more
// above, a 'v' on the last that there is more below. The names are all capitals and digits, so
// neither mark can be found in a name by mistake.
TEST_F(ListBox, ScrollsAndHintsAtMore) {
    auto items = names(20);
    be->feed_key(k::end);
    EXPECT_THROW(ui::list_box(items, 14), ui::ScriptExhausted);
    const int top = first_row("FILE9.DAT");
    ASSERT_GT(top, 0);
    EXPECT_EQ(first_row("FILE8.DAT"), 0);  // scrolled off
    EXPECT_EQ(first_row("FILE20.DAT"), top + ui::list_box_rows - 1);
    const std::string line = be->row_text(top);
    EXPECT_NE(line.find("^"), std::string::npos);
    EXPECT_EQ(be->row_text(top + ui::list_box_rows - 1).find('v'), std::string::npos);
    ui::stop();
    be = &ui::start_scripted();
    EXPECT_THROW(ui::list_box(items, 14), ui::ScriptExhausted);
    const int t2 = first_row("FILE1.DAT");
    EXPECT_EQ(be->row_text(t2).find('^'), std::string::npos);
    EXPECT_NE(be->row_text(t2 + ui::list_box_rows - 1).find('v'), std::string::npos);
    // A short list has no hints.
    ui::stop();
    be = &ui::start_scripted();
    EXPECT_THROW(ui::list_box(names(3), 14), ui::ScriptExhausted);
    const int t3 = first_row("FILE1.DAT");
    EXPECT_EQ(be->row_text(t3).find('^'), std::string::npos);
    EXPECT_EQ(be->row_text(t3 + 2).find('v'), std::string::npos);
}

TEST_F(ListBox, ClickChoosesAndScreenIsRestored) {
    ui::screen_colour(ui::white, ui::blue);
    ui::screen_clear();
    ui::flush();
    std::vector<std::string> before;
    for (int r = 1; r <= ui::screen_rows; ++r) before.push_back(be->row_text(r));
    // This first list is opened only to learn where its rows and buttons are. The restart below
    // removes it, and later lists of the same size appear in the same place.
    EXPECT_THROW(ui::list_box(names(5), 14), ui::ScriptExhausted);
    const int top = first_row("FILE1.DAT");
    const int col = static_cast<int>(be->row_text(top + 3).find("FILE4.DAT")) + 1;
    const std::string buttons = be->row_text(top + 6);
    // If the button is missing, find returns npos, which becomes -1 as an int and 0 after the
    // addition, so the check below catches it. The + 1 also turns a string index into a screen
    // column.
    const int cancel = static_cast<int>(buttons.find("< Cancel >")) + 1;
    ASSERT_GT(cancel, 0);
    ui::stop();
    be = &ui::start_scripted();
    ui::screen_colour(ui::white, ui::blue);
    ui::screen_clear();
    be->feed_click(top + 3, col + 2);
    EXPECT_EQ(ui::list_box(names(5), 14), 4);
    be->feed_click(top + 6, cancel + 3);
    EXPECT_EQ(ui::list_box(names(5), 14), 0);
    ui::flush();
    // Both lists, the one that chose and the one that was cancelled, must have put back the text
    // they covered.
    for (int r = 1; r <= ui::screen_rows; ++r) EXPECT_EQ(be->row_text(r), before[static_cast<std::size_t>(r - 1)]);
}

}  // namespace
