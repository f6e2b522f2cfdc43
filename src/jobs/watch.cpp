#include "jobs/watch.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "jobs/on_many_links.hpp"
#include "records/records.hpp"

namespace jobs {

namespace {

using radio_link::PassOutcome;
using radio_link::Probe;
using Steady = std::chrono::steady_clock;

constexpr std::string_view taken_off = "no answer (taken off the cable?)";
constexpr std::string_view on_another_cable = "on another cable";

// The exit status of one radio's last attempt, as Program gives it.
int status_of(const Result& r) {
    if (r.stage == Stage::identity) return 2;
    if (r.verified == Verified::differs) return 4;
    if (r.stage == Stage::verify) return 1;
    return r.outcome == Outcome::programmed && protection_word(r).empty() ? 0 : 1;
}

// A radio meant to be protected that is not is programmed again when it comes back.
bool is_done(const Result& r, bool verify) {
    return r.outcome == Outcome::programmed && r.stage == Stage::none &&
           (!verify || r.verified == Verified::yes) && protection_word(r).empty();
}

// A cable's bad luck: the radio failed or differs. Another model, a refusal, an interruption
// and done already say nothing of the cable.
bool counts_as_failure(const Result& r, bool verify) {
    if (r.outcome == Outcome::refused || r.outcome == Outcome::interrupted) return false;
    if (r.stage == Stage::verify && r.transfer == PassOutcome::interrupted) return false;
    return !is_done(r, verify);
}

// What the run knows of a radio (by serial) across its cables.
struct Known {
    bool done = false;
    std::string first_backup;  // the radio as it first came; its later lines name it too
    int status = 0;            // of its last attempt
    bool refused = false;      // its last attempt was refused
};

struct Shared {
    const WatchRun& run;
    WatchFront& front;
    WatchStop& stop;
    const Steady::time_point began = Steady::now();

    std::mutex front_mutex;  // one front call at a time
    std::mutex mutex;        // what follows
    std::map<std::string, Known> radios;
    std::map<std::string, int> busy;  // serial -> the cable programming it
    int unnamed = 0;                  // radios that never gave their serial
    int in_progress = 0;
    int done = 0;
    int stopped = 0;  // cables stopped after their failures

    Shared(const WatchRun& r, WatchFront& f, WatchStop& s) : run(r), front(f), stop(s) {}

    void emit(const CableEvent& e) {
        std::lock_guard lock(front_mutex);
        front.cable(e);
    }

    bool count_reached() {
        std::lock_guard lock(mutex);
        return run.count > 0 && done >= run.count;
    }

    WatchTotals totals_locked() const {
        WatchTotals t;
        for (const auto& [serial, k] : radios) {
            if (k.done) ++t.done;
            else ++t.failed;
            if (!k.done && k.refused) ++t.refused;
        }
        const double hours = std::chrono::duration<double>(Steady::now() - began).count() / 3600;
        t.radios_per_hour = hours > 0 ? t.done / hours : 0;
        return t;
    }
};

// The job's front on one cable: progress as the cable's events, the questions as the run's
// front answers them, and the stop as the second Ctrl-C.
class CableJobFront : public JobFront {
public:
    CableJobFront(Shared& shared, CableEvent& event, bool backup) : s_(shared), e_(event), backup_(backup) {}

