#pragma once
// The group editors, one per system kind, each editing groups[current_system]. They are
// reached through run_group_editor. Each returns 0. Their definitions live in
// group_conventional_editor.cpp, group_motorola_editor.cpp and group_ltr_editor.cpp.
// border_offset: the system's setting as its editor holds it, for the FCC code check (F4).
namespace editors {

int edit_conventional_group(int border_offset);
int edit_motorola_group(int border_offset);
int edit_ltr_group();

// The "Group Information" of a system editor: runs the group editor of the current
// system's kind on group current_system. The system editor closes and reopens its own
// edit fields around it.
int run_group_editor(int border_offset);

}  // namespace editors
