#pragma once
// A request from outside to end a transfer: on Linux SIGINT, SIGTERM and SIGHUP, on Windows
// Ctrl-C, Ctrl-Break and closing the console window. The request is noted and the
// transfer stops at its next request, as it does for Esc in the screens. On Linux SIGPIPE
// is ignored so that a closed stdout cannot end a transfer half-way.
#include <string>

namespace platform {

void install_stop_handlers();
bool stop_requested();
// How many requests came since the handlers were installed: a hands-free run finishes on
// the first and interrupts on the second.
int stop_requests();
// The word a log and a message give for it: "interrupted (SIGINT)", "interrupted (Ctrl-C)",
// "interrupted (console closed)"; "interrupted" when nothing asked.
std::string stop_reason();
// Tests: as if nothing had asked.
void clear_stop_request();

}  // namespace platform
