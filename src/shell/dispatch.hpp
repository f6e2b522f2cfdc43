#pragma once
// The menu commands: one table (dispatch.cpp) takes each menu item, chosen from the menu
// bar or by its shortcut key, to the function that runs it to its end.
namespace shell {

// Set by File, Exit; the menu loop ends as soon as it is set.
extern bool quit_request;

// Runs the command of the choice the toolkit reports (menu check 0 and 1).
void dispatch_menu_choice();
// Runs the command of one menu item; items without a command do nothing.
void run_command(int menu, int item);

// The commands whose steps live in the shell.
void clear_all_data();        // Data, Clear (F3)
void show_main_help();        // File, Help (F1)
void program_command();       // Transfer, Program (F6): refusals, then command_program
void read_command();          // Transfer, Read (F7): refusal, then command_read
void program_fleet_command(); // Transfer, Program fleet: Program's refusals, then command_program_fleet
void set_monitor(int colour_monitor);  // SetUp, Color / Monochrome Monitor
void set_com_port(int port);           // SetUp, COM1 / COM2
void save_common_defaults();           // SetUp, Save common data as default
// SetUp, Verify after Program / Backup before Program: each flips its switch and its mark;
// kt730r.cfg takes them at exit.
void toggle_verify_after_program();
void toggle_backup_before_program();

// "COM port is unavailable": true (after the message) when no port is chosen.
bool refuse_without_com_port();

// Transfer's commands after their refusals: the shell has already refused when no COM port
// is chosen and, for Program with no systems in use, had the user confirm clearing the radio.
// Program: with systems in use the data check first (a fault opens the system editor on
// the failing system and ends the command); then the Monitor prompt, link, program_radio.
void command_program();
void command_read();  // Monitor prompt, link, read_radio
// Program fleet: the data check as Program, then the Fleet plan step and one Program per
// radio until Done.
void command_program_fleet();

}  // namespace shell
