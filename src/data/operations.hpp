#pragma once
// Operations on the programming data. They never touch the screen; where the program must
// tell the user something (a full system table) the caller does it.
#include "data/records.hpp"

namespace data {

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

// A group is blank when its kind's identifying fields are all empty.
bool group_is_blank(const GroupRecord& group, int kind);

}  // namespace data
