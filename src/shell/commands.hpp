#pragma once
// The menu commands whose work lives outside the shell. The dispatch (shell/dispatch.cpp)
// calls each one after its own steps; each body lives in a commands_*.cpp file of the
// subsystem that does the work. A body that is still empty does nothing.
namespace shell {

// File (commands_files.cpp)
void command_load();          // Load (F4): file dialog, then the data file is read
void command_save();          // Save (F2)
void command_delete();        // Delete: file dialog, then the file is deleted
void command_default_path();  // SetUp, Default data path

// Printing (commands_print.cpp)
void command_print();        // File, Print (F5): the programming-data printout
void command_display_fcc();  // Data, Display FCC code on monitor
void command_print_fcc();    // Data, Print FCC code on printer

// Editors (commands_editors.cpp)
void command_common_data();  // Data, Common Data (F9)
// Data, System Data (F8): current_system is 1 and the backups hold system 1 and its
// group; opens the system editor of system 1's kind.
void command_system_data();

// Transfer (commands_transfer.cpp). The shell has already refused when no COM port is
// chosen and, for Program with no systems in use, had the user confirm clearing the radio.
// Program: with systems in use the data check first (a fault opens the system editor on
// the failing system and ends the command); then the Monitor prompt, link, program_radio.
void command_program();
void command_read();     // Monitor prompt, link, read_radio
// Program fleet: the data check as Program, then the Fleet plan step and one Program per
// radio until Done.
void command_program_fleet();

}  // namespace shell