    bool interrupted() override { return s_.stop.interrupting(); }
    bool cancelled() override { return s_.stop.interrupting(); }
    void step_begins(radio_link::Operation op, radio_link::Step) override { show(state_of(op), 0); }
    void sending(const radio_link::Exchange& e) override {
        if (e.total > 0) show(state_of(current_op_), std::min(100, e.index * 100 / e.total));
    }
    radio_link::ProtectionChoice protection(const std::string& flag) override {
        std::lock_guard lock(s_.front_mutex);
        return s_.front.protection(flag);
    }
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override {
        std::lock_guard lock(s_.front_mutex);
        return s_.front.clearance(area);
    }
    std::string reason(const Result& r) override {
        std::lock_guard lock(s_.front_mutex);
        return s_.front.reason(r);
    }

private:
    std::optional<CableState> state_of(radio_link::Operation op) {
        current_op_ = op;
        switch (op) {
        case radio_link::Operation::read:
            // Without a backup, the serial number read alone is no backup.
            if (!backup_) return std::nullopt;
            return CableState::backup;
        case radio_link::Operation::program: return CableState::programming;
        case radio_link::Operation::verify: return CableState::verify;
        }
        return std::nullopt;
    }
    void show(std::optional<CableState> state, int percent) {
        if (!state || (e_.state == *state && e_.percent == percent)) return;
        e_.state = *state;
        e_.percent = percent;
        e_.reason.clear();
        s_.emit(e_);
    }

    Shared& s_;
    CableEvent& e_;
    bool backup_;
    radio_link::Operation current_op_ = radio_link::Operation::read;
};

class Cable {
public:
    Cable(Shared& shared, int index, std::unique_ptr<radio_link::Link> link)
        : s_(shared), run_(shared.run), index_(index), link_(std::move(link)) {
        e_.cable = index;
        e_.port = run_.cables[index].port;
        plan_port_ = run_.cables[index].plan_port.empty() ? e_.port : run_.cables[index].plan_port;
    }

    void go() {
        if (!link_) tell(CableState::cable_lost);
        for (;;) {
            if (const std::string why = reason_to_end(); !why.empty()) return tell(CableState::finished, why);
            if (!link_ && !reopen()) {
                pace(Steady::now());
                continue;
            }
            const auto probed = Steady::now();
            const Probe p = radio_link::probe(*link_, run_.timing.wait_ms);
            if (p.heard == Probe::Heard::no_echo) {
                lost_echo();
                pace(probed);
                continue;
            }
            if (p.heard == Probe::Heard::nothing) {
                if (e_.state != CableState::waiting) tell(CableState::waiting);
                pace(probed);
                continue;
            }
            // The confirming probe at once: a radio half on the contacts answers unlike.
            if (radio_link::probe(*link_, run_.timing.wait_ms) != p) {
                pace(probed);
                continue;
            }
            if (!on_radio(p)) return;
        }
    }

private:
    // Why this cable takes no further radio; empty while it goes on.
    std::string reason_to_end() {
        if (s_.stop.finishing()) return "stopped";
        std::lock_guard lock(s_.mutex);
        if (run_.count > 0 && s_.done >= run_.count) return std::to_string(run_.count) + " radios done";
        std::string why;
        // A row given back by a radio still being programmed may come free: wait for it.
        if (run_.identities && s_.in_progress == 0 && run_.identities->used_up(plan_port_, why)) return why;
        return {};
    }

    void tell(CableState state, std::string reason = {}) {
        e_.state = state;
        e_.percent = -1;
        e_.reason = std::move(reason);
        e_.failures_in_row = failures_;
        if (state == CableState::waiting || state == CableState::cable_lost || state == CableState::no_echo) {
            e_.serial.clear();
            e_.identity.reset();
        }
        s_.emit(e_);
    }

    // Until interval_ms after since, listening to the line (a late answer is dropped so)
    // or, without a port, asleep; the stop is looked at by the caller after each wait.
    void pace(Steady::time_point since) {
        const auto until = since + std::chrono::milliseconds(run_.timing.interval_ms);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Steady::now()).count();
            if (left <= 0) return;
            if (!link_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
                return;
            }
            if (link_->port().wait_readable(static_cast<int>(left))) link_->port().discard_input();
        }
    }

    bool reopen() {
        platform::SerialPort port;
        if (!port.open(e_.port)) return false;
        link_ = std::make_unique<radio_link::Link>(std::move(port));
        return true;
    }

    // Not even the echo: a device gone (or made anew at its path) is opened again, else the
    // cable is named once and waited for.
    void lost_echo() {
        if (!link_->port().is_at(e_.port)) {
            link_.reset();
            if (e_.state != CableState::cable_lost) tell(CableState::cable_lost);
            return;
        }
        if (e_.state != CableState::no_echo) tell(CableState::no_echo);
    }

