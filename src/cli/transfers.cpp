// read, program and verify: the transfers of the link core with the command line as their
// front, on one radio or on several at once (one port, Link and thread each). No questions
// are asked: the options answer them, and a failed pass is not tried again (a script runs
// the command again). Nothing of a password reaches a file name, the log, the JSON or a
// message.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <thread>

#include "check/data_check.hpp"
#include "check/data_diff.hpp"
#include "cli/commands.hpp"
#include "cli/progress.hpp"
#include "cli/signals.hpp"
#include "files/file_format.hpp"
#include "files/settings_files.hpp"
#include "fleet/plan.hpp"
#include "fleet/plan_file.hpp"
#include "link/emulated_radio.hpp"
#include "link/memory_image.hpp"
#include "link/transfer.hpp"
#include "platform/serial_port.hpp"
#include "platform/whole_file.hpp"
#include "records/records.hpp"

namespace cli {

// The field-by-field differences live beside the data, for the screens' verify as well.

namespace {

namespace fs = std::filesystem;
namespace rl = radio_link;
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
            demo_ = std::make_unique<rl::EmulatedRadio>(std::vector<std::string>{"--quiet", "--serial", demo_serial});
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
        link_ = std::make_unique<rl::Link>(std::move(port));
        return true;
    }
    rl::Link& link() { return *link_; }

private:
    std::unique_ptr<rl::EmulatedRadio> demo_;  // stopped after the link is closed
    std::unique_ptr<rl::Link> link_;
};

// The front of one radio's transfers: the options answer the questions, signals stop
// it at its next request, progress goes to its line of the board.
class Front : public rl::TransferFront {
public:
    explicit Front(Progress& progress) : progress_(progress) {}

    std::optional<std::string> password;  // the radio's reading password
    rl::ProtectionChoice choice;          // program: what the protection area becomes
    rl::ProtectionArea seen;              // what the clearance found

    bool interrupted() override { return stop_requested(); }
    bool cancelled() override { return stop_requested(); }
    void step_begins(rl::Operation op, rl::Step step) override { progress_.step(op, step); }
    void sending(const rl::Exchange& e) override { progress_.exchange(e); }
    rl::ProtectionChoice protection(const std::string&) override { return choice; }
    rl::Clearance clearance(const rl::ProtectionArea& area) override {
        seen = area;
        if (!password) return rl::Clearance::cancelled;
        return rl::password_matches(*password, area) ? rl::Clearance::cleared : rl::Clearance::wrong_password;
    }

private:
    Progress& progress_;
};

// The radio's message as a message may show it: its bytes come from the radio, and
// anything but printable ASCII (an escape sequence, a byte of another encoding) is a '?'.
std::string radio_message(const rl::ProtectionArea& area) {
    std::string out(data::trim_blanks(area.message));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return out;
}

// Reasons in a user's words.
std::string failure_text(rl::TransferOutcome outcome, const std::string& detail, const rl::ProtectionArea& area) {
    switch (outcome) {
    case rl::TransferOutcome::refused:
        return "the radio is protected against reading (its message: \"" + radio_message(area) +
               "\"); give its password with --password, --password-file or $KT730R_PASSWORD";
    case rl::TransferOutcome::wrong_password:
        return "wrong password: the radio's reading password is another (its message: \"" + radio_message(area) +
               "\")";
    case rl::TransferOutcome::interrupted:
        switch (stop_signal()) {
        case 0: return "interrupted";
        case SIGINT: return "interrupted (SIGINT)";
        case SIGTERM: return "interrupted (SIGTERM)";
        case SIGHUP: return "interrupted (SIGHUP)";
        default: return "interrupted by signal " + std::to_string(stop_signal());
        }
    case rl::TransferOutcome::another_model:
        return "this is not a KT730R radio (another model answers)";
    default: break;
    }
    return detail.empty() ? std::string(rl::outcome_text(outcome)) : detail;
}

