#include "shell/commands.hpp"

namespace shell {

void command_common_data() {}
void command_system_data() {}

}  // namespace shell