    // A radio on the cable, confirmed. False when the cable stops.
    bool on_radio(const Probe& p) {
        if (p.heard == Probe::Heard::radio) {
            if (const auto before = refusal_before_touching(p.serial)) {
                if (*before == CableState::finished) {
                    // The count is full with radios still being programmed: one of them
                    // may fail and leave room.
                    pace(Steady::now());
                    return true;
                }
                return wait_off(p.serial, *before == CableState::refused);
            }
        }
        const bool taken_up = program_radio(p);
        if (run_.max_failures > 0 && failures_ >= run_.max_failures) {
            {
                std::lock_guard lock(s_.mutex);
                ++s_.stopped;
            }
            tell(CableState::stopped, "stopped after " + std::to_string(failures_) + " failures");
            return false;
        }
        // A radio on the cable now that was put on while the job went: one just put on.
        if (taken_up) return true;
        // A job that ended in silence saw the radio gone: back before the probes tell it was
        // off, it goes round again.
        return wait_off(p.serial, false, last_unfinished_, last_silent_);
    }

    // The states that leave the radio untouched: on another cable, done already; finished
    // when the count leaves no room for it. Nothing when it is to be programmed.
    std::optional<CableState> refusal_before_touching(const std::string& serial) {
        e_.serial = serial;
        e_.identity.reset();
        std::string already;
        {
            std::lock_guard lock(s_.mutex);
            if (auto b = s_.busy.find(serial); b != s_.busy.end() && b->second != index_) {
                already = "busy";
            } else {
                const auto k = s_.radios.find(serial);
                if (k != s_.radios.end() && k->second.done && !run_.again)
                    already = serial + " " + std::string(fleet::programmed_already);
                else if (k == s_.radios.end() && run_.holds_file && run_.holds_file(serial))
                    already = serial + " holds " + run_.data_file + " already";
            }
            if (already.empty()) {
                if (run_.count > 0 && s_.done + s_.in_progress >= run_.count) return CableState::finished;
                s_.busy[serial] = index_;
                ++s_.in_progress;
                return std::nullopt;
            }
        }
        if (already == "busy") {
            tell(CableState::refused, std::string(on_another_cable));
            return CableState::refused;
        }
        // Not written: one refused line for each time it is put back.
        Result r;
        r.outcome = Outcome::refused;
        r.stage = Stage::identity;
        r.transfer = PassOutcome::refused;
        r.serial = serial;
        r.detail = already;
        r.reason = already;
        std::string error;
        if (!log_program(r, {e_.port, run_.data_file, run_.records}, records::Clock::now(), error)) r.records_error = error;
        {
            std::lock_guard lock(s_.front_mutex);
            s_.front.radio_result(index_, e_.port, r);
        }
        tell(CableState::done_already, already);
        return CableState::done_already;
    }

