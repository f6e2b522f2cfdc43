#pragma once
// Operations on the programming data they are given. A slot outside 1..10 is left alone.
#include "data/programming_data.hpp"

namespace data {

void reset_system(ProgrammingData& d, int slot);  // system and group to defaults
// The slot reset, then given the kind.
void change_system_kind(ProgrammingData& d, int slot, int kind);
// The systems after the slot move up one; the last slot is reset.
void delete_system(ProgrammingData& d, int slot);
// A system stored past the ones in use adds one to the count.
void commit_system(ProgrammingData& d, int slot);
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
