/*
 * The signal handler only records into two atomics, which the other functions read; nothing is
 * stopped here.
 */
#include "platform/stop_request.hpp"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

// The latest signal's number; 0 can mean none because signal numbers start at 1.
std::atomic<int> received{0};
std::atomic<int> requests{0};

extern "C" void note_signal(int sig) {
    // SIGINT followed by SIGTERM leaves SIGTERM here and adds 2 to the count.
    received.store(sig);
    requests.fetch_add(1);
}

}  // namespace

void install_stop_handlers() {
    struct sigaction sa{};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait returns at once
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    // With the signal ignored, a write to a closed pipe fails with EPIPE instead of ending the
    // process.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

bool stop_requested() { return received.load() != 0; }

int stop_requests() { return requests.load(); }

std::string stop_reason() {
    const int sig = received.load();
    switch (sig) {
    case 0: return "interrupted";
    case SIGINT: return "interrupted (SIGINT)";
    case SIGTERM: return "interrupted (SIGTERM)";
    case SIGHUP: return "interrupted (SIGHUP)";
    default: return "interrupted by signal " + std::to_string(sig);
    }
}

void clear_stop_request() {
    received.store(0);
    requests.store(0);
}

}  // namespace platform
