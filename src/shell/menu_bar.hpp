#pragma once
// The menu bar: its fixed table, the SetUp check marks, both colour sets, and the screen
// it sits on.
#include <span>
#include <string_view>

#include "ui/toolkit.hpp"

namespace shell {

// Menus and the items whose commands the shell tells apart.
namespace menu {
constexpr int file = 1, data = 2, transfer = 3, setup = 4;
}
namespace file_item {
constexpr int load = 1, save = 2, del = 3, print = 4, separator = 5, help = 6, exit = 7;
}
namespace data_item {
constexpr int common_data = 1, system_data = 2, clear = 3, display_fcc = 4, print_fcc = 5;
}
namespace transfer_item {
constexpr int program = 1, read = 2, program_fleet = 3;
}
namespace setup_item {
constexpr int colour = 1, monochrome = 2, com1 = 3, com2 = 4, save_defaults = 5, default_path = 6,
              verify_after_program = 7, backup_before_program = 8, serial_ports = 9;
}

struct MenuEntry {
    int menu;
    int item;  // 0: the title on the bar
    std::string_view text;
    int hot;       // 1-based position of the hot letter in text
    int shortcut;  // raw key code (ui/keys.hpp), 0 for none
};

// Every row of the menu bar, in order.
std::span<const MenuEntry> menu_table();

using MenuColours = ui::MenuColours;
MenuColours menu_colours_for(int colour_monitor);

// Sets the SetUp check marks from colour_monitor, com_port and the two Program switches.
void set_setup_checks();

// Defines the whole menu bar again, sets the colours and clears the screen to the colours
// of the monitor type, then shows the bar. At start-up and after a monitor change.
void build_screen();

}  // namespace shell
