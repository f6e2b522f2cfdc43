#include "shell/commands.hpp"

namespace shell {

void command_program() {}
void command_read() {}

}  // namespace shell
