// read, program and verify: the jobs of the core with the command line as their
// front, on one radio or on several at once (one port, Link and thread each). No questions
// are asked: the options answer them, and a failed pass is not tried again (a script runs
// the command again). Nothing of a password reaches a file name, the log, the JSON or a
// message.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "check/data_check.hpp"
#include "files/fresh_start.hpp"
#include "cli/commands.hpp"
#include "cli/progress.hpp"
#include "cli/radio_run.hpp"
#include "platform/stop_request.hpp"
#include "codeplug/codeplug.hpp"
#include "files/file_format.hpp"
#include "files/settings_files.hpp"
#include "fleet/identities.hpp"
#include "fleet/plan_file.hpp"
#include "jobs/job.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/passes.hpp"
#include "platform/directory.hpp"
#include "platform/serial_port.hpp"
#include "platform/whole_file.hpp"
#include "records/records.hpp"

namespace cli {

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

double seconds_since(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

std::string without_bars(std::string s) {
    for (char& c : s)
        if (c == '|') c = ' ';
    return s;
}

// The radio's port: a device, or the emulated radio started for "demo".
class Port {
public:
    // False with error "DEV: reason" and brief the reason alone.
    bool open(const std::string& name, const std::string& demo_serial, std::string& error, std::string& brief) {
        std::string device = name;
        if (!demo_serial.empty()) {
            demo_ = std::make_unique<radio_link::EmulatedRadio>(std::vector<std::string>{"--quiet", "--serial", demo_serial});
            if (!demo_->started()) {
                brief = "cannot start the emulated radio";
                error = name + ": " + brief + ": " + demo_->error();
                return false;
            }
            device = demo_->link_path();
        }
        platform::SerialPort port;
        platform::PortError why;
        if (!port.open(device, &why)) {
            const std::string reason = without_bars(platform::port_failure_reason(why));
            error = name + ": " + reason;
            brief = reason;
            if (!brief.empty() && brief.back() == '.') brief.pop_back();
            if (auto paren = brief.find(" ("); paren != std::string::npos) brief.resize(paren);
            return false;
        }
        link_ = std::make_unique<radio_link::Link>(std::move(port));
        return true;
    }
    radio_link::Link& link() { return *link_; }

private:
    std::unique_ptr<radio_link::EmulatedRadio> demo_;  // stopped after the link is closed
    std::unique_ptr<radio_link::Link> link_;
};

// The front of one radio's jobs: the options answer the questions, signals stop it at its
// next request, progress goes to its line of the board.
class Front : public jobs::JobFront {
public:
    Front(Progress& progress, const std::string& file) : progress_(progress), file_(file) {}

    std::optional<std::string> password;  // the radio's reading password
    radio_link::ProtectionChoice choice;          // program: what the protection area becomes

    bool interrupted() override { return platform::stop_requested(); }
    bool cancelled() override { return platform::stop_requested(); }
    void step_begins(radio_link::Operation op, radio_link::Step step) override { progress_.step(op, step); }
    void sending(const radio_link::Exchange& e) override { progress_.exchange(e); }
    radio_link::ProtectionChoice protection(const std::string&) override {
        // The radio then holds the protection written: its password clears it for the verify.
        if (choice.action == radio_link::ProtectionChoice::Action::set) password = choice.password;
        return choice;
    }
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override {
        if (!password) return radio_link::Clearance::cancelled;
        return radio_link::password_matches(*password, area) ? radio_link::Clearance::cleared : radio_link::Clearance::wrong_password;
    }
    // The core's words, with what a script can do about it and the signal that stopped it.
    std::string reason(const jobs::Result& r) override {
        if (r.stage == jobs::Stage::none && r.operation == radio_link::Operation::verify && r.outcome == jobs::Outcome::differs)
            return "the radio holds other data than " + file_;
        std::string s = default_reason(r, interruption());
        if (r.transfer == radio_link::PassOutcome::refused && r.stage != jobs::Stage::identity &&
            r.stage != jobs::Stage::verify) {
            s = jobs::transfer_words(r) + "; give its password with --password, --password-file or $KT730R_PASSWORD";
            if (r.stage == jobs::Stage::backup) s += "; nothing was written";
        }
        if (r.stage == jobs::Stage::backup && (r.transfer == radio_link::PassOutcome::refused ||
                                               r.transfer == radio_link::PassOutcome::wrong_password))
            s += " (or give --no-backup to program without a backup)";
        // Blocks of the data went in before it stopped: the radio holds neither its old data
        // nor the file's.
        if (r.operation == radio_link::Operation::program && r.stage == jobs::Stage::transfer && r.written)
            s += "; the radio is now partly programmed and should be programmed again";
        return s;
    }

private:
    static std::string interruption() { return platform::stop_reason(); }

    Progress& progress_;
    std::string file_;
};

// The end of a job in a few words, for the count at the end.
std::string brief_text(const jobs::Result& r) {
    // A row that names this port or serial but not both is named, in the count too: that
    // row is left, and told as left.
    if (r.stage == jobs::Stage::identity)
        return r.detail.starts_with("no row of ") ? std::string("no plan row left")
                                                  : r.detail.substr(0, r.detail.find(", this radio"));
    if (r.outcome == jobs::Outcome::interrupted || r.stage == jobs::Stage::none) return {};
    const std::string words = r.transfer == radio_link::PassOutcome::refused
                                  ? std::string("protected against reading")
                                  : std::string(radio_link::outcome_text(r.transfer, r.fault));
    return r.stage == jobs::Stage::verify ? "verify " + words : words;
}

// The exit status of one radio's job.
int status_of(const jobs::Result& r) {
    if (r.stage == jobs::Stage::identity) return exit_status::usage;
    if (r.verified == jobs::Verified::differs) return exit_status::differences;
    if (r.stage == jobs::Stage::verify) return exit_status::link_failure;
    switch (r.outcome) {
    case jobs::Outcome::programmed:
    case jobs::Outcome::read:
    case jobs::Outcome::verified: return exit_status::done;
    case jobs::Outcome::differs: return exit_status::differences;
    default: return exit_status::link_failure;
    }
}

// A records directory that cannot be written is told once per run; the transfers go on.
class RecordsTrouble {
public:
    explicit RecordsTrouble(std::function<void(const std::string&)> say) : say_(std::move(say)) {}
    void report(const std::string& error) {
        if (told_.exchange(true)) return;
        say_("records: " + error + " (the transfer goes on without it)");
    }

private:
    std::function<void(const std::string&)> say_;
    std::atomic<bool> told_{false};
};

// --password / --password-file / $KT730R_PASSWORD; false (usage) with a message.
bool reading_password(const Context& c, std::optional<std::string>& out) {
    const Options& o = c.options;
    std::string secret, error;
    if (o.password) {
        out = o.password;
        return true;
    }
    if (o.password_file) {
        if (!read_secret_file(*o.password_file, secret, error)) {
            c.message("--password-file: " + error);
            return false;
        }
    } else if (const char* env = std::getenv(std::string(password_variable).c_str()); env && *env) {
        secret = env;
    } else {
        return true;
    }
    if (std::string why = password_problem(secret); !why.empty()) {
        c.message(std::string(o.password_file ? *o.password_file : std::string(password_variable)) + ": " + why);
        return false;
    }
    out = secret;
    return true;
}

bool protection_choice(const Context& c, radio_link::ProtectionChoice& choice) {
    const Options& o = c.options;
    choice = {};  // clear: what the screens' "NO" to the inquiry does
    std::string secret, error;
    if (o.protect) {
        secret = *o.protect;
    } else if (o.protect_file) {
        if (!read_secret_file(*o.protect_file, secret, error)) {
            c.message("--protect-file: " + error);
            return false;
        }
        if (std::string why = password_problem(secret); !why.empty()) {
            c.message(*o.protect_file + ": " + why);
            return false;
        }
    } else {
        return true;
    }
    choice.action = radio_link::ProtectionChoice::Action::set;
    choice.password = secret;
    choice.message = o.message.value_or("");
    return true;
}

// The file a read goes to when -o does not say: <serial>.dat here.
std::string default_output(const std::optional<std::string>& serial) {
    return records::serial_file_stem(serial.value_or("")) + ".dat";
}

std::string_view operation_word(radio_link::Operation op) {
    switch (op) {
    case radio_link::Operation::program: return "program";
    case radio_link::Operation::read: return "read";
    case radio_link::Operation::verify: return "verify";
    }
    return "";
}

// What became of one radio: its job's result and what the command line adds to it.
struct Report {
    jobs::Result job;
    bool ended = false;   // the radio has its outcome
    std::string port;
    std::string file;
    std::string output;
    std::string brief;  // the reason in a few words, for the count at the end
    int status = exit_status::done;

    bool program() const { return job.operation == radio_link::Operation::program; }
    // A read has no verified column; a Program that was not read back says no.
    std::string_view verified() const { return job.operation == radio_link::Operation::read ? "" : jobs::word(job.verified); }
};

Json identity_json(const fleet::Identity& id) {
    Json units = Json::object();
    for (const auto& [system, unit] : id.unit_numbers) units[std::to_string(system)] = unit;
    return {{"ani_code", text_or_null(id.ani_code.value_or(""))}, {"unit_numbers", units}};
}


void finish(const Context& c, const Report& r, bool several) {
    const jobs::Result& j = r.job;
    if (c.options.json) {
        Json o = {{"port", r.port}, {"serial", text_or_null(j.serial)}, {"operation", operation_word(j.operation)}};
        if (!r.file.empty()) o["file"] = r.file;
        if (r.program() || j.identity) o["identity"] = j.identity ? identity_json(*j.identity) : Json(nullptr);
        if (!r.output.empty()) o["output"] = r.output;
        o["outcome"] = jobs::word(j.outcome);
        o["verified"] = text_or_null(r.verified());
        o["seconds"] = std::round(j.seconds * 1000) / 1000;  // milliseconds, as the result line
        o["backup"] = text_or_null(j.backup);
        o["differences"] = j.differences;
        if (!j.reason.empty()) o["reason"] = j.reason;
        c.json(o);
        return;
    }
    // With several radios the differences on stdout say whose they are.
    for (const std::string& line : j.differences) c.print(several ? r.port + ": " + line : line);
    std::string line = (j.serial.empty() ? std::string() : j.serial + " on ") + r.port + ": " + std::string(jobs::word(j.outcome));
    if (j.identity && !j.identity->empty()) line += " (" + fleet::describe(*j.identity) + ")";
    if (!r.output.empty()) line += " into " + r.output;
    if (r.program()) line += ", verified " + std::string(r.verified());
    line += ", " + seconds_text(j.seconds);
    if (!j.backup.empty()) line += ", backup " + j.backup;
    c.result(line);
}

// The groups of the count, in their order: successes, then the problems.
enum class Group { programmed_and_verified, programmed, read, verified, failed, differ, not_verified, interrupted, refused };

std::string_view group_label(Group g, std::size_t count) {
    switch (g) {
    case Group::programmed_and_verified: return "programmed and verified";
    case Group::programmed: return "programmed";
    case Group::read: return "read";
    case Group::verified: return "verified";
    case Group::failed: return "failed";
    case Group::differ: return count == 1 ? "differs" : "differ";
    case Group::not_verified: return "programmed but not verified";
    case Group::interrupted: return "interrupted";
    case Group::refused: return "refused";
    }
    return "";
}

Group group_of(const Report& r) {
    const jobs::Result& j = r.job;
    if (r.status == exit_status::done) {
        if (j.outcome == jobs::Outcome::programmed)
            return j.verified == jobs::Verified::yes ? Group::programmed_and_verified : Group::programmed;
        return j.outcome == jobs::Outcome::read ? Group::read : Group::verified;
    }
    if (j.verified == jobs::Verified::differs) return Group::differ;
    switch (j.outcome) {
    case jobs::Outcome::programmed: return Group::not_verified;
    case jobs::Outcome::interrupted: return Group::interrupted;
    case jobs::Outcome::refused: return Group::refused;
    default: return Group::failed;
    }
}

// The count that ends the result of several radios:
// "7 programmed and verified, 1 failed: /dev/ttyUSB3 no answer".
std::string count_line(const std::vector<Report>& reports) {
    std::map<Group, std::vector<std::string>> groups;
    for (const Report& r : reports) groups[group_of(r)].push_back(r.brief.empty() ? r.port : r.port + " " + r.brief);
    std::string out;
    bool after_list = false;
    for (const auto& [group, radios] : groups) {
        // A problem names its radios with the reason.
        const bool names = group >= Group::failed;
        if (!out.empty()) out += after_list ? "; " : ", ";
        out += std::to_string(radios.size()) + " " + std::string(group_label(group, radios.size()));
        if (names) {
            out += ": ";
            for (std::size_t i = 0; i < radios.size(); ++i) out += (i ? ", " : "") + radios[i];
        }
        after_list = names;
    }
    return out;
}

// One radio of the run.
struct Radio {
    std::size_t index = 0;
    std::string name;         // as given, or "demo<k>" for the k-th of several demos
    std::string demo_serial;  // a demo: the six digits of its emulated radio
    Port port;
    bool opened = false;
    Report report;
    Steady::time_point start{};
    records::Clock::time_point started{};  // the time its log line gives
    bool timed = false;   // report.seconds holds its time
    bool logged = false;  // program: its log line is written

    void start_clock() {
        start = Steady::now();
        started = records::Clock::now();
    }
    void stop_clock() {
        report.job.seconds = seconds_since(start);
        timed = true;
    }
};

// What the radios of a run share; everything but the board and the records trouble is
// read-only while their threads run.
class Run {
public:
    Run(const Context& c, radio_link::Operation operation)
        : c_(c),
          board_(c.progress_shown() ? c.err : nullptr, c.err, c.options.ports.size()),
          trouble_([this](const std::string& line) { say(line); }) {
        int demos = static_cast<int>(std::count(c.options.ports.begin(), c.options.ports.end(), "demo"));
        int demo = 0;
        for (std::size_t i = 0; i < c.options.ports.size(); ++i) {
            auto r = std::make_unique<Radio>();
            r->index = i;
            r->name = c.options.ports[i];
            if (r->name == "demo") {
                // Each demo is a radio of its own, with a serial of its own.
                char digits[16];
                std::snprintf(digits, sizeof digits, "%06X", 0x123456 + demo);
                r->demo_serial = digits;
                if (demos > 1) r->name = "demo" + std::to_string(demo + 1);
                ++demo;
            }
            r->report.job.operation = operation;
            r->report.job.verified = operation == radio_link::Operation::read ? jobs::Verified::not_asked : jobs::Verified::no;
            r->report.port = r->name;
            r->start_clock();
            radios_.push_back(std::move(r));
        }
    }

    const Context& c() const { return c_; }
    std::vector<std::unique_ptr<Radio>>& radios() { return radios_; }
    bool several() const { return radios_.size() > 1; }
    RecordsTrouble& trouble() { return trouble_; }
    Board& board() { return board_; }
    // "kt730r: line" on stderr, above the progress.
    void say(const std::string& line) { board_.message("kt730r: " + line); }

    // Two names of one device are refused before anything is opened. False (usage) with
    // the message given.
    bool distinct_devices() {
        std::vector<std::pair<fs::path, std::string>> seen;
        for (const auto& r : radios_) {
            if (!r->demo_serial.empty()) continue;
            std::error_code ec;
            fs::path p = fs::weakly_canonical(r->name, ec);
            if (ec) p = r->name;
            for (const auto& [other, name] : seen) {
                if (other == p) {
                    c_.message(name + " and " + r->name + " are the same device: give each port once");
                    return false;
                }
            }
            seen.emplace_back(p, r->name);
        }
        return true;
    }

    // Opens every port before any radio is touched. False when one could not be opened
    // and the run stops (several ports without --keep-going, or the only one).
    bool open_ports() {
        bool all = true;
        for (auto& r : radios_) {
            r->start_clock();
            std::string error, brief;
            r->opened = r->port.open(r->name, r->demo_serial, error, brief);
            if (!r->opened) {
                c_.message(error);
                set_outcome(*r, jobs::Outcome::failed, error, brief, exit_status::link_failure);
                r->report.job.stage = jobs::Stage::port;
                r->stop_clock();
                all = false;
            }
        }
        if (all || c_.options.keep_going) return std::any_of(radios_.begin(), radios_.end(), [](auto& r) { return r->opened; });
        // The radios whose ports did open are left alone: say why, and how to go on.
        if (std::any_of(radios_.begin(), radios_.end(), [](auto& r) { return r->opened; }))
            c_.message("no radio was touched: a port cannot be opened (--keep-going goes on without it)");
        for (auto& r : radios_) {
            if (!r->opened) continue;
            set_outcome(*r, jobs::Outcome::refused, "not touched: another port cannot be opened (--keep-going goes on without it)",
                        "not touched", exit_status::link_failure);
            r->stop_clock();
        }
        return false;
    }

    // Runs job on every radio whose port is open, each in its own thread; done is called
    // for each radio as soon as it has ended, in its thread.
    void each_radio(const std::function<void(Radio&, Progress&)>& job,
                    const std::function<void(Radio&)>& done = {}) {
        std::vector<std::thread> threads;
        for (auto& r : radios_) {
            if (!r->opened || r->report.ended) {
                if (done) done(*r);
                // Ended before its transfer: its line says how, while the others run.
                if (several() && c_.progress_shown())
                    board_.set(r->index, r->name + ": " + std::string(jobs::word(r->report.job.outcome)) +
                                             (r->report.brief.empty() ? "" : " (" + r->report.brief + ")"), true);
                continue;
            }
            Radio* radio = r.get();
            threads.emplace_back([this, radio, &job, &done] {
                Progress progress(c_.progress_shown() ? &board_ : nullptr, radio->index, radio->name);
                job(*radio, progress);
                radio->stop_clock();
                if (done) done(*radio);
                const jobs::Result& j = radio->report.job;
                if (several())
                    progress.finished(std::string(jobs::word(j.outcome)) +
                                      (j.outcome == jobs::Outcome::programmed ? ", verified " + std::string(jobs::word(j.verified)) : ""));
            });
        }
        for (std::thread& t : threads) t.join();
        board_.done();
    }

    static void set_outcome(Radio& r, jobs::Outcome outcome, const std::string& reason, const std::string& brief,
                            int status) {
        r.report.ended = true;
        r.report.job.outcome = outcome;
        r.report.job.reason = reason;
        r.report.brief = brief;
        r.report.status = status;
        if (r.report.job.stage == jobs::Stage::none) r.report.job.stage = jobs::Stage::inputs;
    }

    // A radio's job has ended: what the command line makes of its result, and the line
    // on stderr that tells why at once. not_done: "programmed", "verified".
    void ended(Radio& radio, jobs::Result result, const std::string& not_done) {
        Report& report = radio.report;
        const double seconds = report.job.seconds;
        report.job = std::move(result);
        report.job.seconds = seconds;
        report.ended = true;
        report.brief = brief_text(report.job);
        report.status = status_of(report.job);
        if (!report.job.records_error.empty()) trouble_.report(report.job.records_error);
        const jobs::Result& j = report.job;
        if (j.reason.empty()) return;
        if (j.stage == jobs::Stage::identity)
            say(radio.name + ": " + j.reason + "; it is not " + not_done);
        else if (j.outcome == jobs::Outcome::programmed && j.stage == jobs::Stage::verify)
            say(radio.name + ": programmed, but " + j.reason);
        else
            say(radio.name + ": " + j.reason);
    }

    // Every radio refused before any was touched (the reason was told already), and the
    // results.
    int refuse_all(const std::string& reason, int status) {
        for (auto& r : radios_) set_outcome(*r, jobs::Outcome::refused, reason, "", status);
        return finish_all();
    }

    // The result lines (or JSON objects) in --port order, the count, and the worst status.
    int finish_all() {
        std::vector<Report> reports;
        int worst = exit_status::done;
        for (auto& r : radios_) {
            if (!r->timed) r->stop_clock();
            finish(c_, r->report, several());
            reports.push_back(r->report);
            worst = std::max(worst, r->report.status);
        }
        if (several() && !c_.options.json) c_.result(count_line(reports));
        return worst;
    }

private:
    const Context& c_;
    Board board_;
    RecordsTrouble trouble_;
    std::vector<std::unique_ptr<Radio>> radios_;
};

// The output names of the reads of a run: a second radio that would write the same file
// (no serial, or one serial twice) gets a name of its own.
class OutputNames {
public:
    std::string take(std::string name) {
        std::lock_guard lock(mutex_);
        const std::string stem = name.substr(0, name.size() - 4);
        for (int n = 2; taken_.count(name); ++n) name = stem + "-" + std::to_string(n) + ".dat";
        taken_.insert(name);
        return name;
    }

private:
    std::mutex mutex_;
    std::set<std::string> taken_;
};

// The output of a read must take the file before the radio is touched: a radio read for
// seconds only to fail at the end helps nobody. Empty, or "OUT: reason".
std::string output_problem(const Context& c) {
    if (c.options.output) {
        const std::string why = platform::output_problem(*c.options.output);
        return why.empty() ? why : *c.options.output + ": " + why;
    }
    // <serial>.dat here: the working directory must take a new file.
    std::string reason;
    if (platform::directory_takes_files(".", reason)) return {};
    return "the working directory: " + reason;
}

}  // namespace

int run_read(const Context& c) {
    Run run(c, radio_link::Operation::read);
    // Refused before any radio is touched: each radio's result says so, as program's do.
    std::optional<std::string> password;
    if (!reading_password(c, password))
        return run.refuse_all("the passwords given cannot be used", exit_status::usage);
    // Standard output carries either the data or the JSON, not both.
    if (c.options.output == "-" && c.options.json) {
        const std::string problem = "-o - and --json both write standard output: give one of them";
        c.message(problem);
        return run.refuse_all(problem, exit_status::usage);
    }
    if (const std::string problem = output_problem(c); !problem.empty()) {
        c.message(problem);
        return run.refuse_all(problem, exit_status::usage);
    }
    if (!run.distinct_devices()) return run.refuse_all("a device given twice", exit_status::usage);
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start);
    OutputNames names;

