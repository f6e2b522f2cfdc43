#pragma once
namespace shell {
// Parses the command line, brings the program up, runs the menu loop, returns the exit status.
int run(int argc, char** argv);
}
