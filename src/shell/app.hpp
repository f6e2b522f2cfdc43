#pragma once
#include <string>
#include <vector>
namespace shell {
// Parses the command line, brings the program up, runs the menu loop, returns the exit status.
int run(const std::vector<std::string>& args);  // without the program's name
}
