#pragma once
// The system editing loop and the three system editors (conventional, Motorola, LTR).
namespace editors {

// Data, System Data: the editing loop, starting on system 1.
void edit_systems();
// The same loop starting on another slot (the data check's failing system).
void edit_systems_from(int slot);

void edit_conventional_system();
void edit_motorola_system();
void edit_ltr_system();

}  // namespace editors