std::string brief_text(rl::TransferOutcome outcome, rl::AnswerFault fault = rl::AnswerFault::silence) {
    return outcome == rl::TransferOutcome::refused ? "protected against reading"
                                                   : std::string(rl::outcome_text(outcome, fault));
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

bool protection_choice(const Context& c, rl::ProtectionChoice& choice) {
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
    choice.action = rl::ProtectionChoice::Action::set;
    choice.password = secret;
    choice.message = o.message.value_or("");
    return true;
}

// The file a read goes to when -o does not say: <serial>.dat here.
std::string default_output(const std::optional<std::string>& serial) {
    return records::serial_file_stem(serial.value_or("")) + ".dat";
}

// The named differences of a verify: both sides decoded and diffed, then the blocks.
std::vector<std::string> verify_differences(const rl::VerifyResult& r, const data::ProgrammingData& d) {
    std::vector<std::string> lines;
    rl::image::BlockMap sent;
    for (const auto& frame : r.expected) sent[frame.address] = frame.digits;
    if (auto serial = r.blocks.find(rl::image::serial_number_address); serial != r.blocks.end()) sent.insert(*serial);
    auto ours = rl::image::decode_read_blocks(sent, d);
    auto theirs = rl::image::decode_read_blocks(r.blocks, d);
    if (ours && theirs) {
        for (const check::Difference& diff : check::diff_data(ours->data, theirs->data)) lines.push_back(check::difference_line(diff));
    } else {
        lines.push_back("The radio's blocks do not read as programming data");
    }
    for (uint16_t address : r.differing) {
        std::string line = "Block " + rl::address_text(address) + ": ";
        auto want = sent.find(address);
        auto got = r.blocks.find(address);
        line += (want != sent.end() ? want->second : std::string("(none)")) + " -> " +
                (got != r.blocks.end() ? got->second : std::string("(not read)"));
        lines.push_back(line);
    }
    return lines;
}

// What became of one radio.
struct Report {
    std::string operation;
    std::string port;
    std::string serial;
    std::string file;
    std::string output;
    std::string outcome;
    std::string verified;  // empty: not part of the operation
    double seconds = 0;
    std::string backup;
    std::string reason;
    std::string brief;  // the reason in a few words, for the count at the end
    std::vector<std::string> differences;
    std::optional<fleet::Identity> identity;  // program: what this radio got
    int status = exit_status::done;
};

JsonObject identity_json(const fleet::Identity& id) {
    JsonObject units;
    for (const auto& [system, unit] : id.unit_numbers) units.add(std::to_string(system), unit);
    JsonObject o;
    o.add_or_null("ani_code", id.ani_code.value_or(""));
    o.raw("unit_numbers", units.str());
    return o;
}

void finish(const Context& c, const Report& r, bool several) {
    if (c.options.json) {
        JsonObject o;
        o.add("port", r.port).add_or_null("serial", r.serial).add("operation", r.operation);
        if (!r.file.empty()) o.add("file", r.file);
        if (r.operation == "program" || r.identity)
            o.raw("identity", r.identity ? identity_json(*r.identity).str() : "null");
        if (!r.output.empty()) o.add("output", r.output);
        o.add("outcome", r.outcome).add_or_null("verified", r.verified).add("seconds", r.seconds);
        o.add_or_null("backup", r.backup).add("differences", r.differences);
        if (!r.reason.empty()) o.add("reason", r.reason);
        c.json(o);
        return;
    }
    // With several radios the differences on stdout say whose they are.
    for (const std::string& line : r.differences) c.print(several ? r.port + ": " + line : line);
    std::string line = (r.serial.empty() ? std::string() : r.serial + " on ") + r.port + ": " + r.outcome;
    if (r.identity && !r.identity->empty()) line += " (" + fleet::describe(*r.identity) + ")";
    if (!r.output.empty()) line += " into " + r.output;
    if (!r.verified.empty() && r.operation == "program") line += ", verified " + r.verified;
    line += ", " + seconds_text(r.seconds);
    if (!r.backup.empty()) line += ", backup " + r.backup;
    c.result(line);
}

// The count that ends the result of several radios:
// "7 programmed and verified, 1 failed: /dev/ttyUSB3 no answer".
std::string count_line(const std::vector<Report>& reports) {
    struct Group {
        std::string label;
        bool names = false;  // a problem: the radios are named with the reason
        std::vector<std::string> radios;
    };
    std::vector<Group> groups;
    auto add = [&](const std::string& label, bool names, const Report& r) {
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.label == label; });
        if (g == groups.end()) g = groups.insert(groups.end(), Group{label, names, {}});
        g->radios.push_back(r.brief.empty() ? r.port : r.port + " " + r.brief);
    };
    // Successes first, then the problems, each in a fixed order and --port order within.
    for (const char* label : {"programmed and verified", "programmed", "read", "verified"}) {
        for (const Report& r : reports) {
            if (r.status != exit_status::done) continue;
            const std::string what = r.operation == "program" && r.verified == "yes" ? "programmed and verified" : r.outcome;
            if (what == label) add(label, false, r);
        }
    }
    auto problem = [](const Report& r) -> std::string {
        if (r.verified == "differs") return "differ";
        if (r.operation == "program" && r.outcome == "programmed") return "programmed but not verified";
        return r.outcome;
    };
    for (const char* label : {"failed", "differ", "programmed but not verified", "interrupted", "refused"}) {
        for (const Report& r : reports)
            if (r.status != exit_status::done && problem(r) == label) add(label, true, r);
    }
    std::string out;
    bool after_list = false;
    for (const Group& g : groups) {
        if (!out.empty()) out += after_list ? "; " : ", ";
        out += std::to_string(g.radios.size()) + " " + (g.label == "differ" && g.radios.size() == 1 ? "differs" : g.label);
        if (g.names) {
            out += ": ";
            for (std::size_t i = 0; i < g.radios.size(); ++i) out += (i ? ", " : "") + g.radios[i];
        }
        after_list = g.names;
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
    std::string frames_sha256;  // program: of the frames sent
    Steady::time_point start{};
    records::Clock::time_point started{};  // the time its log line gives
    bool timed = false;   // report.seconds holds its time
    bool logged = false;  // program: its log line is written

    void start_clock() {
        start = Steady::now();
        started = records::Clock::now();
    }
    void stop_clock() {
        report.seconds = seconds_since(start);
        timed = true;
    }
};

