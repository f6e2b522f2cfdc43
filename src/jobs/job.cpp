#include "jobs/job.hpp"

#include <chrono>

#include "check/data_diff.hpp"
#include "files/file_format.hpp"
#include "radio_link/memory_image.hpp"
#include "platform/utf8_path.hpp"
#include "records/records.hpp"

namespace jobs {

namespace {

using radio_link::PassOutcome;
using Steady = std::chrono::steady_clock;

// The front as the transfers see it, noting whether a block of the data went out (a radio
// that got one keeps its identity), and which radio answers: a request left unanswered and
// then an answer is a radio that may have been taken off and another put on in between.
class Noting : public radio_link::PassFront {
public:
    Noting(JobFront& front, radio_link::Link& link) : f_(front), link_(link) {}
    bool wrote = false;    // a block of the data
    bool touched = false;  // any write: a block, or a byte of the protection area
    std::string started_on;            // the serial of the radio the job began on, once known
    std::optional<std::string> other;  // another radio answered: no request goes out any more
    bool silence = false;              // a request went unanswered since the radio was last known
    // The Program's failed passes as the front was asked about them, and what it answered.
    struct Asked {
        radio_link::Failure failure;
        bool again = false;
    };
    std::vector<Asked> program_failures;

    bool interrupted() override { return other || f_.interrupted(); }
    bool cancelled() override { return other || f_.cancelled(); }
    void step_begins(radio_link::Operation op, radio_link::Step s) override { f_.step_begins(op, s); }
    void step_ends(radio_link::Operation op, radio_link::Step s) override { f_.step_ends(op, s); }
    void sending(const radio_link::Exchange& e) override {
        if (e.request == radio_link::Request::block_write) wrote = true;
        if (e.request == radio_link::Request::block_write || e.request == radio_link::Request::protection_write)
            touched = true;
        f_.sending(e);
    }
    void answered(const radio_link::Exchange& e, const radio_link::Answer& r) override {
        f_.answered(e, r);
        using radio_link::AnswerOutcome;
        if (r.outcome == AnswerOutcome::escape) return;
        if (r.outcome == AnswerOutcome::no_answer || r.outcome == AnswerOutcome::bad_answer ||
            r.outcome == AnswerOutcome::no_echo) {
            silence = true;
            return;
        }
        if (e.request == radio_link::Request::serial_read && r.ok()) seen(radio_link::image::decode_serial_number(r.data));
        else if (silence) read_serial_again();
    }
    bool retry_identity(radio_link::Operation op) override { return f_.retry_identity(op); }
    radio_link::ProtectionChoice protection(const std::string& flag) override { return f_.protection(flag); }
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override { return f_.clearance(area); }
    bool retry(radio_link::Operation op, const radio_link::Failure& failure) override {
        const bool again = f_.retry(op, failure);
        if (op == radio_link::Operation::program) program_failures.push_back({failure, again});
        return again;
    }

