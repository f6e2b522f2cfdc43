#pragma once
// The table of inputs read_input is tried on: the cases of every system in input_test.cpp,
// and each system's own (pipes, devices, links) in input_posix_test.cpp or
// input_windows_test.cpp.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "files/temp_dir.hpp"
#include "platform/whole_file.hpp"

namespace input_test {

struct InputCase {
    const char* what;
    // Makes the input in dir and gives its name.
    std::function<std::string(const testing_files::TempDir& dir)> make;
    platform::Front front;
    platform::FileCondition condition;
    std::string why;      // empty: read
    std::string content;  // what a read gives
};

// Standard input for every case: what "-" reads where it names it.
constexpr const char* piped = "from standard input\n";

inline std::string regular(const testing_files::TempDir& dir) {
    testing_files::spit(dir.file("a.dat"), "KT730RV16\r\nbytes");
    return dir.file("a.dat");
}

inline void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

// This system's own cases.
std::vector<InputCase> system_cases();

}  // namespace input_test
