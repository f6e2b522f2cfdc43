#pragma once
// The group editors, one per system kind, each editing groups[current_system]. They are
// reached through run_group_editor. Each returns 0.
//
// A kind whose editor is not in the tree yet has a stand-in that opens nothing
// (group_editors_default.cpp). An editor takes over from its stand-in by existing: put
// `int edit_conventional_group()` into src/editors/group_conventional_editor.cpp with its
// header src/editors/group_conventional_editor.hpp (likewise group_motorola_editor.* and
// group_ltr_editor.*), and the stand-in of that kind drops out of the build.
namespace editors {

int edit_conventional_group();
int edit_motorola_group();
int edit_ltr_group();

// The "Group Information" of a system editor: runs the group editor of the current
// system's kind on group current_system. The system editor closes and reopens its own
// edit fields around it.
int run_group_editor();

}  // namespace editors