    if (run.open_ports()) {
        run.each_radio([&](Radio& radio, Progress& progress) {
            Front front(progress, "");
            front.password = password;
            run.ended(radio, jobs::read(radio.port.link(), {&base, true}, front), "read");
            Report& report = radio.report;
            if (report.job.outcome != jobs::Outcome::read) return;
            const std::string out = c.options.output ? *c.options.output : names.take(default_output(report.job.serial));
            const std::string name = out == "-" ? std::string("standard output") : out;
            std::string why;
            if (platform::write_output(out, codeplug::output_pieces(out, *report.job.data), why, c.out) !=
                platform::FileCondition::ok) {
                const std::string reason =
                    name + ": " + why + (report.job.backup.empty() ? std::string() : "; the read is kept in " + report.job.backup);
                run.say(reason);
                report.job.stage = jobs::Stage::output;
                Run::set_outcome(radio, jobs::Outcome::failed, reason, "cannot write " + name, exit_status::usage);
                return;
            }
            report.output = name;
        });
    }
    return run.finish_all();
}

namespace {

// The text of a plan file ("-": standard input); false with the message told.
// Nothing else reads standard input: the arguments' check saw to that.
bool read_plan_text(const Context& c, const std::string& path, std::string& text) {
    std::string error;
    if (fleet::read_plan_file(path, text, error, platform::Front::command_line)) return true;
    c.message(error);
    return false;
}

// What identifies each radio of the run: a plan, counting up, or the file's own. Every
// value is checked here, before any radio is touched; nothing (usage) with the message told.
std::unique_ptr<fleet::IdentitySource> identity_source(const Context& c, const data::ProgrammingData& d,
                                                       std::size_t radios) {
    const Options& o = c.options;
    if (o.plan) {
        const std::string name = *o.plan == "-" ? std::string("standard input") : *o.plan;
        std::string text, error;
        if (!read_plan_text(c, *o.plan, text)) return nullptr;
        fleet::Plan plan;
        if (!fleet::parse_plan(text, name, d, plan, error)) {
            c.message(error);
            return nullptr;
        }
        return std::make_unique<fleet::IdentitySource>(std::move(plan), name);
    }
    fleet::Counting counting;
    if (o.unit_start) counting.unit_start = fleet::parse_unit_start(*o.unit_start);
    counting.ani_start = o.ani_start;
    auto source = std::make_unique<fleet::IdentitySource>(d, counting);
    if (std::string error; !source->check_counting(static_cast<int>(radios), error)) {
        c.message(error);
        return nullptr;
    }
    return source;
}

// Rows and counts go out in --port order before the threads start, so that unbound rows
// go to the radios in that order; a radio left without a row is refused. Counting numbers
// every radio by its place among the ports, also one whose port did not open. Nothing for
// a radio whose row waits for its serial.
std::vector<std::optional<fleet::Handout>> identities_in_port_order(Run& run, fleet::IdentitySource& source,
                                                                    const std::string& not_done) {
    std::vector<std::optional<fleet::Handout>> handouts(run.radios().size());
    if (source.needs_serial()) return handouts;
    for (auto& r : run.radios()) {
        const bool waiting = r->opened && !r->report.ended;
        if (!waiting && !source.counting()) continue;
        std::string why;
        handouts[r->index] = source.take(r->name, "", why);
        if (!waiting || handouts[r->index]) continue;
        r->report.job.stage = jobs::Stage::identity;
        Run::set_outcome(*r, jobs::Outcome::refused, why.empty() ? source.no_row_left() : why, "no plan row left",
                         exit_status::usage);
        r->stop_clock();
        run.say(r->name + ": " + r->report.job.reason + "; it is not " + not_done);
    }
    return handouts;
}

// Rows left over are told, so that a radio bound to a cable or serial that was not there
// is not taken for done.
void tell_rows_left(const Context& c, const fleet::IdentitySource& source) {
    const std::string told = source.rows_not_taken();
    if (!told.empty() && !c.options.json) c.result(told);
}

// The inputs of a program run, each refused before any radio is touched.
struct ProgramInputs {
    data::ProgrammingData data;
    std::optional<std::string> password;
    radio_link::ProtectionChoice choice;
    std::unique_ptr<fleet::IdentitySource> identities;
};

// Empty when the run may go on; else the reason every radio is refused with (its message
// told already), and the status.
std::string program_inputs(const Context& c, Run& run, ProgramInputs& in, int& status) {
    const std::string& file = c.options.files[0];
    std::string error;
    status = exit_status::usage;
    if (!load_data_file(file, in.data, error)) {
        c.message(error);
        return error;
    }
    if (const check::Finding f = check::find_data_fault(in.data); f.fault != check::Fault::none) {
        const std::string why = file + ": " + check::fault_line(f);
        c.message(why);
        status = exit_status::check_refused;
        return why;
    }
    if (!reading_password(c, in.password) || !protection_choice(c, in.choice))
        return "the passwords given cannot be used";
    // The message names the row, the column and the editor's rule.
    in.identities = identity_source(c, in.data, run.radios().size());
    if (!in.identities) return "the identities cannot be used";
    if (!run.distinct_devices()) return "a device given twice";
    return {};
}

// The log line of a radio whose job never ran: every program leaves one.
void log_untouched(Run& run, Radio& r, const std::string& file) {
    if (r.logged) return;
    r.logged = true;
    std::string error;
    if (!jobs::log_program(r.report.job, {r.name, file}, r.started, error)) run.trouble().report(error);
}

}  // namespace

