#pragma once
// What the program does first: its arguments in UTF-8 and its standard streams made ready.
#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name, in UTF-8. On Windows they come from the wide
// command line (argv is in the ANSI code page there and loses what it cannot show); the
// standard streams are put in binary mode (a data file on stdout, form feeds, LF line
// ends) and the console's code pages in UTF-8, given back at exit.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace platform
