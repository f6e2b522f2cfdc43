#pragma once
// Reading a plan file the dealer named, for the command line and Program fleet alike.
#include <string>

#include "platform/whole_file.hpp"

namespace fleet {

// The whole text of the plan file at path read as front reads it.
// False with error naming the file and why it cannot be read: "p.csv: cannot read the
// plan: is a directory".
bool read_plan_file(const std::string& path, std::string& text, std::string& error,
                    platform::Front front = platform::Front::screen);

}  // namespace fleet
