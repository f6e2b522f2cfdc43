#pragma once
// Reading a plan file the dealer named, for the command line and Program fleet alike.
#include <string>

namespace fleet {

// The whole text of the plan file at path. False with error naming the file and why it
// cannot be read: "p.csv: cannot read the plan: is a directory".
bool read_plan_file(const std::string& path, std::string& text, std::string& error);

}  // namespace fleet