// What the radios of a run share; everything but the board and the records trouble is
// read-only while their threads run.
class Run {
public:
    Run(const Context& c, const std::string& operation)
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
            r->report.operation = operation;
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
                set_outcome(*r, "failed", error, brief, exit_status::link_failure);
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
            set_outcome(*r, "refused", "not touched: another port cannot be opened (--keep-going goes on without it)",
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
            if (!r->opened || !r->report.outcome.empty()) {
                if (done) done(*r);
                // Ended before its transfer: its line says how, while the others run.
                if (several() && c_.progress_shown())
                    board_.set(r->index, r->name + ": " + r->report.outcome +
                                             (r->report.brief.empty() ? "" : " (" + r->report.brief + ")"), true);
                continue;
            }
            Radio* radio = r.get();
            threads.emplace_back([this, radio, &job, &done] {
                Progress progress(c_.progress_shown() ? &board_ : nullptr, radio->index, radio->name);
                job(*radio, progress);
                radio->stop_clock();
                if (done) done(*radio);
                const Report& report = radio->report;
                if (several())
                    progress.finished(report.outcome + (report.operation == "program" && report.outcome == "programmed"
                                                            ? ", verified " + report.verified
                                                            : ""));
            });
        }
        for (std::thread& t : threads) t.join();
        board_.done();
    }

    static void set_outcome(Radio& r, const std::string& outcome, const std::string& reason, const std::string& brief,
                            int status) {
        r.report.outcome = outcome;
        r.report.reason = reason;
        r.report.brief = brief;
        r.report.status = status;
    }

    // The radio's failure: told at once, and its outcome.
    void failed(Radio& r, rl::TransferOutcome outcome, const std::string& detail, const rl::ProtectionArea& seen,
                rl::AnswerFault fault = rl::AnswerFault::silence) {
        const std::string reason = failure_text(outcome, detail, seen);
        say(r.name + ": " + reason);
        set_outcome(r, outcome == rl::TransferOutcome::interrupted ? "interrupted"
                       : outcome == rl::TransferOutcome::refused   ? "refused"
                                                                   : "failed",
                    reason, outcome == rl::TransferOutcome::interrupted ? "" : brief_text(outcome, fault),
                    exit_status::link_failure);
    }

    // Every radio refused before any was touched (the reason was told already), and the
    // results.
    int refuse_all(const std::string& reason, int status) {
        for (auto& r : radios_) set_outcome(*r, "refused", reason, "", status);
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

// Keeps a read as a backup; the path, or empty when the records directory failed.
std::string keep(const rl::ReadResult& r, RecordsTrouble& trouble) {
    std::string error;
    auto path = records::keep_backup(files::serialise_data(*r.data), r.serial_number.value_or(""), records::Clock::now(), error);
    if (!path) {
        trouble.report(error);
        return {};
    }
    return path->string();
}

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
    if (::access(".", W_OK | X_OK) == 0) return {};
    return std::string("the working directory: ") + (errno == EROFS ? "write-protected" : "permission denied");
}

}  // namespace

