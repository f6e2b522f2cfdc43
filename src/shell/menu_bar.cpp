/*
 * Defines the menu bar's contents and draws the screen beneath it. build_screen feeds each table
 * row to the toolkit, applies the check marks and colours taken from the run-wide state, then
 * clears the screen and draws the bar again. set_setup_checks can also be called alone when a
 * setting changes but the screen need not be rebuilt.
 */
#include "shell/menu_bar.hpp"

#include <array>

#include "screens_state/state.hpp"
#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace shell {

namespace {

namespace k = ui::key;

// Hot positions count leading spaces: in " Data" position 2 is the D, and in "Program fleet"
// position 9 is the f. The key name inside a text is only a label; the last field binds the key,
// so change both together. Lower 32 when removing a row, or a zeroed entry stays at the end and
// build_screen still passes it on.
constexpr std::array<MenuEntry, 32> table{{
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
    {2, 4, "Display FCC code on monitor", 1, 0},
    {2, 5, "Print FCC code on printer", 1, 0},
    {3, 0, " Transfer", 2, 0},
    {3, 1, "Program      F6", 1, k::f6},
    {3, 2, "Read         F7", 1, k::f7},
    {3, 3, "Program fleet", 9, 0},
    {4, 0, " SetUp", 2, 0},
    {4, 1, " Color Monitor      ", 2, 0},
    {4, 2, " Monochrome Monitor ", 2, 0},
    {4, 3, " COM1               ", 5, 0},
    {4, 4, " COM2               ", 5, 0},
    {4, 5, " Save common data as default", 2, 0},
    {4, 6, " Default data path", 2, 0},
    {4, 7, " Verify after Program", 2, 0},
    {4, 8, " Backup before Program", 2, 0},
    {4, 9, " Serial ports", 9, 0},
    {5, 0, "      ", 1, 0},
    {6, 0, "      Alt= Menu", 1, 0},
    {7, 0, " ** KT730R", 1, 0},
    {8, 0, " Version 1.8  **", 1, 0},
}};

}  // namespace

std::span<const MenuEntry> menu_table() { return table; }

MenuColours menu_colours_for(int colour_monitor) {
    // Only -1 selects the colour set, although any non-zero value colours the screen.
    if (colour_monitor == -1)
        return {.text = ui::black, .background = ui::white, .hot = ui::red, .disabled = ui::grey,
                .highlight_text = ui::bright_white, .highlight_background = ui::black,
                .highlight_hot = ui::bright_red};
    return {.text = ui::black, .background = ui::white, .hot = ui::bright_white, .disabled = ui::grey,
            .highlight_text = ui::white, .highlight_background = ui::black,
            .highlight_hot = ui::bright_white};
}

void set_setup_checks() {
    const auto& s = screens_state::state();
    // The two monitor marks are opposites, so exactly one of them is set whatever value
    // colour_monitor holds.
    bool colour = s.colour_monitor != 0;
    ui::menu_item_check(menu::setup, setup_item::colour, colour);
    ui::menu_item_check(menu::setup, setup_item::monochrome, !colour);
    bool com1 = s.com_port == 1;
    ui::menu_item_check(menu::setup, setup_item::com1, com1);
    ui::menu_item_check(menu::setup, setup_item::com2, !com1);
    ui::menu_item_check(menu::setup, setup_item::verify_after_program, s.verify_after_program);
    ui::menu_item_check(menu::setup, setup_item::backup_before_program, s.backup_before_program);
}

void build_screen() {
    const auto& s = screens_state::state();
    // The mouse pointer stays hidden until the drawing is finished, so keep mouse_show as the last
    // step.
    ui::mouse_hide();
    for (const auto& e : menu_table()) {
        ui::menu_item_set(e.menu, e.item, ui::item_enabled, e.text, e.hot);
        if (e.shortcut != 0) ui::shortcut_key_set(e.menu, e.item, e.shortcut);
    }
    set_setup_checks();
    ui::menu_on();
    ui::menu_colours(menu_colours_for(s.colour_monitor));
    ui::show_menu_bar();
    ui::screen_set_rows(25);
    // The colours are set before the clear so that the cleared screen takes them; the bar is
    // redrawn after it.
    ui::screen_colour(ui::bright_white, s.colour_monitor != 0 ? ui::blue : ui::black);
    ui::screen_clear();
    ui::redraw_menu_bar();
    ui::mouse_show();
}

}  // namespace shell