    // A serial the radio on the cable gave. Before the job knows its own, nothing to compare.
    void seen(const std::optional<std::string>& serial) {
        if (!serial) return;
        silence = false;
        if (!started_on.empty() && *serial != started_on) other = *serial;
    }
    // One block read, not shown to the front; unanswered, the next answer asks again.
    void read_serial_again() {
        if (started_on.empty()) {
            silence = false;
            return;
        }
        const radio_link::Answer a =
            link_.read_block(radio_link::address_text(radio_link::image::serial_number_address), false);
        if (a.ok()) seen(radio_link::image::decode_serial_number(a.data));
    }

private:
    JobFront& f_;
    radio_link::Link& link_;
};

// Measured on the steady clock, so a change of the system time during a job cannot bend the
// duration.
double seconds_since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

void end(Result& r, Outcome outcome, Stage stage, PassOutcome transfer, std::string detail,
         radio_link::AnswerFault fault = radio_link::AnswerFault::silence) {
    r.fault = fault;
    r.outcome = outcome;
    r.stage = stage;
    r.transfer = transfer;
    r.detail = std::move(detail);
}

void keep(const std::filesystem::path& dir, Result& r, const data::ProgrammingData& d) {
    std::string error;
    if (auto path = records::keep_backup(dir, files::serialise_data(d), r.serial, records::Clock::now(), error))
        r.backup = platform::utf8_text(*path);
    else
        r.records_error = error;
}

// The identity of the radio: taken already, taken now, or none asked. False (the result
// refused) when there is none for it.
bool identify(Result& r, fleet::IdentitySource* source, const std::string& port,
              std::optional<fleet::Handout>& handout) {
    if (!handout && source) {
        std::string why;
        handout = source->take(port, r.serial, why);
        if (!handout) {
            end(r, Outcome::refused, Stage::identity, PassOutcome::refused, why.empty() ? source->no_row_left() : why);
            return false;
        }
    }
    if (handout && source && (source->planned() || !handout->identity.empty())) r.identity = handout->identity;
    return true;
}

data::ProgrammingData with(const data::ProgrammingData& d, const std::optional<fleet::Handout>& h) {
    return h ? fleet::with_identity(d, h->identity) : d;
}

// The serial number of a Program without a backup. False (the result ended) when the
// radio cannot go on.
bool serial_alone(radio_link::Link& link, Result& r, radio_link::PassFront& front, bool decides) {
    PassOutcome outcome;
    radio_link::AnswerFault fault = radio_link::AnswerFault::silence;
    if (auto serial = read_serial(link, front, decides, outcome, &fault)) {
        r.serial = *serial;
        return true;
    }
    // Only a serial that decides the identity must be there; else the Program tells why.
    if (!decides && outcome != PassOutcome::interrupted) return true;
    end(r, ended_by(outcome), Stage::serial, outcome, std::string(radio_link::outcome_text(outcome, fault)), fault);
    return false;
}

// True when the verify read every block: its serial read came first and nothing went
// unanswered after it, so the radio it read is the one it began on.
bool read_back(radio_link::Link& link, Result& r, const data::ProgrammingData& sent, radio_link::PassFront& front) {
    const radio_link::VerifyPassResult v = radio_link::verify_pass(link, sent, front);
    if (r.serial.empty()) r.serial = v.serial_number.value_or("");
    if (v.outcome == PassOutcome::done) {
        r.verified = Verified::yes;
    } else if (v.outcome == PassOutcome::differs) {
        r.verified = Verified::differs;
        r.differences = difference_lines(v, sent);
    } else {
        r.verified = Verified::no;
        r.stage = Stage::verify;
        r.transfer = v.outcome;
        r.detail = v.detail;
        r.fault = v.fault;
        r.protection = v.protection;
    }
    return v.outcome == PassOutcome::done || v.outcome == PassOutcome::differs;
}

bool link_fault(PassOutcome o) { return o == PassOutcome::no_answer || o == PassOutcome::not_acknowledged; }

// "not acknowledged at 0090": a failure in the link's words, at the block it broke on.
std::string failure_words(const radio_link::Failure& f) {
    std::string words(radio_link::outcome_text(f.outcome, f.fault));
    if (f.request == radio_link::Request::block_write) words += " at " + radio_link::address_text(f.address);
    return words;
}

// A Program tried again and ended broken: the first fault is what the dealer saw go
// wrong, the last what ended it; one reason alone would hide the other.
std::string retried_reason(const std::vector<Noting::Asked>& asked, const Result& r) {
    if (asked.empty() || !asked.front().again) return {};
    const std::string last = asked.back().again ? std::string(radio_link::outcome_text(r.transfer, r.fault))
                                                : failure_words(asked.back().failure);
    return failure_words(asked.front().failure) + "; then " + last;
}

}  // namespace

std::string another_radio_words(const std::string& serial, bool written) {
    return "another radio answered (" + serial + "): the radio was taken off" +
           (written ? " mid-write; partly programmed" : "; nothing was written");
}

std::string transfer_words(const Result& r, std::string_view interrupted) {
    switch (r.transfer) {
    case PassOutcome::refused:
        return "the radio is protected against reading (its message: \"" + radio_message(r.protection) + "\")";
    case PassOutcome::wrong_password:
        return "wrong password: the radio's reading password is another (its message: \"" +
               radio_message(r.protection) + "\")";
    case PassOutcome::interrupted: return std::string(interrupted);
    case PassOutcome::another_model: return "this is not a KT730R radio (another model answers)";
    default: break;
    }
    return r.detail.empty() ? std::string(radio_link::outcome_text(r.transfer, r.fault)) : r.detail;
}

std::string JobFront::default_reason(const Result& r, std::string_view interrupted) {
    if (!r.other_radio.empty()) return r.detail;
    switch (r.stage) {
    case Stage::none:
        if (r.verified == Verified::differs || r.outcome == Outcome::differs)
            return "the radio holds other data than was sent";
        return {};
    case Stage::inputs:
    case Stage::port:
    case Stage::identity:
    case Stage::output: return r.detail;
    case Stage::backup:
        if (r.transfer == PassOutcome::refused || r.transfer == PassOutcome::wrong_password)
            return transfer_words(r, interrupted) + "; nothing was written";
        return link_fault(r.transfer) ? "backup read: " + r.detail : transfer_words(r, interrupted);
    case Stage::serial:
        return r.transfer == PassOutcome::interrupted || r.transfer == PassOutcome::another_model
                   ? transfer_words(r, interrupted)
                   : "serial number read: " + std::string(radio_link::outcome_text(r.transfer, r.fault));
    case Stage::transfer: return transfer_words(r, interrupted);
    case Stage::verify: return "verify: " + transfer_words(r, interrupted);
    }
    return {};
}

std::optional<std::string> read_serial(radio_link::Link& link, radio_link::PassFront& front, bool check_identity,
                                       PassOutcome& outcome, radio_link::AnswerFault* fault) {
    radio_link::AnswerFault heard = radio_link::AnswerFault::silence;
    outcome = check_identity ? radio_link::check_identity(link, radio_link::Operation::read, front, &heard) : PassOutcome::done;
    if (fault) *fault = heard;
    if (outcome != PassOutcome::done) return std::nullopt;
    const radio_link::Answer r = radio_link::request(link, front, {radio_link::Request::serial_read, radio_link::image::serial_number_address, 0, 1});
    if (!r.ok()) {
        outcome = front.cancelled() || r.outcome == radio_link::AnswerOutcome::escape ? PassOutcome::interrupted
                                                                         : PassOutcome::no_answer;
        if (fault) *fault = radio_link::answer_fault(r);
        return std::nullopt;
    }
    auto serial = radio_link::image::decode_serial_number(r.data);
    if (!serial) outcome = PassOutcome::no_answer;
    return serial;
}

Result program(radio_link::Link& link, const ProgramJob& job, JobFront& front) {
    Result r;
    r.operation = Operation::program;
    r.verified = Verified::no;
    const auto began = records::Clock::now();
    const auto start = Steady::now();
    Noting noting(front, link);
    noting.started_on = job.expected_serial;
    std::optional<fleet::Handout> handout = job.handout;
    const bool decides = job.identities && job.identities->needs_serial() && !handout;

    // Every way out goes through here: the identity settled, the reason, the log line.
    auto finish = [&]() -> Result {
        if (handout && job.identities) {
            // A radio meant to be protected that is not keeps its identity for the next try.
            const bool done = r.outcome == Outcome::programmed && (!job.verify || r.verified == Verified::yes) &&
                              protection_word(r).empty();
            job.identities->settle(*handout, r.serial, noting.wrote, done);
        }
        r.written = noting.wrote;
        r.touched = noting.touched;
        r.seconds = seconds_since(start);
        r.reason = front.reason(r);
        if (r.stage == Stage::transfer && r.other_radio.empty())
            if (std::string both = retried_reason(noting.program_failures, r); !both.empty()) r.reason = std::move(both);
        // Programmed, but not protected (or not cleared) as asked: no plain success.
        if (const std::string words = protection_words(r); !words.empty() && r.outcome == Outcome::programmed)
            r.reason = r.reason.empty() ? words : r.reason + "; " + words;
        std::string error;
        if (job.log && !log_program(r, {job.port, job.data_file, job.records}, began, error) && r.records_error.empty())
            r.records_error = error;
        return std::move(r);
    };

    // Another radio answered: the one the job began on is named, and nothing more is sent.
    auto swapped = [&]() -> Result {
        r.serial = noting.started_on;
        r.other_radio = *noting.other;
        r.outcome = Outcome::failed;
        r.verified = Verified::no;
        r.differences.clear();
        r.stage = Stage::transfer;
        r.transfer = PassOutcome::no_answer;
        r.fault = radio_link::AnswerFault::silence;
        r.detail = another_radio_words(r.other_radio, noting.touched);
        return finish();
    };
    // The serial that names the radio from now on; another than the probe's is a swap.
    auto known = [&](const std::string& serial) {
        if (serial.empty()) return;
        noting.seen(serial);
        if (noting.started_on.empty()) noting.started_on = serial;
    };

    if (job.backup) {
        if (front.reading_locked()) {
            end(r, Outcome::refused, Stage::backup, PassOutcome::refused, "reading is locked");
            return finish();
        }
        const radio_link::ReadPassResult taken = radio_link::read_pass(link, job.base ? *job.base : *job.data, noting);
        r.serial = taken.serial_number.value_or("");
        r.protection = taken.protection;
        known(r.serial);
        if (noting.other) return swapped();
        if (taken.outcome != PassOutcome::done || !taken.data) {
            end(r, ended_by(taken.outcome), Stage::backup, taken.outcome, taken.detail, taken.fault);
            return finish();
        }
        keep(job.records, r, *taken.data);
    } else if (job.serial_first || decides) {
        const bool going = serial_alone(link, r, noting, decides);
        known(r.serial);
        if (noting.other) return swapped();
        if (!going) return finish();
    }
    if (!identify(r, job.identities, job.plan_port.empty() ? job.port : job.plan_port, handout)) return finish();

    const data::ProgrammingData sent = with(*job.data, handout);
    const radio_link::ProgramPassResult programmed = radio_link::program_pass(link, sent, noting);
    r.protection_chosen = programmed.protection;
    r.protection_flag = programmed.flag;
    r.protection_miss = programmed.protection_miss;
    // A radio that got no frame has no digest: nothing of the data went into it. One that got
    // any, in any pass, is named by the data's frames, as a whole Program of them is.
    if (noting.wrote) {
        std::vector<std::string> frames;
        for (const radio_link::image::Frame& frame : programmed.frames) frames.push_back(radio_link::wire_frame(frame));
        r.frames_sha256 = records::frames_digest(frames);
    }
    if (noting.other) return swapped();
    bool confirmed = false;  // the verify read the serial and every block after it
    if (programmed.outcome != PassOutcome::done) {
        end(r, ended_by(programmed.outcome), Stage::transfer, programmed.outcome, programmed.detail, programmed.fault);
    } else {
        r.outcome = Outcome::programmed;
        if (job.verify) {
            confirmed = read_back(link, r, sent, noting);
        }
        if (noting.other) return swapped();
    }
    // Once more at the end, while the radio answers: a swap between two requests leaves no
    // silence behind.
    if (job.serial_at_end && !confirmed && !noting.silence && !noting.started_on.empty() &&
        r.outcome != Outcome::interrupted && !front.cancelled()) {
        noting.silence = true;
        noting.read_serial_again();
        if (noting.other) return swapped();
    }
    return finish();
}

Result read(radio_link::Link& link, const ReadJob& job, JobFront& front) {
    Result r;
    r.operation = Operation::read;
    const auto start = Steady::now();
    if (front.reading_locked()) {
        end(r, Outcome::refused, Stage::transfer, PassOutcome::refused, "reading is locked");
    } else {
        radio_link::ReadPassResult got = radio_link::read_pass(link, *job.base, front);
        r.serial = got.serial_number.value_or("");
        r.protection = got.protection;
        if (got.outcome == PassOutcome::done && got.data) {
            r.outcome = Outcome::read;
            r.data = std::move(got.data);
            if (job.keep_backup) keep(job.records, r, *r.data);
        } else {
            end(r, ended_by(got.outcome), Stage::transfer, got.outcome, got.detail, got.fault);
        }
    }
    r.seconds = seconds_since(start);
    r.reason = front.reason(r);
    return r;
}

Result verify(radio_link::Link& link, const VerifyJob& job, JobFront& front) {
    Result r;
    r.operation = Operation::verify;
    r.verified = Verified::no;
    const auto start = Steady::now();
    std::optional<fleet::Handout> handout = job.handout;
    auto finish = [&]() -> Result {
        r.seconds = seconds_since(start);
        r.reason = front.reason(r);
        return std::move(r);
    };
    // A row bound to a serial: the radio's serial number is read first.
    if (!handout && job.identities && job.identities->needs_serial() && !serial_alone(link, r, front, true))
        return finish();
    if (!identify(r, job.identities, job.port, handout)) return finish();

    const data::ProgrammingData expected = with(*job.data, handout);
    const radio_link::VerifyPassResult v = radio_link::verify_pass(link, expected, front);
    if (v.serial_number) r.serial = *v.serial_number;
    r.protection = v.protection;
    if (v.outcome == PassOutcome::done) {
        r.outcome = Outcome::verified;
        r.verified = Verified::yes;
    } else if (v.outcome == PassOutcome::differs) {
        r.outcome = Outcome::differs;
        r.verified = Verified::differs;
        r.differences = difference_lines(v, expected);
    } else {
        end(r, ended_by(v.outcome), Stage::transfer, v.outcome, v.detail, v.fault);
    }
    return finish();
}

std::vector<std::string> difference_lines(const radio_link::VerifyPassResult& v, const data::ProgrammingData& sent) {
    // Both sides decoded from their blocks, so that what the radio does not carry cannot differ.
    radio_link::image::BlockMap expected;
    for (const auto& frame : v.expected) expected[frame.address] = frame.digits;
    if (auto serial = v.blocks.find(radio_link::image::serial_number_address); serial != v.blocks.end())
        expected.insert(*serial);
    const auto ours = radio_link::image::decode_read_blocks(expected, sent);
    const auto theirs = radio_link::image::decode_read_blocks(v.blocks, sent);
    std::vector<std::string> lines;
    if (ours && theirs) {
        for (const check::Difference& d : check::diff_data(ours->data, theirs->data))
            lines.push_back(check::difference_line(d));
    } else {
        lines.push_back("The radio's blocks do not read as programming data");
    }
    // The blocks name also what no field shows.
    for (uint16_t address : v.differing) {
        const auto want = expected.find(address);
        const auto got = v.blocks.find(address);
        lines.push_back("Block " + radio_link::address_text(address) + ": " +
                        (want != expected.end() ? want->second : std::string("(none)")) + " -> " +
                        (got != v.blocks.end() ? got->second : std::string("(not read)")));
    }
    return lines;
}

bool log_program(const Result& r, const LogPlace& place, std::chrono::system_clock::time_point began,
                 std::string& error) {
    records::LogEntry entry;
    entry.when = began;
    entry.port = place.port;
    entry.data_file = place.data_file;
    entry.serial = r.serial;
    entry.frames_sha256 = r.frames_sha256;
    // The log knows a Program's four words: a Program that differs after its verify was
    // programmed, and says so in its verified column.
    entry.outcome = std::string(word(r.outcome == Outcome::differs ? Outcome::programmed : r.outcome));
    entry.verified = std::string(word(r.verified == Verified::not_asked ? Verified::no : r.verified));
    entry.seconds = r.seconds;
    entry.backup = r.backup;
    if (r.identity) entry.identity = fleet::describe(*r.identity);
    entry.reason = r.reason;
    return records::append_log(place.records, entry, error);
}

}  // namespace jobs