int run_read(const Context& c) {
    Run run(c, "read");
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
    const data::ProgrammingData base = fresh_data();
    OutputNames names;

    if (run.open_ports()) {
        run.each_radio([&](Radio& radio, Progress& progress) {
            Report& report = radio.report;
            Front front(progress);
            front.password = password;
            const rl::ReadResult r = rl::read(radio.port.link(), base, front);
            report.serial = r.serial_number.value_or("");
            if (r.outcome != rl::TransferOutcome::done || !r.data) {
                run.failed(radio, r.outcome, r.detail, front.seen, r.fault);
                return;
            }
            report.backup = keep(r, run.trouble());
            const std::string out = c.options.output ? *c.options.output : names.take(default_output(r.serial_number));
            const std::string name = out == "-" ? std::string("standard output") : out;
            std::string why;
            if (platform::write_output(out, files::serialise_data_pieces(*r.data), why, c.out) != platform::FileCondition::ok) {
                const std::string reason = name + ": " + why +
                                           (report.backup.empty() ? std::string() : "; the read is kept in " + report.backup);
                run.say(reason);
                Run::set_outcome(radio, "failed", reason, "cannot write " + name, exit_status::usage);
                return;
            }
            report.outcome = "read";
            report.output = name;
        });
    }
    return run.finish_all();
}

namespace {

// What identifies each radio of a program run: a plan, counting up, or the file's own.
class Identities {
public:
    // False (usage) with the message given; every value is checked here, before any radio
    // is touched.
    bool prepare(const Context& c, const data::ProgrammingData& d, std::size_t radios) {
        const Options& o = c.options;
        if (o.plan) {
            const bool from_stdin = *o.plan == "-";
            const std::string name = from_stdin ? std::string("standard input") : *o.plan;
            std::string text;
            if (from_stdin) {
                // Nothing else reads standard input: the arguments' check saw to that.
                text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            } else if (std::string error; !fleet::read_plan_file(*o.plan, text, error)) {
                c.message(error);
                return false;
            }
            fleet::Plan plan;
            std::string error;
            if (!fleet::parse_plan(text, name, d, plan, error)) {
                c.message(error);
                return false;
            }
            binds_serials_ = plan.binds_serials();
            plan_name_ = name;
            assigner_.emplace(std::move(plan));
            return true;
        }
        fleet::Counting counting;
        if (o.unit_start) counting.unit_start = fleet::parse_unit_start(*o.unit_start);
        counting.ani_start = o.ani_start;
        if (!counting.active()) return true;
        for (std::size_t k = 1; k <= radios; ++k) {
            fleet::Identity id;
            std::string error;
            if (!fleet::counted_identity(d, counting, static_cast<int>(k), id, error)) {
                c.message(error);
                return false;
            }
            counted_.push_back(id);
        }
        return true;
    }

    bool planned() const { return assigner_.has_value(); }
    // The plan binds rows to serials: each radio's row waits for its serial.
    bool needs_serial() const { return planned() && binds_serials_; }
    const std::string& plan_name() const { return plan_name_; }
    std::string no_row_left() const { return "no row of " + plan_name_ + " is left for this radio"; }

