// read, program and verify: the transfers of the link core with the command line as their
// front. No questions are asked: the options answer them, and a failed pass is not tried
// again (a script runs the command again). Nothing of a password reaches a file name, the
// log, the JSON or a message.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "check/data_check.hpp"
#include "cli/commands.hpp"
#include "check/data_diff.hpp"
#include "cli/progress.hpp"
#include "cli/signals.hpp"
#include "files/file_format.hpp"
#include "link/emulated_radio.hpp"
#include "link/memory_image.hpp"
#include "link/transfer.hpp"
#include "records/records.hpp"
#include "platform/serial_port.hpp"

namespace cli {

// The field-by-field differences live beside the data, for the screens' verify as well.

namespace {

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

// The radio's port: a device, or the emulated radio started for "demo".
class Port {
public:
    // False with error "DEV: reason".
    bool open(const std::string& name, std::string& error) {
        std::string device = name;
        if (name == "demo") {
            demo_ = std::make_unique<rl::EmulatedRadio>(std::vector<std::string>{"--quiet"});
            if (!demo_->started()) {
                error = "demo: cannot start the emulated radio: " + demo_->error();
                return false;
            }
            device = demo_->link_path();
        }
        platform::SerialPort port;
        platform::PortError why;
        if (!port.open(device, &why)) {
            std::string reason = platform::port_failure_reason(why);
            for (char& c : reason)
                if (c == '|') c = ' ';
            error = name + ": " + reason;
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

// The front of a transfer on the command line: the options answer the questions, signals
// interrupt, progress goes to the terminal.
class Front : public rl::TransferFront {
public:
    Front(Progress& progress) : progress_(progress) {}

    std::optional<std::string> password;  // the radio's reading password
    rl::ProtectionChoice choice;          // program: what the protection area becomes
    rl::ProtectionArea seen;              // what the clearance found

    bool interrupted() override { return stop_requested(); }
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

// Reasons in a user's words.
std::string failure_text(rl::TransferOutcome outcome, const std::string& detail, const rl::ProtectionArea& area) {
    switch (outcome) {
    case rl::TransferOutcome::refused:
        return "the radio is protected against reading (its message: \"" + std::string(data::trim_blanks(area.message)) +
               "\"); give its password with --password, --password-file or $KT730R_PASSWORD";
    case rl::TransferOutcome::wrong_password:
        return "wrong password: the radio's reading password is another (its message: \"" +
               std::string(data::trim_blanks(area.message)) + "\")";
    case rl::TransferOutcome::interrupted:
        return stop_signal() ? "interrupted by signal " + std::to_string(stop_signal()) : "interrupted";
    case rl::TransferOutcome::another_model:
        return "this is not a KT730R radio (another model answers)";
    default: break;
    }
    return detail.empty() ? std::string(rl::outcome_text(outcome)) : detail;
}

// A records directory that cannot be written is told once per run; the transfer goes on.
class RecordsTrouble {
public:
    explicit RecordsTrouble(const Context& c) : c_(c) {}
    void report(const std::string& error) {
        if (told_) return;
        told_ = true;
        c_.message("records: " + error + " (the transfer goes on without it)");
    }

private:
    const Context& c_;
    bool told_ = false;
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
    std::string s = serial.value_or("");
    const bool fit = !s.empty() && s.size() <= 32 &&
                     std::all_of(s.begin(), s.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); });
    return (fit ? s : std::string("UNKNOWN")) + ".dat";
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

struct Report {
    Report(std::string op, std::string on) : operation(std::move(op)), port(std::move(on)) {}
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
    std::vector<std::string> differences;
};

void finish(const Context& c, const Report& r) {
    if (c.options.json) {
        JsonObject o;
        o.add("port", r.port).add_or_null("serial", r.serial).add("operation", r.operation);
        if (!r.file.empty()) o.add("file", r.file);
        if (!r.output.empty()) o.add("output", r.output);
        o.add("outcome", r.outcome).add_or_null("verified", r.verified).add("seconds", r.seconds);
        o.add_or_null("backup", r.backup).add("differences", r.differences);
        if (!r.reason.empty()) o.add("reason", r.reason);
        c.json(o);
        return;
    }
    std::string line = (r.serial.empty() ? std::string() : r.serial + " on ") + r.port + ": " + r.outcome;
    if (!r.output.empty()) line += " into " + r.output;
    if (!r.verified.empty() && r.operation == "program") line += ", verified " + r.verified;
    line += ", " + seconds_text(r.seconds);
    if (!r.backup.empty()) line += ", backup " + r.backup;
    c.result(line);
}

rl::ReadResult read_radio(rl::Link& link, Front& front) { return rl::read(link, fresh_data(), front); }

// Keeps a read as a backup; the path, or empty when the records directory failed.
std::string keep(const rl::ReadResult& r, RecordsTrouble& trouble) {
    std::string error;
    auto path = records::keep_backup(*r.data, r.serial_number.value_or(""), records::Clock::now(), error);
    if (!path) {
        trouble.report(error);
        return {};
    }
    return path->string();
}

}  // namespace

int run_read(const Context& c) {
    Report report("read", c.options.port);
    std::optional<std::string> password;
    if (!reading_password(c, password)) return exit_status::usage;
    const auto start = Steady::now();
    RecordsTrouble trouble(c);

    Port port;
    std::string error;
    int status = exit_status::done;
    if (!port.open(c.options.port, error)) {
        c.message(error);
        report.outcome = "failed";
        report.reason = error;
        status = exit_status::link_failure;
    } else {
        Progress progress(c.progress_shown() ? c.err : nullptr, c.options.port);
        Front front(progress);
        front.password = password;
        const rl::ReadResult r = read_radio(port.link(), front);
        progress.done();
        report.serial = r.serial_number.value_or("");
        if (r.outcome != rl::TransferOutcome::done || !r.data) {
            report.reason = failure_text(r.outcome, r.detail, front.seen);
            report.outcome = r.outcome == rl::TransferOutcome::interrupted ? "interrupted"
                             : r.outcome == rl::TransferOutcome::refused   ? "refused"
                                                                           : "failed";
            c.message(c.options.port + ": " + report.reason);
            status = exit_status::link_failure;
        } else {
            report.backup = keep(r, trouble);
            const std::string out = c.options.output.value_or(default_output(r.serial_number));
            const platform::FileCondition written = files::write_data_file(out, *r.data);
            if (written != platform::FileCondition::ok) {
                report.outcome = "failed";
                report.reason = out + ": cannot be written" +
                                (report.backup.empty() ? std::string() : "; the read is kept in " + report.backup);
                c.message(report.reason);
                status = exit_status::usage;
            } else {
                report.outcome = "read";
                report.output = out;
            }
        }
    }
    report.seconds = seconds_since(start);
    finish(c, report);
    return status;
}

int run_verify(const Context& c) {
    Report report("verify", c.options.port);
    report.file = c.options.files[0];
    report.verified = "no";
    data::ProgrammingData d;
    std::string error;
    if (!load_data_file(report.file, d, error)) {
        c.message(error);
        return exit_status::usage;
    }
    std::optional<std::string> password;
    if (!reading_password(c, password)) return exit_status::usage;
    const auto start = Steady::now();

    Port port;
    int status = exit_status::done;
    if (!port.open(c.options.port, error)) {
        c.message(error);
        report.outcome = "failed";
        report.reason = error;
        status = exit_status::link_failure;
    } else {
        Progress progress(c.progress_shown() ? c.err : nullptr, c.options.port);
        Front front(progress);
        front.password = password;
        const rl::VerifyResult r = rl::verify(port.link(), d, front);
        progress.done();
        report.serial = r.serial_number.value_or("");
        if (r.outcome == rl::TransferOutcome::done) {
            report.outcome = "verified";
            report.verified = "yes";
        } else if (r.outcome == rl::TransferOutcome::differs) {
            report.outcome = "differs";
            report.verified = "differs";
            report.differences = verify_differences(r, d);
            report.reason = "the radio holds other data than " + report.file;
            c.message(c.options.port + ": " + report.reason);
            if (!c.options.json)
                for (const std::string& line : report.differences) c.print(line);
            status = exit_status::differences;
        } else {
            report.reason = failure_text(r.outcome, r.detail, front.seen);
            report.outcome = r.outcome == rl::TransferOutcome::interrupted ? "interrupted" : "failed";
            c.message(c.options.port + ": " + report.reason);
            status = exit_status::link_failure;
        }
    }
    report.seconds = seconds_since(start);
    finish(c, report);
    return status;
}

int run_program(const Context& c) {
    Report report("program", c.options.port);
    report.file = c.options.files[0];
    report.verified = "no";
    const auto start = Steady::now();
    RecordsTrouble trouble(c);
    records::LogEntry entry;
    entry.when = records::Clock::now();
    entry.port = c.options.port;
    entry.data_file = report.file;

    // Every program leaves its line in the log, also one that never reached the radio.
    auto log_and_finish = [&](int status) {
        entry.serial = report.serial;
        entry.outcome = report.outcome;
        entry.verified = report.verified;
        entry.seconds = report.seconds = seconds_since(start);
        entry.backup = report.backup;
        std::string error;
        if (!records::append_log(entry, error)) trouble.report(error);
        finish(c, report);
        return status;
    };
    auto refuse = [&](const std::string& why, int status) {
        c.message(why);
        report.outcome = "refused";
        report.reason = why;
        return log_and_finish(status);
    };

    data::ProgrammingData d;
    std::string error;
    if (!load_data_file(report.file, d, error)) return refuse(error, exit_status::usage);
    if (const check::Finding f = check::find_data_fault(d); f.fault != check::Fault::none)
        return refuse(report.file + ": " + check::fault_line(f), exit_status::check_refused);
    std::optional<std::string> password;
    rl::ProtectionChoice choice;
    if (!reading_password(c, password) || !protection_choice(c, choice)) {
        report.outcome = "refused";
        report.reason = "the passwords given cannot be used";
        return log_and_finish(exit_status::usage);
    }

    Port port;
    if (!port.open(c.options.port, error)) {
        c.message(error);
        report.outcome = "failed";
        report.reason = error;
        return log_and_finish(exit_status::link_failure);
    }
    Progress progress(c.progress_shown() ? c.err : nullptr, c.options.port);
    Front front(progress);
    front.password = password;
    front.choice = choice;

    auto failed = [&](rl::TransferOutcome outcome, const std::string& detail) {
        progress.done();
        report.reason = failure_text(outcome, detail, front.seen);
        report.outcome = outcome == rl::TransferOutcome::interrupted ? "interrupted" : "failed";
        c.message(c.options.port + ": " + report.reason);
        return log_and_finish(exit_status::link_failure);
    };

    if (!c.options.no_backup) {
        const rl::ReadResult backup = read_radio(port.link(), front);
        report.serial = backup.serial_number.value_or("");
        if (backup.outcome == rl::TransferOutcome::refused || backup.outcome == rl::TransferOutcome::wrong_password) {
            progress.done();
            return refuse(c.options.port + ": " + failure_text(backup.outcome, backup.detail, front.seen) +
                              "; nothing was written (or give --no-backup to program without a backup)",
                          exit_status::link_failure);
        }
        if (backup.outcome != rl::TransferOutcome::done || !backup.data)
            return failed(backup.outcome, "backup read: " + backup.detail);
        report.backup = keep(backup, trouble);
    }

    const rl::ProgramResult programmed = rl::program(port.link(), d, front);
    entry.frames_sha256 = records::frames_digest(programmed.sent);
    if (programmed.outcome != rl::TransferOutcome::done) return failed(programmed.outcome, programmed.detail);
    report.outcome = "programmed";

    int status = exit_status::done;
    if (!c.options.no_verify) {
        // The radio now holds the protection just written: its password clears it.
        if (choice.action == rl::ProtectionChoice::Action::set) front.password = choice.password;
        const rl::VerifyResult v = rl::verify(port.link(), d, front);
        if (report.serial.empty()) report.serial = v.serial_number.value_or("");
        if (v.outcome == rl::TransferOutcome::done) {
            report.verified = "yes";
        } else if (v.outcome == rl::TransferOutcome::differs) {
            report.verified = "differs";
            report.differences = verify_differences(v, d);
            report.reason = "the radio holds other data than was sent";
            progress.done();
            c.message(c.options.port + ": " + report.reason);
            if (!c.options.json)
                for (const std::string& line : report.differences) c.print(line);
            status = exit_status::differences;
        } else {
            progress.done();
            report.reason = "verify: " + failure_text(v.outcome, v.detail, front.seen);
            c.message(c.options.port + ": programmed, but " + report.reason);
            status = exit_status::link_failure;
        }
    }
    progress.done();
    return log_and_finish(status);
}

}  // namespace cli
