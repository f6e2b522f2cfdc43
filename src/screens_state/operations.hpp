#pragma once
// The screens' operations on their run-wide state: the data and what goes with them (the
// current system, the radio's texts, the data file in use).
#include <string_view>

namespace screens_state {

// The refusal the caller shows (after a beep) when add_system returns false: one button
// "OK", box rows 9..12, columns 20..60.
inline constexpr std::string_view add_system_refusal_text =
    "Cannot add any system|Only 10 systems is allowed in KT730R";
inline constexpr std::string_view add_system_refusal_button = "OK";
inline constexpr int add_system_refusal_row1 = 9, add_system_refusal_col1 = 20,
                     add_system_refusal_row2 = 12, add_system_refusal_col2 = 60;

void initialise_data();  // current_system 1, no systems, texts emptied, slots reset
// False when ten systems are in use (the caller shows the refusal); otherwise the new
// slot is current_system.
bool add_system();
// The data part of Clear, after the user confirmed.
void clear_all_values();

}  // namespace screens_state
