/*
 * Forwards the file commands to the file dialogs, which do all the asking and reporting.
 */
#include "shell/commands.hpp"

#include "file_screens/file_dialogs.hpp"

namespace shell {

void command_load() { file_screens::load_data_file(); }
void command_save() { file_screens::save_data_file(); }
void command_delete() { file_screens::delete_data_file(); }
void command_default_path() { file_screens::default_path_dialog(); }

}  // namespace shell
