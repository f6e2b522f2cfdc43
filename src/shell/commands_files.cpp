#include "shell/commands.hpp"

#include "files/file_dialogs.hpp"

namespace shell {

void command_load() { files::load_data_file(); }
void command_save() { files::save_data_file(); }
void command_delete() { files::delete_data_file(); }
void command_default_path() { files::default_path_dialog(); }

}  // namespace shell
