#include "platform/stop_request.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

// CTRL_C_EVENT is 0: "nothing came" needs a value of its own.
constexpr unsigned long none = 0xFFFFFFFFul;
std::atomic<unsigned long> received{none};
std::atomic<int> requests{0};

BOOL WINAPI note_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        received.store(event);
        requests.fetch_add(1);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        received.store(event);
        requests.fetch_add(1);
        // Windows ends the process when the handler returns: the transfer gets a few
        // seconds to release the port and write its log line.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void install_stop_handlers() {
    received.store(none);
    requests.store(0);
    ::SetConsoleCtrlHandler(note_event, TRUE);
}

bool stop_requested() { return received.load() != none; }

int stop_requests() { return requests.load(); }

std::string stop_reason() {
    switch (received.load()) {
    case CTRL_C_EVENT: return "interrupted (Ctrl-C)";
    case CTRL_BREAK_EVENT: return "interrupted (Ctrl-Break)";
    case CTRL_CLOSE_EVENT: return "interrupted (console closed)";
    case CTRL_LOGOFF_EVENT: return "interrupted (logged off)";
    case CTRL_SHUTDOWN_EVENT: return "interrupted (shut down)";
    default: return "interrupted";
    }
}

void clear_stop_request() {
    received.store(none);
    requests.store(0);
}

}  // namespace platform
