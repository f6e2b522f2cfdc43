#pragma once
// Hands-free programming: each cable waits for a radio, programs it as Program does, says
// it is done and waits for it to be taken off, until told to stop, until a count of radios
// is done or until the identities run out. A probe only reads (the identity bytes and the
// serial number), so waiting can never change a radio. No screen here: what happens goes
// to a WatchFront as events.
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jobs/job.hpp"

namespace jobs {

// What a cable is doing, as its front shows it.
enum class CableState {
    waiting,        // for a radio
    radio_found,    // two probes alike: the job begins
    backup,         // percent
    programming,    // percent
    verify,         // percent
    done,           // "done: take it off"
    done_already,   // put back after it was done in this run (or, with skip_done, by the records)
    failed,         // reason
    refused,        // reason: another model, protected, no identity left, on another cable
    cable_lost,     // the port cannot be opened, or its device went away
    no_echo,        // the port is open but not even the echo comes
    stopped,        // after max_failures failed radios in a row
    finished,       // the run ends: stopped by the front, the count is done, no identity left
};
std::string_view word(CableState s);  // "waiting", "radio found", ... "done: take it off"

// One cable's news. The serial and identity are those of the radio on it, when known.
struct CableEvent {
    int cable = 0;  // its place among WatchRun::cables
    std::string port;
    CableState state = CableState::waiting;
    int percent = -1;  // backup, programming, verify: 0..100; else -1
    std::string serial;
    std::optional<fleet::Identity> identity;
    std::string reason;  // failed, refused, stopped, finished, done_already: why
    int failures_in_row = 0;
};

struct WatchTotals {
    int done = 0;     // radios whose last attempt ended done
    int failed = 0;   // radios whose last attempt did not
    int refused = 0;  // of those, refused (another model, protected, no identity)
    double radios_per_hour = 0;  // done, over the run's time so far
};

// How the run ended.
struct WatchSummary {
    int exit_status = 0;  // as Program's: 0, 1, 2, 3 (never from here), 4
    WatchTotals totals;
    bool every_cable_stopped = false;  // after max_failures on each
    std::string error;                 // exit 2 before any radio: why
};

// The front of a run. Every call comes from the thread of the cable it is about (several at
// once when several cables run), but the run makes them one at a time: no two calls of one
// run overlap, so a front needs no lock of its own for its state; what it shares with
// another thread (its screen loop) it must hand over itself. A call must return quickly
// (the cable waits for it) and must not call back into the run.
class WatchFront {
public:
    virtual ~WatchFront() = default;
    virtual void cable(const CableEvent&) {}
    // Each radio's result as its log line was written (program --json's object is made
    // from it), with the cable it was on.
    virtual void radio_result(int /*cable*/, const std::string& /*port*/, const Result&) {}
    virtual void totals(const WatchTotals&) {}
    // The job's questions, answered for every radio alike (a run asks nobody): the
    // protection area's choice on Program, a protected radio's clearance on the backup.
    virtual radio_link::ProtectionChoice protection(const std::string& flag) {
        (void)flag;
        return {};
    }
    virtual radio_link::Clearance clearance(const radio_link::ProtectionArea& area) {
        (void)area;
        return radio_link::Clearance::cancelled;
    }
    // The log's and the result's line of why a job did not plainly succeed.
    virtual std::string reason(const Result& r) { return JobFront::default_reason(r); }
};

// Ctrl-C and its kin, as the front hears them: the first asks to finish (no new radio; the
// radios being programmed finish), the second to interrupt them. Safe from any thread; a
// signal handler may call request() (it only bumps an atomic).
class WatchStop {
public:
    void request() { level_.fetch_add(1); }
    void finish() { raise(1); }
    void interrupt() { raise(2); }
    bool finishing() const { return level_.load() >= 1; }
    bool interrupting() const { return level_.load() >= 2; }

private:
    void raise(int to) {
        int now = level_.load();
        while (now < to && !level_.compare_exchange_weak(now, to)) {}
    }
    std::atomic<int> level_{0};
};

// The waits of the probes; tests shorten them.
struct ProbeTiming {
    int interval_ms = 250;  // one probe at least this often while a cable waits
    int wait_ms = 150;      // for each answer of a probe (a byte's comes within some 20 ms)
    int off_probes = 3;     // unanswered probes in a row (the echo there) that mean taken off
};

struct WatchCable {
    std::string port;       // the device path
    std::string plan_port;  // how the identity source names it; port when empty
};

struct WatchRun {
    std::vector<WatchCable> cables;
    const data::ProgrammingData* data = nullptr;  // as prepared for the radio
    const data::ProgrammingData* base = nullptr;  // the backup's fresh start
    std::string data_file;                        // for the log
    std::filesystem::path records;                // the records directory: backups and the log
    fleet::IdentitySource* identities = nullptr;  // null: the data as they are
    bool backup = true;
    bool verify = true;
    bool again = false;  // a radio done in this run is programmed again, with its identity
    // skip_done: true for a serial the records say holds this file already (null: none is).
    std::function<bool(const std::string& serial)> holds_file;
    int max_failures = 3;  // failed radios in a row that stop a cable; 0: never
    int count = 0;         // radios done that end the run; 0: no limit
    ProbeTiming timing;
};

// "PATH: why" when path is no serial device (a cable's port that is not there yet is one);
// empty otherwise. The run refuses such a path before anything else.
std::string not_serial(const std::string& path);

// Runs until stop, the count or the identities end it, or every cable stopped. A path that
// is no serial device ends it at once with exit 2, before any radio.
WatchSummary watch(const WatchRun& run, WatchFront& front, WatchStop& stop);

}  // namespace jobs
