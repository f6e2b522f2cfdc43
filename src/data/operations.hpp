#pragma once
// Operations on the programming data. They never touch the screen; where the program must
// tell the user something (a full system table) the caller does it.
#include <string_view>

#include "data/programming_data.hpp"

namespace data {

// The refusal the caller shows (after a beep) when add_system returns false: one button
// "OK", box rows 9..12, columns 20..60.
inline constexpr std::string_view add_system_refusal_text =
    "Cannot add any system|Only 10 systems is allowed in KT730R";
inline constexpr std::string_view add_system_refusal_button = "OK";
inline constexpr int add_system_refusal_row1 = 9, add_system_refusal_col1 = 20,
                     add_system_refusal_row2 = 12, add_system_refusal_col2 = 60;

void initialise_data();                  // current_system 1, no systems, texts emptied, slots reset
void reset_system(int slot);             // system and group to defaults
void change_system_kind(int slot, int kind);
void delete_system(int slot);
// False when ten systems are in use (the caller shows the refusal); otherwise the new
// slot is current_system.
bool add_system();
void commit_system(int slot);
// The data part of Clear, after the user confirmed.
void clear_all_values();
// Common fields 2..6 as a fresh start without default.def has them.
void set_startup_common_defaults(CommonData& common);
// Common fields 2..6 as Clear leaves them.
void set_clear_common_defaults(CommonData& common);

// A trunked system of the kind is blank without a single programmed channel: Motorola's
// are its ten control channels, whatever a file may have put in the other ten entries;
// LTR's its twenty repeaters. A conventional system is never blank.
bool system_is_blank(const SystemRecord& system, int kind);
// A group is blank when its kind's identifying fields are all empty.
bool group_is_blank(const GroupRecord& group, int kind);

}  // namespace data
