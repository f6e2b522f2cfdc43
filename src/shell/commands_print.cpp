/*
 * Sends both printouts through one report routine, told apart by kind, and the display to the FCC
 * code pages.
 */
#include "shell/commands.hpp"

#include "editors/fcc_code_tools.hpp"
#include "print_screens/print_report.hpp"

namespace shell {

void command_print() { print_screens::print_report(print_screens::programming_data_kind); }
void command_display_fcc() { editors::show_fcc_code_pages(); }
void command_print_fcc() { print_screens::print_report(print_screens::fcc_code_list_kind); }

}  // namespace shell
