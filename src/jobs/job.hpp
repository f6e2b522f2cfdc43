#pragma once
// The dealer's jobs on one radio over one open link: Program with its backup read, verify
// and log line; Read with its backup; Verify. No screen and no run-wide state: the data,
// the identity source, the port and the choices come in, a typed Result goes out, and the
// questions go to the front (the screens answer with their boxes, the command line from
// its options). Several jobs may run at once, one link each.
#include <filesystem>
#include <optional>
#include <string>

#include "fleet/identities.hpp"
#include "jobs/result.hpp"

namespace jobs {

class JobFront : public radio_link::PassFront {
public:
    // Three wrong passwords lock reading out (the screens, for their run): the job ends
    // refused before the radio is touched.
    virtual bool reading_locked() { return false; }
    // The one line of why a job did not plainly succeed, as the log and the result give
    // it; the front may word it as its own boxes did.
    virtual std::string reason(const Result& r) { return default_reason(r); }
    // The core's words; interrupted is how the front says an interruption.
    static std::string default_reason(const Result& r, std::string_view interrupted = "interrupted");
};

// What the transfer's end means in words: the protection (with the radio's message), another
// model, or the link's own line.
std::string transfer_words(const Result& r, std::string_view interrupted = "interrupted");

struct ProgramJob {
    const data::ProgrammingData* data = nullptr;  // as prepared for the radio
    std::string port;       // for the log
    std::string data_file;  // for the log
    std::string plan_port;  // how the identity source names the port; port when empty
    bool backup = false;
    bool verify = false;
    // Without a backup, the serial number block alone first, for the records.
    bool serial_first = false;
    const data::ProgrammingData* base = nullptr;  // the backup's fresh start; data when none
    fleet::IdentitySource* identities = nullptr;  // null: the data as they are
    std::optional<fleet::Handout> handout;        // an identity the front took already
    bool log = true;
    std::filesystem::path records;  // the records directory: the backup and the log line
    // The serial of the radio the job is for, when a probe read it before; else the backup
    // or the serial-first read names it. Another serial mid-way means the radio was swapped.
    std::string expected_serial;
    // The serial number block once more at the end (unless a verify read it through): a
    // cable whose radio is taken off and another put on between two requests.
    bool serial_at_end = false;
};

// Backup (when asked), the identity, the blocks, the verify (when asked), and the log line.
// After a request went unanswered, the first answer is followed by a read of the serial
// number block: another radio on the cable ends the job failed (other_radio) before it is
// written further.
Result program(radio_link::Link& link, const ProgramJob& job, JobFront& front);

struct ReadJob {
    const data::ProgrammingData* base = nullptr;  // fields the radio does not carry
    bool keep_backup = true;
    std::filesystem::path records;  // the records directory the backup goes to
};
Result read(radio_link::Link& link, const ReadJob& job, JobFront& front);

struct VerifyJob {
    const data::ProgrammingData* data = nullptr;
    std::string port;
    fleet::IdentitySource* identities = nullptr;
    std::optional<fleet::Handout> handout;
};
Result verify(radio_link::Link& link, const VerifyJob& job, JobFront& front);

// The serial number block alone. check_identity: the identity bytes first, as every
// transfer does before it asks for blocks. outcome says why there is none.
std::optional<std::string> read_serial(radio_link::Link& link, radio_link::PassFront& front, bool check_identity,
                                       radio_link::PassOutcome& outcome, radio_link::AnswerFault* fault = nullptr);

// "another radio answered (U00A002): the radio was taken off mid-write; partly programmed",
// or "...: the radio was taken off; nothing was written" when no write had gone out.
std::string another_radio_words(const std::string& serial, bool written);

// What differs between the data sent and what the radio holds: the named fields, then one
// line per differing block ("Block 0090: <sent> -> <held>").
std::vector<std::string> difference_lines(const radio_link::VerifyPassResult& v, const data::ProgrammingData& sent);

// The programming log's line for a Program's result. False with error when it could not
// be written.
struct LogPlace {
    std::string port;
    std::string data_file;
    std::filesystem::path records;  // the records directory holding the log
};
bool log_program(const Result& r, const LogPlace& place, std::chrono::system_clock::time_point began,
                 std::string& error);

}  // namespace jobs
