/*
 * Takes a menu choice to the function that carries it out, by way of a constant table of menu and
 * item numbers. Transfers go through two stages: the outer command handles the refusals, then the
 * inner one checks the data where it programs a radio, prompts, and runs the transfer. The
 * handlers share the state behind screens_state::state(), and those that change a setting shown in
 * the SetUp menu refresh its check marks afterwards.
 */
#include "shell/dispatch.hpp"

#include <array>

#include "check_screens/data_check_screen.hpp"
#include "dialogs/help.hpp"
#include "dialogs/help_texts.hpp"
#include "editors/common_data_editor.hpp"
#include "editors/fcc_code_tools.hpp"
#include "editors/system_editors.hpp"
#include "file_screens/file_dialogs.hpp"
#include "file_screens/save_routine.hpp"
#include "print_screens/print_report.hpp"
#include "screens_state/operations.hpp"
#include "screens_state/state.hpp"
#include "shell/menu_bar.hpp"
#include "shell/serial_ports.hpp"
#include "shell/title_box.hpp"
#include "transfer_screens/program_fleet.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_commands.hpp"
#include "ui/toolkit.hpp"

namespace shell {

bool quit_request = false;

namespace {

// Editing starts at system 1 whatever system was current before. The backups are copied before the
// editor opens, so they hold system 1 and its group as they were before any edit.
void system_data() {
    auto& s = screens_state::state();
    s.current_system = 1;
    s.system_backup = s.data.systems[1];
    s.group_backup = s.data.groups[1];
    editors::edit_systems();
}

// The run pointer takes no arguments, so table entries that need one, such as the port number,
// wrap the call in a lambda without captures, which converts to a plain function pointer.
struct Command {
    int menu;
    int item;
    void (*run)();
};

// Every menu item and the function it runs. The separator and the titles on the right of
// the bar have no command.
constexpr std::array<Command, 23> commands{{
    {menu::file, file_item::load, [] { file_screens::load_data_file(); }},
    {menu::file, file_item::save, [] { file_screens::save_data_file(); }},
    {menu::file, file_item::del, file_screens::delete_data_file},
    {menu::file, file_item::print, [] { print_screens::print_report(print_screens::programming_data_kind); }},
    {menu::file, file_item::help, show_main_help},
    {menu::file, file_item::exit, [] { quit_request = true; }},
    {menu::data, data_item::common_data, editors::edit_common_data},
    {menu::data, data_item::system_data, system_data},
    {menu::data, data_item::clear, clear_all_data},
    {menu::data, data_item::display_fcc, editors::show_fcc_code_pages},
    {menu::data, data_item::print_fcc, [] { print_screens::print_report(print_screens::fcc_code_list_kind); }},
    {menu::transfer, transfer_item::program, program_command},
    {menu::transfer, transfer_item::read, read_command},
    {menu::transfer, transfer_item::program_fleet, program_fleet_command},
    {menu::setup, setup_item::colour, [] { set_monitor(-1); }},
    {menu::setup, setup_item::monochrome, [] { set_monitor(0); }},
    {menu::setup, setup_item::com1, [] { set_com_port(1); }},
    {menu::setup, setup_item::com2, [] { set_com_port(2); }},
    {menu::setup, setup_item::save_defaults, save_common_defaults},
    {menu::setup, setup_item::default_path, file_screens::default_path_dialog},
    {menu::setup, setup_item::verify_after_program, toggle_verify_after_program},
    {menu::setup, setup_item::backup_before_program, toggle_backup_before_program},
    {menu::setup, setup_item::serial_ports, command_serial_ports},
}};

// False after a fault, which was shown already; the user mends the system in its editor.
bool data_checked() {
    auto& st = screens_state::state();
    if (st.data.common.system_count > 0) {
        // A true result is a fault, hence the false return inside. With no systems in use the
        // check is skipped and the command goes on, which is how Program reaches the radio after
        // the user agreed to clear it.
        if (check_screens::check_data()) {
            editors::edit_systems_from(st.current_system);
            return false;
        }
    }
    return true;
}

// Program's refusals: no port; no systems unless the user agrees to clear the radio.
bool program_refused() {
    // The port is tested first, so the user is not asked about clearing a radio that could not be
    // reached anyway.
    if (refuse_without_com_port()) return true;
    if (screens_state::state().data.common.system_count == 0) {
        ui::beep();
        int choice = ui::message_box(ui::print_centred, "No system available|Clear data in the KT730R ?", 8,
                                     25, 12, 55, "OK", "Cancel");
        // Button 1 is OK. Another result, such as Cancel, counts as a refusal and ends the command
        // before anything is sent.
        if (choice != 1) return true;
    }
    return false;
}

}  // namespace

void run_command(int menu_number, int item) {
    // The first row matching both numbers runs and the search stops, so a second row with the same
    // pair would never be reached.
    for (const auto& c : commands)
        if (c.menu == menu_number && c.item == item) {
            c.run();
            return;
        }
}

void dispatch_menu_choice() {
    // The menu number is fetched in its own statement because C++ leaves the order of evaluating
    // call arguments open; this way it is read before the item.
    const int menu_number = ui::chosen_menu();
    run_command(menu_number, ui::chosen_item());
}

void clear_all_data() {
    int choice = ui::message_box(ui::print_centred, "Delete all systems ?", 11, 25, 14, 55, "OK", "Cancel");
    if (choice != 1) return;
    // Clearing comes before the redraw so that the title box is drawn from the emptied state.
    screens_state::clear_all_values();
    draw_title_box();
}

void show_main_help() {
    dialogs::show_help(dialogs::help_context::main_menu);
}

bool refuse_without_com_port() {
    if (screens_state::state().com_port != 0) return false;
    transfer_screens::report_no_port();
    return true;
}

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
    // The test looks at the serial number held after the command, not at whether the read
    // succeeded: a number left from earlier also causes a redraw, while an empty one leaves the
    // box as it is.
    if (!screens_state::state().serial_number.empty()) draw_title_box();
}

void command_program() {
    if (!data_checked()) return;
    if (transfer_screens::prompt_monitor_button() != 1) return;
    // Only Program logs a link that did not open; Read just returns. Neither calls
    // close_radio_link in that case.
    if (!transfer_screens::open_radio_link()) return transfer_screens::log_unopened_program();
    transfer_screens::program_radio();
    transfer_screens::close_radio_link();
}

void command_program_fleet() {
    if (!data_checked()) return;
    transfer_screens::program_fleet();
}

void command_read() {
    if (transfer_screens::prompt_monitor_button() != 1) return;
    if (!transfer_screens::open_radio_link()) return;
    transfer_screens::read_radio();
    transfer_screens::close_radio_link();
}

void set_monitor(int colour_monitor) {
    screens_state::state().colour_monitor = static_cast<int16_t>(colour_monitor);
    set_setup_checks();
    // build_screen clears the whole screen, so the title box has to be drawn after it.
    build_screen();
    draw_title_box();
}

void set_com_port(int port) {
    screens_state::state().com_port = static_cast<int16_t>(port);
    set_setup_checks();
}

void toggle_verify_after_program() {
    auto& s = screens_state::state();
    s.verify_after_program = !s.verify_after_program;
    set_setup_checks();
}

void toggle_backup_before_program() {
    auto& s = screens_state::state();
    s.backup_before_program = !s.backup_before_program;
    set_setup_checks();
}

void save_common_defaults() {
    file_screens::save_routine(file_screens::SettingsFile::default_def);
}

}  // namespace shell