    // True when the radio on the cable at the end is to be taken up as one just put on:
    // another radio answered, or the radio came back after the job gave up on its silence.
    bool program_radio(const Probe& p) {
        const bool named = p.heard == Probe::Heard::radio;
        std::string first_backup;
        if (named) {
            std::lock_guard lock(s_.mutex);
            if (auto k = s_.radios.find(p.serial); k != s_.radios.end()) first_backup = k->second.first_backup;
        } else {
            // Another model: the job refuses it, as Program does, without taking a number.
            e_.serial.clear();
        }

        ProgramJob job;
        job.data = run_.data;
        job.base = run_.base;
        job.port = e_.port;
        job.data_file = run_.data_file;
        job.records = run_.records;
        job.plan_port = plan_port_;
        job.identities = run_.identities;
        job.verify = run_.verify;
        if (named) job.expected_serial = p.serial;
        job.serial_at_end = true;
        job.log = false;  // below, once the line names its first backup
        // A radio back in this run keeps its first backup: its memory now is half ours.
        job.backup = run_.backup && first_backup.empty();
        job.serial_first = !job.backup;
        if (named && run_.identities) {
            // Its own identity again when it was written in this run; else the next one, so
            // that the front can show it while the radio is programmed.
            job.handout = run_.identities->kept_for(p.serial);
            if (!job.handout) {
                std::string why;
                job.handout = run_.identities->take(plan_port_, p.serial, why);
            }
            if (job.handout && (run_.identities->planned() || !job.handout->identity.empty()))
                e_.identity = job.handout->identity;
        }
        tell(CableState::radio_found);

        CableJobFront front(s_, e_, job.backup);
        const auto began = records::Clock::now();
        Result r = program(*link_, job, front);

        // Silence while the echo goes on: the radio was taken off mid-way. One heard again
        // was put back (or another put on) after the job gave up waiting for it.
        bool taken_up = !r.other_radio.empty();
        if (!taken_up && r.transfer == PassOutcome::no_answer && r.fault == radio_link::AnswerFault::silence) {
            const Probe now = radio_link::probe(*link_, run_.timing.wait_ms);
            const bool another = named && now.heard == Probe::Heard::radio && now.serial != p.serial;
            if (now.heard == Probe::Heard::nothing || (another && r.stage == Stage::verify)) {
                std::string words(taken_off);
                if (r.stage == Stage::verify) words = "verify: " + words;
                else if (r.written) words += "; partly programmed";
                r.reason = words;
            } else if (another) {
                r.other_radio = now.serial;
                r.outcome = Outcome::failed;
                r.detail = another_radio_words(now.serial, r.touched);
                r.reason = front.reason(r);
            }
            taken_up = now.heard == Probe::Heard::radio || now.heard == Probe::Heard::another_model;
        }
        // The probe read its serial moments ago; a backup cut short has none of its own.
        if (named && r.serial.empty()) r.serial = p.serial;
        if (!first_backup.empty()) r.backup = first_backup;
        std::string error;
        if (!log_program(r, {e_.port, run_.data_file, run_.records}, began, error) && r.records_error.empty())
            r.records_error = error;

        const bool done = is_done(r, run_.verify);
        last_unfinished_ = !done && r.outcome != Outcome::refused;
        last_silent_ = r.transfer == PassOutcome::no_answer && r.fault == radio_link::AnswerFault::silence;
        failures_ = counts_as_failure(r, run_.verify) ? failures_ + 1 : done ? 0 : failures_;
        if (r.identity) e_.identity = r.identity;
        if (!r.serial.empty()) e_.serial = r.serial;
        WatchTotals totals;
        {
            std::lock_guard lock(s_.mutex);
            if (named) {
                s_.busy.erase(p.serial);
                --s_.in_progress;
            }
            const std::string key = !r.serial.empty() ? r.serial : "#" + std::to_string(++s_.unnamed);
            Known& k = s_.radios[key];
            if (k.first_backup.empty()) k.first_backup = r.backup;
            k.done = done;
            k.status = status_of(r);
            k.refused = r.outcome == Outcome::refused;
            if (done) ++s_.done;
            totals = s_.totals_locked();
        }
        {
            std::lock_guard lock(s_.front_mutex);
            s_.front.radio_result(index_, e_.port, r);
            s_.front.totals(totals);
        }
        if (done) tell(CableState::done);
        else if (r.outcome == Outcome::refused) tell(CableState::refused, r.reason);
        else tell(CableState::failed, r.reason);
        return taken_up;
    }

