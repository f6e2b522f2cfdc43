/*
 * Signal handlers store the latest stop signal's number in one atomic; a transfer's Front polls it
 * through stop_requested, and it stays set until clear_stop_request.
 */
#include "cli/signals.hpp"

#include <signal.h>

#include <atomic>

namespace cli {

namespace {

std::atomic<int> received{0};

// Does nothing but an atomic store, as little else is allowed inside a signal handler.
extern "C" void note_signal(int sig) { received.store(sig); }

}  // namespace

void install_stop_signals() {
    struct sigaction sa{};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait returns at once
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

bool stop_requested() { return received.load() != 0; }
int stop_signal() { return received.load(); }
void clear_stop_request() { received.store(0); }

}  // namespace cli
