#include "cli/commands.hpp"

namespace cli {

int run_read(const Context& c) {
    c.message("read: not available yet");
    return exit_status::link_failure;
}
int run_program(const Context& c) {
    c.message("program: not available yet");
    return exit_status::link_failure;
}
int run_verify(const Context& c) {
    c.message("verify: not available yet");
    return exit_status::link_failure;
}

}  // namespace cli