    // Until the radio is off the cable (several unanswered probes in a row, the echo there).
    // A radio on another cable is looked at again once that cable let it go. True: the
    // cable goes on.
    // unfinished: the radio's last attempt here did not end done; gone: it was seen gone
    // already (its job ended in silence).
    bool wait_off(const std::string& serial, bool on_another, bool unfinished = false, bool gone = false) {
        int misses = 0;
        for (;;) {
            if (!reason_to_end().empty()) return true;
            const auto probed = Steady::now();
            pace(probed);
            const Probe p = radio_link::probe(*link_, run_.timing.wait_ms);
            if (p.heard == Probe::Heard::no_echo) {
                lost_echo();
                return true;
            }
            if (p.heard == Probe::Heard::nothing) {
                gone = true;
                if (++misses >= run_.timing.off_probes) return true;
                continue;
            }
            misses = 0;
            // Another radio answers: the one before was taken off and this one put on quicker
            // than the probes could tell. It is a radio just put on.
            if (p.heard == Probe::Heard::radio && !p.serial.empty() && p.serial != serial) return true;
            if (p.heard == Probe::Heard::another_model && !serial.empty()) return true;
            // The same radio, unfinished, back after it was seen gone: programmed again.
            if (unfinished && gone && p.heard == Probe::Heard::radio && p.serial == serial) return true;
            if (on_another && p.serial == serial) {
                std::lock_guard lock(s_.mutex);
                if (!s_.busy.count(serial)) return true;  // found again by the loop
            }
        }
    }

    Shared& s_;
    const WatchRun& run_;
    int index_;
    std::unique_ptr<radio_link::Link> link_;
    std::string plan_port_;
    CableEvent e_;
    int failures_ = 0;
    bool last_unfinished_ = false;  // the last radio's attempt here did not end done
    bool last_silent_ = false;      // and ended in silence
};

}  // namespace

std::string_view word(CableState s) {
    switch (s) {
    case CableState::waiting: return "waiting";
    case CableState::radio_found: return "radio found";
    case CableState::backup: return "backup";
    case CableState::programming: return "programming";
    case CableState::verify: return "verify";
    case CableState::done: return "done: take it off";
    case CableState::done_already: return "done already";
    case CableState::failed: return "failed";
    case CableState::refused: return "refused";
    case CableState::cable_lost: return "cable lost";
    case CableState::no_echo: return "no echo";
    case CableState::stopped: return "stopped";
    case CableState::finished: return "finished";
    }
    return "";
}

std::string not_serial(const std::string& path) {
    platform::SerialPort port;
    platform::PortError error;
    if (port.open(path, &error) || error.kind != platform::PortFailure::not_serial) return {};
    return path + ": " + platform::port_failure_reason(error);
}

WatchSummary watch(const WatchRun& run, WatchFront& front, WatchStop& stop) {
    WatchSummary summary;
    // Every port first: a path that is no serial device is a mistake of the command, not a
    // cable to wait for; one not there yet may be plugged in later.
    std::vector<std::unique_ptr<radio_link::Link>> links;
    for (const WatchCable& c : run.cables) {
        platform::SerialPort port;
        platform::PortError error;
        if (port.open(c.port, &error)) {
            links.push_back(std::make_unique<radio_link::Link>(std::move(port)));
            continue;
        }
        if (error.kind == platform::PortFailure::not_serial) {
            summary.exit_status = 2;
            summary.error = c.port + ": " + platform::port_failure_reason(error);
            return summary;
        }
        links.push_back(nullptr);
    }

    Shared shared(run, front, stop);
    // A cable without its port yet has no link: its thread opens the port when it comes.
    std::vector<LinkWork> work;
    for (std::size_t k = 0; k < run.cables.size(); ++k)
        work.push_back({k, run.cables[k].port, links[k].get(), run.identities, nullptr});
    on_each_link(std::move(work), [&](LinkWork& w) {
        Cable cable(shared, static_cast<int>(w.index), std::move(links[w.index]));
        cable.go();
    });

    std::lock_guard lock(shared.mutex);
    for (const auto& [serial, k] : shared.radios) summary.exit_status = std::max(summary.exit_status, k.status);
    summary.totals = shared.totals_locked();
    summary.every_cable_stopped = !run.cables.empty() && shared.stopped == static_cast<int>(run.cables.size());
    if (summary.every_cable_stopped) summary.exit_status = std::max(summary.exit_status, 1);
    return summary;
}

}  // namespace jobs
