#pragma once
// The print driver: printer check, status windows, the printout title, fault handling and
// the Esc checks around the lines of a printout.
#include <string>

namespace print_screens {

constexpr int programming_data_kind = 1;
constexpr int fcc_code_list_kind = 2;

// Prints the run's programming data (kind 1) or the FCC code list (kind 2). The outcome is
// shown on screen; a printer fault is reported once and never stops the program.
void print_report(int kind);

struct PrintoutTitle {
    int result = 1;           // 0 print, 1 do not print
    std::string title = " ";  // " " when there is none
};
PrintoutTitle ask_printout_title();

}  // namespace print_screens