int run_verify(const Context& c) {
    const std::string file = c.options.files[0];
    Run run(c, radio_link::Operation::verify);
    for (auto& r : run.radios()) r->report.file = file;
    // Refused before any radio is touched: each radio's result says so, as program's do.
    data::ProgrammingData d;
    std::string error;
    if (!load_data_file(file, d, error)) {
        c.message(error);
        return run.refuse_all(error, exit_status::usage);
    }
    std::optional<std::string> password;
    if (!reading_password(c, password))
        return run.refuse_all("the passwords given cannot be used", exit_status::usage);
    // A fleet programmed with a plan or counting is verified with the same: each radio
    // against its own values.
    auto identities = identity_source(c, d, run.radios().size());
    if (!identities) return run.refuse_all("the identities cannot be used", exit_status::usage);
    if (!run.distinct_devices()) return run.refuse_all("a device given twice", exit_status::usage);

    if (run.open_ports()) {
        auto handouts = identities_in_port_order(run, *identities, "verified");
        run.each_radio([&](Radio& radio, Progress& progress) {
            Front front(progress, file);
            front.password = password;
            jobs::VerifyJob job{&d, radio.name, identities.get(), handouts[radio.index]};
            run.ended(radio, jobs::verify(radio.port.link(), job, front), "verified");
        });
    }
    const int status = run.finish_all();
    tell_rows_left(c, *identities);
    return status;
}

