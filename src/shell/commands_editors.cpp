/*
 * Hands the two editor commands straight to the editors, adding no steps.
 */
#include "shell/commands.hpp"

#include "editors/common_data_editor.hpp"
#include "editors/system_editors.hpp"

namespace shell {

void command_common_data() { editors::edit_common_data(); }
void command_system_data() { editors::edit_systems(); }

}  // namespace shell
