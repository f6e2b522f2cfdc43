#pragma once
// SIGINT, SIGTERM and SIGHUP during a transfer: noted, and the transfer stops at its next
// request as it does for Esc in the screens. SIGPIPE is ignored so that a closed stdout
// cannot end a transfer half-way.
namespace cli {

void install_stop_signals();
bool stop_requested();
int stop_signal();  // the signal that asked, 0 when none
// Tests: as if no signal had come.
void clear_stop_request();

}  // namespace cli