    // Radio index's identity before it is touched: counted, or its plan row when the plan
    // binds no serial (then rows go to the radios in --port order). Nothing when it must
    // wait for its serial.
    std::optional<fleet::Identity> before_touching(std::size_t index, const std::string& port, bool& no_row) {
        no_row = false;
        if (!counted_.empty()) return counted_.at(index);
        if (!planned()) return fleet::Identity{};
        if (binds_serials_) return std::nullopt;
        return take(port, "", no_row);
    }
    std::optional<fleet::Identity> take(const std::string& port, const std::string& serial, bool& no_row,
                                        std::string* why = nullptr) {
        auto row = assigner_->take(port, serial, why);
        no_row = !row;
        if (!row) return std::nullopt;
        return row->identity;
    }
    std::vector<int> rows_left() const { return assigner_ ? assigner_->rows_left() : std::vector<int>{}; }

private:
    std::optional<fleet::Assigner> assigner_;
    bool binds_serials_ = false;
    std::string plan_name_;
    std::vector<fleet::Identity> counted_;
};

// The serial number block alone, when no backup read it. A plan that binds rows to
// serials needs it: the identity is checked first, as every transfer does before it asks
// for blocks. Otherwise it is only for the records: one request, and a radio that does not
// answer it is left to the Program to tell why.
std::optional<std::string> read_serial_number(rl::Link& link, Front& front, rl::TransferOutcome& outcome,
                                              rl::AnswerFault& fault, bool check_identity = true) {
    fault = rl::AnswerFault::silence;
    outcome = check_identity ? rl::check_identity(link, rl::Operation::read, front, &fault) : rl::TransferOutcome::done;
    if (outcome != rl::TransferOutcome::done) return std::nullopt;
    const rl::Result r = rl::request(link, front, {rl::Request::serial_read, rl::image::serial_number_address, 0, 1});
    if (!r.ok()) {
        outcome = front.cancelled() ? rl::TransferOutcome::interrupted : rl::TransferOutcome::no_answer;
        fault = rl::answer_fault(r);
        return std::nullopt;
    }
    auto serial = rl::image::decode_serial_number(r.data);
    if (!serial) outcome = rl::TransferOutcome::no_answer;
    return serial;
}

// Rows and counts go out in --port order before the threads start; a radio left without
// a row is refused. Nothing for a radio whose row waits for its serial.
std::vector<std::optional<fleet::Identity>> identities_in_port_order(Run& run, Identities& identities,
                                                                     const std::string& not_done) {
    std::vector<std::optional<fleet::Identity>> identity(run.radios().size());
    for (auto& r : run.radios()) {
        if (!r->opened || !r->report.outcome.empty()) continue;
        bool no_row = false;
        identity[r->index] = identities.before_touching(r->index, r->name, no_row);
        if (no_row) {
            Run::set_outcome(*r, "refused", identities.no_row_left(),
                             "no plan row left", exit_status::usage);
            r->stop_clock();
            run.say(r->name + ": " + r->report.reason + "; it is not " + not_done);
        }
    }
    return identity;
}

// The row of a radio that waits for its serial, read here unless known. False when the
// radio has ended (its outcome set).
bool identity_by_serial(Run& run, Radio& radio, Front& front, Identities& identities,
                        std::optional<fleet::Identity>& id, const std::string& not_done) {
    Report& report = radio.report;
    if (report.serial.empty()) {
        rl::TransferOutcome outcome;
        rl::AnswerFault fault;
        if (auto serial = read_serial_number(radio.port.link(), front, outcome, fault)) {
            report.serial = *serial;
        } else {
            run.failed(radio, outcome, "serial number read: " + std::string(rl::outcome_text(outcome, fault)), front.seen,
                       fault);
            return false;
        }
    }
    bool no_row = false;
    std::string why;
    id = identities.take(radio.name, report.serial, no_row, &why);
    if (id) return true;
    // A row that names this port or serial but not both says so rather than "none left",
    // in the count too: that row is left, and told as left.
    Run::set_outcome(radio, "refused", why.empty() ? identities.no_row_left() : why,
                     why.empty() ? std::string("no plan row left") : why.substr(0, why.find(", this radio")),
                     exit_status::usage);
    run.say(radio.name + ": " + report.reason + "; it is not " + not_done);
    return false;
}

// Rows left over are told, so that a radio bound to a cable or serial that was not there
// is not taken for done.
void tell_rows_left(const Context& c, const Identities& identities) {
    const std::string told = fleet::rows_not_taken(identities.plan_name(), identities.rows_left());
    if (!told.empty() && !c.options.json) c.result(told);
}

}  // namespace

