#include "cli/watch_front.hpp"

#include <cmath>
#include <cstdio>

#include "cli/radio_run.hpp"
#include "fleet/plan.hpp"

namespace cli {

namespace {

// A reason is a sentence of the identity source's at times ("Every row ..."): on a line it
// goes in lower case.
std::string in_line(std::string reason) {
    if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && reason[1] >= 'a' && reason[1] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}

bool shows_percent(jobs::CableState s) {
    return s == jobs::CableState::backup || s == jobs::CableState::programming || s == jobs::CableState::verify;
}

}  // namespace

WatchLines::WatchLines(const Context& c, std::vector<std::string> names, std::string file, Style style)
    : c_(c),
      names_(std::move(names)),
      file_(std::move(file)),
      style_(style),
      // The cables' lines, then the totals.
      board_(style.board ? c.err : nullptr, c.err, names_.size() + 1),
      last_(names_.size(), jobs::CableState::finished),
      shown_(names_.size()),
      finished_(names_.size()),
      found_(names_.size()) {
    // Every cable waits until the run says otherwise.
    for (std::size_t k = 0; k < names_.size(); ++k) {
        jobs::CableEvent e;
        shown_[k] = cable_line(names_[k], e, true);
        board_.set(k, shown_[k], true);
    }
    board_.set(names_.size(), totals_line(totals_), true);
}

WatchLines::Style WatchLines::style_of(const Context& c) {
    Style s;
    s.board = c.progress_shown();
    s.events = !s.board && !c.options.quiet;
    s.bell = s.board && !c.options.no_bell;
    return s;
}

std::string WatchLines::name_of(int cable) const {
    return cable >= 0 && static_cast<std::size_t>(cable) < names_.size() ? names_[cable] : std::string("?");
}

std::string WatchLines::cable_line(const std::string& name, const jobs::CableEvent& e, bool percent) {
    std::string line = name + ": " + std::string(jobs::word(e.state));
    if (percent && shows_percent(e.state) && e.percent >= 0) line += " " + std::to_string(e.percent) + " %";
    if (!e.reason.empty()) line += ": " + in_line(e.reason);
    if (e.state == jobs::CableState::finished || e.state == jobs::CableState::stopped) return line;
    // A reason that names the radio already ("U... was programmed in this run already").
    if (!e.serial.empty() && e.reason.find(e.serial) == std::string::npos) line += ", " + e.serial;
    if (e.identity && !e.identity->empty()) line += " (" + fleet::describe(*e.identity) + ")";
    return line;
}

std::string WatchLines::totals_line(const jobs::WatchTotals& t) {
    std::string line = "done " + std::to_string(t.done) + ", failed " + std::to_string(t.failed);
    if (t.refused > 0) line += " (" + std::to_string(t.refused) + " refused)";
    return line + ", " + std::to_string(std::lround(t.radios_per_hour)) + " radios per hour";
}

void WatchLines::ring(int times) {
    if (!style_.bell) return;
    std::fwrite("\a\a\a", 1, static_cast<std::size_t>(times), c_.err);
    std::fflush(c_.err);
}

void WatchLines::cable(const jobs::CableEvent& e) {
    const std::string name = name_of(e.cable);
    if (e.state == jobs::CableState::radio_found && static_cast<std::size_t>(e.cable) < found_.size())
        found_[e.cable] = std::chrono::steady_clock::now();
    if (style_.board && static_cast<std::size_t>(e.cable) < shown_.size()) {
        const bool changed = last_[e.cable] != e.state;
        // The run's end does not take the place of the cable's last line (its radio may still
        // be on it): the reason joins it, and both stay once the board is gone.
        std::string line;
        if (e.state == jobs::CableState::finished) {
            finished_[e.cable] = cable_line(name, e, true);
            line = shown_[e.cable] + "; " + finished_[e.cable].substr(name.size() + 2);
        } else {
            finished_[e.cable].clear();
            line = shown_[e.cable] = cable_line(name, e, true);
        }
        board_.set(static_cast<std::size_t>(e.cable), line, changed);
        board_.set(names_.size(), totals_line(totals_), changed);
    }
    // A state told once; the percent of a transfer is no event.
    if (static_cast<std::size_t>(e.cable) < last_.size()) {
        const bool same = last_[e.cable] == e.state;
        last_[e.cable] = e.state;
        if (same && shows_percent(e.state)) return;
    }
    if (style_.events) c_.result(cable_line(name, e, false));
    if (e.state == jobs::CableState::done) ring(1);
    else if (e.state == jobs::CableState::failed || e.state == jobs::CableState::refused) ring(3);
}

void WatchLines::radio_result(int cable, const std::string&, const jobs::Result& r) {
    Report report;
    report.link.port = name_of(cable);
    report.link.result = r;
    report.file = file_;
    // The job's time: from the radio found to its result (a radio refused untouched: none).
    if (r.seconds == 0 && r.transfer != radio_link::PassOutcome::refused && static_cast<std::size_t>(cable) < found_.size())
        report.link.result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - found_[cable]).count();
    if (c_.options.json) {
        print_report(c_, report, true);
        return;
    }
    // The differences of a verify on stdout, named by their radio; the result line above
    // the board.
    for (const std::string& line : r.differences) c_.print(report.port() + ": " + line);
    if (!c_.options.quiet) board_.message(result_text(report));
}

std::string WatchLines::result_text(const Report& report) {
    const jobs::Result& j = report.job();
    if (j.outcome != jobs::Outcome::refused) return result_line(report);
    // A reason that names the radio ("U... was programmed in this run already") does.
    const bool named = !j.serial.empty() && j.reason.find(j.serial) == std::string::npos;
    std::string line = (named ? j.serial + " on " : std::string()) + report.port() + ": refused";
    if (j.identity && !j.identity->empty()) line += " (" + fleet::describe(*j.identity) + ")";
    if (!j.reason.empty()) line += ": " + in_line(j.reason);
    if (j.touched && !report.verified().empty()) line += ", verified " + std::string(report.verified());
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, ", %.1f s", j.seconds);
    line += seconds;
    if (!j.backup.empty()) line += ", backup " + j.backup;
    return line;
}

void WatchLines::totals(const jobs::WatchTotals& t) {
    totals_ = t;
    if (style_.board) board_.set(names_.size(), totals_line(t), true);
}

radio_link::ProtectionChoice WatchLines::protection(const std::string&) { return choice; }

// Each radio comes with its own protection: the reading password clears one as it came, the
// protection password one whose area this run wrote (its verify).
radio_link::Clearance WatchLines::clearance(const radio_link::ProtectionArea& area) {
    if (password && radio_link::password_matches(*password, area)) return radio_link::Clearance::cleared;
    if (choice.action == radio_link::ProtectionChoice::Action::set && radio_link::password_matches(choice.password, area))
        return radio_link::Clearance::cleared;
    return password ? radio_link::Clearance::wrong_password : radio_link::Clearance::cancelled;
}

std::string WatchLines::reason(const jobs::Result& r) { return job_reason(r, file_); }

void WatchLines::say(const std::string& line) { board_.message("kt730r: " + line); }

// The board's last state stays readable: each cable's last line, why the run ended, then the
// totals (as the events without a terminal end).
void WatchLines::end(const jobs::WatchSummary& summary) {
    board_.done();
    if (style_.board) {
        for (const std::string& line : shown_) c_.result(line);
        for (const std::string& line : finished_)
            if (!line.empty()) c_.result(line);
    }
    if (!c_.options.json) c_.result(totals_line(summary.totals));
}

}  // namespace cli
