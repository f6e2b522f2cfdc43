#pragma once
// Windows only: UTF-8 inside the program, UTF-16 at the system's edge.
#include <string>

namespace platform {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);
// The system's message for an error code, in one line.
std::string windows_error_text(unsigned long code);

}  // namespace platform