int run_verify(const Context& c) {
    const std::string file = c.options.files[0];
    Run run(c, "verify");
    for (auto& r : run.radios()) {
        r->report.file = file;
        r->report.verified = "no";
    }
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
    Identities identities;
    if (!identities.prepare(c, d, run.radios().size()))
        return run.refuse_all("the identities cannot be used", exit_status::usage);
    if (!run.distinct_devices()) return run.refuse_all("a device given twice", exit_status::usage);

    if (run.open_ports()) {
        std::vector<std::optional<fleet::Identity>> identity = identities_in_port_order(run, identities, "verified");
        run.each_radio([&](Radio& radio, Progress& progress) {
            Report& report = radio.report;
            Front front(progress);
            front.password = password;
            std::optional<fleet::Identity>& id = identity[radio.index];
            if (!id && !identity_by_serial(run, radio, front, identities, id, "verified")) return;
            if (identities.planned() || !id->empty()) report.identity = *id;
            const data::ProgrammingData radio_data = fleet::with_identity(d, *id);

            const rl::VerifyResult r = rl::verify(radio.port.link(), radio_data, front);
            if (r.serial_number) report.serial = *r.serial_number;
            if (r.outcome == rl::TransferOutcome::done) {
                report.outcome = "verified";
                report.verified = "yes";
            } else if (r.outcome == rl::TransferOutcome::differs) {
                report.verified = "differs";
                report.differences = verify_differences(r, radio_data);
                Run::set_outcome(radio, "differs", "the radio holds other data than " + file, "", exit_status::differences);
                run.say(radio.name + ": " + report.reason);
            } else {
                run.failed(radio, r.outcome, r.detail, front.seen, r.fault);
            }
        });
    }
    const int status = run.finish_all();
    tell_rows_left(c, identities);
    return status;
}

