#include "cli/radio_run.hpp"

#include "platform/stop_request.hpp"

namespace cli {

namespace {

// The front of one radio's job: the options answer the questions, signals stop it at its
// next request, progress goes to its line of the board.
class Front : public jobs::JobFront {
public:
    Front(Board* board, std::size_t index, const std::string& radio, const std::string& file)
        : progress_(board, index, radio), file_(file) {}

    std::optional<std::string> password;  // the radio's reading password
    radio_link::ProtectionChoice choice;  // program: what the protection area becomes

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
        return radio_link::password_matches(*password, area) ? radio_link::Clearance::cleared
                                                             : radio_link::Clearance::wrong_password;
    }
    std::string reason(const jobs::Result& r) override;

private:
    Progress progress_;
    std::string file_;
};

std::string Front::reason(const jobs::Result& r) { return job_reason(r, file_); }

radio_link::Operation operation_of(jobs::JobKind kind) {
    switch (kind) {
    case jobs::JobKind::program: return radio_link::Operation::program;
    case jobs::JobKind::verify: return radio_link::Operation::verify;
    default: return radio_link::Operation::read;
    }
}

// What a radio refused for want of an identity is not: "programmed", "verified".
std::string not_done(jobs::JobKind kind) {
    return kind == jobs::JobKind::program ? "programmed" : kind == jobs::JobKind::verify ? "verified" : "read";
}

}  // namespace

// The core's words, with what a script can do about it and the signal that stopped it.
std::string job_reason(const jobs::Result& r, const std::string& file) {
    if (r.stage == jobs::Stage::none && r.operation == radio_link::Operation::verify && r.outcome == jobs::Outcome::differs)
        return "the radio holds other data than " + file;
    std::string s = jobs::JobFront::default_reason(r, platform::stop_reason());
    if (r.transfer == radio_link::PassOutcome::refused && r.stage != jobs::Stage::identity &&
        r.stage != jobs::Stage::verify) {
        s = jobs::transfer_words(r) + "; give its password with --password, --password-file or $KT730R_PASSWORD";
        if (r.stage == jobs::Stage::backup) s += "; nothing was written";
    }
    if (r.stage == jobs::Stage::backup &&
        (r.transfer == radio_link::PassOutcome::refused || r.transfer == radio_link::PassOutcome::wrong_password))
        s += " (or give --no-backup to program without a backup)";
    // Blocks of the data went in before it stopped: the radio holds neither its old data
    // nor the file's.
    if (r.operation == radio_link::Operation::program && r.stage == jobs::Stage::transfer && r.written &&
        r.other_radio.empty())
        s += "; the radio is now partly programmed and should be programmed again";
    return s;
}

Run::Run(const Context& c, jobs::JobKind kind, std::string file)
    : c_(c),
      kind_(kind),
      file_(std::move(file)),
      board_(c.progress_shown() ? c.err : nullptr, c.err, c.options.ports.size()),
      links_(c.options.ports, operation_of(kind)),
      extra_(links_.size()) {
    for (Report& r : extra_) r.file = file_;
}

bool Run::distinct_devices() {
    const std::string same = jobs::same_device(links_.ports());
    if (same.empty()) return true;
    c_.message(same);
    return false;
}

void Run::refuse(const std::string& reason, int status) {
    jobs::ManyJob job;
    job.kind = kind_;
    job.program.data_file = file_;
    job.program.records = c_.records;
    job.read.records = c_.records;
    links_.refuse_all(reason, job, *this);
    for (Report& r : extra_) {
        r.brief.clear();
        r.status = status;
        r.decided = true;
    }
}

void Run::run(jobs::ManyJob job) {
    job.kind = kind_;
    job.keep_going = c_.options.keep_going;
    job.program.data_file = file_;
    job.program.records = c_.records;
    job.read.records = c_.records;
    links_.run(job, *this);
    board_.done();
}

std::unique_ptr<jobs::JobFront> Run::link_front(std::size_t index) {
    auto front = std::make_unique<Front>(c_.progress_shown() ? &board_ : nullptr, index, links_.ports()[index].name, file_);
    front->password = password;
    front->choice = choice;
    return front;
}

void Run::refused(std::size_t, const jobs::LinkEnd& end) {
    say(end.port + ": " + end.result.reason + "; it is not " + not_done(kind_));
}

// Ended before its transfer: its line says how, while the others run.
void Run::skipped(std::size_t index, const jobs::LinkEnd& end) {
    if (several() && c_.progress_shown())
        board_.set(index, end.port + ": " + std::string(jobs::word(end.result.outcome)) +
                              (end.brief.empty() ? "" : " (" + end.brief + ")"), true);
}

void Run::records_trouble(const std::string& error) { say("records: " + error + " (the transfer goes on without it)"); }

// The line on stderr that tells why at once, what the command line does with the result,
// and the radio's last word while the others go on.
void Run::ended(std::size_t index, jobs::LinkEnd& end) {
    const jobs::Result& j = end.result;
    if (!j.reason.empty()) {
        if (j.stage == jobs::Stage::identity)
            say(end.port + ": " + j.reason + "; it is not " + not_done(kind_));
        else if (j.outcome == jobs::Outcome::programmed &&
                 (j.stage == jobs::Stage::verify || !jobs::protection_word(j).empty()))
            say(end.port + ": programmed, but " + j.reason);
        else
            say(end.port + ": " + j.reason);
    }
    if (after) after(index, end, extra_[index]);
    if (several() && c_.progress_shown())
        board_.set(index, end.port + ": " + std::string(jobs::word(j.outcome)) +
                              (j.outcome == jobs::Outcome::programmed ? ", verified " + std::string(jobs::word(j.verified)) : ""),
                   true);
}

std::vector<Report> Run::reports() {
    std::vector<jobs::LinkEnd> ends = links_.ends();
    std::vector<Report> out;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        Report r = extra_[i];
        r.link = std::move(ends[i]);
        if (!r.decided) {
            // A radio its job never reached is told in the run's own words.
            r.brief = r.link.touched ? brief_text(r.link.result) : r.link.brief;
            r.status = status_of(r.link.result);
        }
        out.push_back(std::move(r));
    }
    return out;
}

int Run::finish_all() {
    const std::vector<Report> all = reports();
    int worst = exit_status::done;
    for (const Report& r : all) {
        print_report(c_, r, several());
        worst = std::max(worst, r.status);
    }
    if (several() && !c_.options.json) c_.result(count_line(all));
    return worst;
}

}  // namespace cli
