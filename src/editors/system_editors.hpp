#pragma once
// The system editing loop and the three system editors (conventional, Motorola, LTR).
namespace editors {

// Data, System Data: the editing loop, starting on system 1.
void edit_systems();
// The same loop starting on another slot (the data check's failing system).
void edit_systems_from(int slot);

// How a system editor ended: closed (OK, Cancel, Esc), or to be opened again on the
// current slot (after Delete, Insert, Page Up or Page Down), or again after a change of the
// system's kind, which keeps the backup Cancel goes back to.
enum class SystemEditorEnd { closed, reopen, kind_changed };

SystemEditorEnd edit_conventional_system();
SystemEditorEnd edit_motorola_system();
SystemEditorEnd edit_ltr_system();

}  // namespace editors
