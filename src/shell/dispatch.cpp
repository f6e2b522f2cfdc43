#include "shell/dispatch.hpp"

#include <array>

#include "data/operations.hpp"
#include "data/state.hpp"
#include "dialogs/help.hpp"
#include "dialogs/help_texts.hpp"
#include "shell/commands.hpp"
#include "shell/menu_bar.hpp"
#include "shell/serial_ports.hpp"
#include "file_screens/save_routine.hpp"
#include "shell/title_box.hpp"
#include "transfer_screens/screen_link.hpp"
#include "ui/toolkit.hpp"

namespace shell {

bool quit_request = false;

namespace {

void do_load() { command_load(); }

void do_save() { command_save(); }

void do_delete() { command_delete(); }
void do_print() { command_print(); }
void do_exit() { quit_request = true; }
void do_common_data() { command_common_data(); }

void do_system_data() {
    auto& s = data::state();
    s.current_system = 1;
    s.system_backup = s.data.systems[1];
    s.group_backup = s.data.groups[1];
    command_system_data();
}

void do_display_fcc() { command_display_fcc(); }
void do_print_fcc() { command_print_fcc(); }
void do_colour() { set_monitor(-1); }
void do_monochrome() { set_monitor(0); }
void do_com1() { set_com_port(1); }
void do_com2() { set_com_port(2); }
void do_default_path() { command_default_path(); }
void do_verify_switch() { toggle_verify_after_program(); }
void do_backup_switch() { toggle_backup_before_program(); }

struct Command {
    int menu;
    int item;
    void (*run)();
};

// The separator and the titles on the right of the bar have no command.
constexpr std::array<Command, 24> commands{{
    {menu::file, file_item::load, do_load},
    {menu::file, file_item::save, do_save},
    {menu::file, file_item::del, do_delete},
    {menu::file, file_item::print, do_print},
    {menu::file, file_item::help, show_main_help},
    {menu::file, file_item::exit, do_exit},
    {menu::data, data_item::common_data, do_common_data},
    {menu::data, data_item::system_data, do_system_data},
    {menu::data, data_item::clear, clear_all_data},
    {menu::data, data_item::display_fcc, do_display_fcc},
    {menu::data, data_item::print_fcc, do_print_fcc},
    {menu::transfer, transfer_item::program, program_command},
    {menu::transfer, transfer_item::read, read_command},
    {menu::transfer, transfer_item::program_fleet, program_fleet_command},
    {menu::setup, setup_item::colour, do_colour},
    {menu::setup, setup_item::monochrome, do_monochrome},
    {menu::setup, setup_item::com1, do_com1},
    {menu::setup, setup_item::com2, do_com2},
    {menu::setup, setup_item::save_defaults, save_common_defaults},
    {menu::setup, setup_item::default_path, do_default_path},
    {menu::setup, setup_item::verify_after_program, do_verify_switch},
    {menu::setup, setup_item::backup_before_program, do_backup_switch},
    {menu::setup, setup_item::serial_ports, command_serial_ports},
    {0, 0, nullptr},
}};

}  // namespace

void run_command(int menu_number, int item) {
    for (const auto& c : commands)
        if (c.run && c.menu == menu_number && c.item == item) {
            c.run();
            return;
        }
}

void dispatch_menu_choice() {
    const int menu_number = ui::chosen_menu();
    run_command(menu_number, ui::chosen_item());
}

void clear_all_data() {
    int choice = ui::message_box(ui::print_centred, "Delete all systems ?", 11, 25, 14, 55, "OK", "Cancel");
    if (choice != 1) return;
    data::clear_all_values();
    draw_title_box();
}

void show_main_help() {
    dialogs::show_help(dialogs::help_context::main_menu);
}

bool refuse_without_com_port() {
    if (data::state().com_port != 0) return false;
    transfer_screens::report_no_port();
    return true;
}

namespace {
// Program's refusals: no port; no systems unless the user agrees to clear the radio.
bool program_refused() {
    if (refuse_without_com_port()) return true;
    if (data::state().data.common.system_count == 0) {
        ui::beep();
        int choice = ui::message_box(ui::print_centred, "No system available|Clear data in the KT730R ?", 8,
                                     25, 12, 55, "OK", "Cancel");
        if (choice != 1) return true;
    }
    return false;
}
}  // namespace

void program_command() {
    if (program_refused()) return;
    command_program();
}

void program_fleet_command() {
    if (program_refused()) return;
    command_program_fleet();
}

void read_command() {
    if (refuse_without_com_port()) return;
    command_read();
    if (!data::state().serial_number.empty()) draw_title_box();
}

void set_monitor(int colour_monitor) {
    data::state().colour_monitor = static_cast<int16_t>(colour_monitor);
    set_setup_checks();
    build_screen();
    draw_title_box();
}

void set_com_port(int port) {
    data::state().com_port = static_cast<int16_t>(port);
    set_setup_checks();
}

void toggle_verify_after_program() {
    auto& s = data::state();
    s.verify_after_program = !s.verify_after_program;
    set_setup_checks();
}

void toggle_backup_before_program() {
    auto& s = data::state();
    s.backup_before_program = !s.backup_before_program;
    set_setup_checks();
}

void save_common_defaults() {
    file_screens::save_routine(file_screens::SettingsFile::default_def);
}

}  // namespace shell