int run_program(const Context& c) {
    const std::string file = c.options.files[0];
    Run run(c, "program");

    // Every program leaves its line in the log, also one that never reached the radio: as
    // soon as that radio has ended, so that a run cut short keeps the lines of the radios
    // done, with the time that radio began.
    auto log_radio = [&](Radio& r) {
        if (r.logged) return;
        r.logged = true;
        if (!r.timed) r.stop_clock();
        const Report& report = r.report;
        records::LogEntry entry;
        entry.when = r.started;
        entry.port = r.name;
        entry.data_file = file;
        entry.serial = report.serial;
        entry.frames_sha256 = r.frames_sha256;
        entry.outcome = report.outcome;
        entry.verified = report.verified;
        entry.seconds = report.seconds;
        entry.backup = report.backup;
        if (report.identity) entry.identity = fleet::describe(*report.identity);
        entry.reason = report.reason;
        std::string error;
        if (!records::append_log(entry, error)) run.trouble().report(error);
    };
    auto finish_and_log = [&] {
        for (auto& r : run.radios()) log_radio(*r);
        return run.finish_all();
    };
    for (auto& r : run.radios()) {
        r->report.file = file;
        r->report.verified = "no";
        r->start_clock();
    }
    // Refused before any radio is touched: every port's line says so. An empty message
    // was told already by what refused.
    auto refuse_all = [&](const std::string& message, const std::string& reason, int status) {
        if (!message.empty()) c.message(message);
        for (auto& r : run.radios()) Run::set_outcome(*r, "refused", reason, "", status);
        finish_and_log();
        return status;
    };

    data::ProgrammingData d;
    std::string error;
    if (!load_data_file(file, d, error)) return refuse_all(error, error, exit_status::usage);
    if (const check::Finding f = check::find_data_fault(d); f.fault != check::Fault::none) {
        const std::string why = file + ": " + check::fault_line(f);
        return refuse_all(why, why, exit_status::check_refused);
    }
    std::optional<std::string> password;
    rl::ProtectionChoice choice;
    if (!reading_password(c, password) || !protection_choice(c, choice))
        return refuse_all("", "the passwords given cannot be used", exit_status::usage);
    // The message names the row, the column and the editor's rule.
    Identities identities;
    if (!identities.prepare(c, d, run.radios().size()))
        return refuse_all("", "the identities cannot be used", exit_status::usage);
    if (!run.distinct_devices()) return refuse_all("", "a device given twice", exit_status::usage);

    const bool opened = run.open_ports();
    std::vector<std::optional<fleet::Identity>> identity(run.radios().size());
    if (opened) identity = identities_in_port_order(run, identities, "programmed");
    const data::ProgrammingData base = fresh_data();
    if (opened) {
        run.each_radio([&](Radio& radio, Progress& progress) {
            Report& report = radio.report;
            Front front(progress);
            front.password = password;
            front.choice = choice;

            if (!c.options.no_backup) {
                const rl::ReadResult backup = rl::read(radio.port.link(), base, front);
                report.serial = backup.serial_number.value_or("");
                if (backup.outcome == rl::TransferOutcome::refused || backup.outcome == rl::TransferOutcome::wrong_password) {
                    const std::string reason = radio.name + ": " + failure_text(backup.outcome, backup.detail, front.seen) +
                                               "; nothing was written (or give --no-backup to program without a backup)";
                    run.say(reason);
                    Run::set_outcome(radio, "refused", reason, brief_text(backup.outcome), exit_status::link_failure);
                    return;
                }
                if (backup.outcome != rl::TransferOutcome::done || !backup.data)
                    return run.failed(radio, backup.outcome, "backup read: " + backup.detail, front.seen, backup.fault);
                report.backup = keep(backup, run.trouble());
            }

            std::optional<fleet::Identity>& id = identity[radio.index];
            if (id && report.serial.empty()) {
                // Every log line, result line and JSON object names the radio.
                rl::TransferOutcome outcome;
                rl::AnswerFault fault;
                report.serial = read_serial_number(radio.port.link(), front, outcome, fault, false).value_or("");
                if (outcome == rl::TransferOutcome::interrupted)
                    return run.failed(radio, outcome, "serial number read: interrupted", front.seen);
            }
            // The plan binds rows to serials: this radio's row waits for its serial.
            if (!id && !identity_by_serial(run, radio, front, identities, id, "programmed")) return;
            if (identities.planned() || !id->empty()) report.identity = *id;
            const data::ProgrammingData radio_data = fleet::with_identity(d, *id);

            const rl::ProgramResult programmed = rl::program(radio.port.link(), radio_data, front);
            // A radio that got no frame has no digest: nothing of the data went into it.
            if (!programmed.sent.empty()) radio.frames_sha256 = records::frames_digest(programmed.sent);
            if (programmed.outcome != rl::TransferOutcome::done)
                return run.failed(radio, programmed.outcome, programmed.detail, front.seen, programmed.fault);
            report.outcome = "programmed";
            if (!c.options.no_verify) {
                // The radio now holds the protection just written: its password clears it.
                if (choice.action == rl::ProtectionChoice::Action::set) front.password = choice.password;
                const rl::VerifyResult v = rl::verify(radio.port.link(), radio_data, front);
                if (report.serial.empty()) report.serial = v.serial_number.value_or("");
                if (v.outcome == rl::TransferOutcome::done) {
                    report.verified = "yes";
                } else if (v.outcome == rl::TransferOutcome::differs) {
                    report.verified = "differs";
                    report.differences = verify_differences(v, radio_data);
                    report.reason = "the radio holds other data than was sent";
                    report.status = exit_status::differences;
                    run.say(radio.name + ": " + report.reason);
                } else {
                    report.reason = "verify: " + failure_text(v.outcome, v.detail, front.seen);
                    report.brief = "verify " + brief_text(v.outcome, v.fault);
                    report.status = exit_status::link_failure;
                    run.say(radio.name + ": programmed, but " + report.reason);
                }
            }
        }, log_radio);
    }
    const int status = finish_and_log();
    tell_rows_left(c, identities);
    return status;
}

}  // namespace cli
