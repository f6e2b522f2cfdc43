#include "fleet/plan_file.hpp"

namespace fleet {

bool read_plan_file(const std::string& path, std::string& text, std::string& error, platform::Front front) {
    std::string why;
    if (platform::read_input(path, text, why, front) == platform::FileCondition::ok) return true;
    const std::string name = front == platform::Front::command_line && path == "-" ? "standard input" : path;
    error = name + ": cannot read the plan: " + why;
    return false;
}

}  // namespace fleet