int run_program(const Context& c) {
    const std::string file = c.options.files[0];
    Run run(c, radio_link::Operation::program);
    for (auto& r : run.radios()) r->report.file = file;
    ProgramInputs in;
    int status = exit_status::done;
    if (const std::string refused = program_inputs(c, run, in, status); !refused.empty()) {
        for (auto& r : run.radios()) Run::set_outcome(*r, jobs::Outcome::refused, refused, "", status);
        for (auto& r : run.radios()) log_untouched(run, *r, file);
        return run.finish_all();
    }

    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start);
    if (run.open_ports()) {
        auto handouts = identities_in_port_order(run, *in.identities, "programmed");
        run.each_radio(
            [&](Radio& radio, Progress& progress) {
                Front front(progress, file);
                front.password = in.password;
                front.choice = in.choice;
                jobs::ProgramJob job;
                job.data = &in.data;
                job.base = &base;
                job.port = radio.name;
                job.data_file = file;
                job.backup = !c.options.no_backup;
                job.verify = !c.options.no_verify;
                // Every log line, result line and JSON object names the radio.
                job.serial_first = true;
                job.identities = in.identities.get();
                job.handout = handouts[radio.index];
                radio.logged = true;
                run.ended(radio, jobs::program(radio.port.link(), job, front), "programmed");
            },
            [&](Radio& r) { log_untouched(run, r, file); });
    }
    for (auto& r : run.radios()) log_untouched(run, *r, file);
    status = run.finish_all();
    tell_rows_left(c, *in.identities);
    return status;
}

}  // namespace cli

namespace cli {

std::vector<PortEnd> run_on_ports(const Context& c, const RadioJob& job) {
    Run run(c, radio_link::Operation::read);
    std::vector<char> touched(run.radios().size(), 0);
    if (!run.distinct_devices()) {
        for (auto& r : run.radios()) Run::set_outcome(*r, jobs::Outcome::refused, "a device given twice", "", exit_status::usage);
    } else if (run.open_ports()) {
        run.each_radio([&](Radio& radio, Progress& progress) {
            touched[radio.index] = 1;
            const RadioEnd end = job(radio.index, radio.port.link(), progress);
            Run::set_outcome(radio, end.outcome, end.reason, end.brief, end.status);
            if (!end.reason.empty()) run.say(radio.name + ": " + end.reason);
        });
    }
    std::vector<PortEnd> ends;
    for (auto& r : run.radios()) {
        if (!r->timed) r->stop_clock();
        const Report& report = r->report;
        ends.push_back({report.port, touched[r->index] != 0,
                        {report.job.outcome, report.job.reason, report.brief, report.status}, report.job.seconds});
    }
    return ends;
}

}  // namespace cli
