#pragma once
// What a dealer's job on one radio gives back, and the one table of words that the log,
// the result lines and the JSON print for it, whichever front ran the job.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"
#include "fleet/plan.hpp"
#include "radio_link/passes.hpp"

namespace jobs {

using radio_link::Operation;

// How a job ended.
enum class Outcome {
    programmed,   // the data went into the radio (Verified says whether it was checked)
    read,         // the radio was read whole
    verified,     // verify: the radio holds what programming the data writes
    differs,      // verify: it holds something else
    failed,       // the radio or the link failed: no answer, NAK, a garbled answer
    interrupted,  // Esc, or a signal
    refused,      // not done by rule: another model, a protected radio without its
                  // password or with a wrong one, no identity left, done already, bad input
};

// Whether a Program was read back.
enum class Verified {
    not_asked,  // no verify was part of the job
    yes,
    no,         // program: not asked, not got that far, or the read back could not finish
    differs,
};

std::string_view word(Outcome o);   // "programmed", "read", ... as listed above
std::string_view word(Verified v);  // "yes", "no", "differs"; "" when not asked
// A job that a transfer ended: interrupted, refused (another model, protected, wrong
// password) or failed (no answer, NAK).
Outcome ended_by(radio_link::PassOutcome o);

// Where a job ended when it did not end done.
enum class Stage {
    none,      // it did not end early
    inputs,    // refused before the radio was touched (the front's own reasons)
    port,      // the port could not be opened
    backup,    // program: the backup read (nothing was written)
    serial,    // the serial number alone (nothing was written)
    identity,  // no identity for the radio (nothing was written)
    transfer,  // the Program, Read or Verify itself
    verify,    // program: the read back after the writes
    output,    // read: the front could not write what was read
};

struct Result {
    Operation operation = Operation::program;
    Outcome outcome = Outcome::failed;
    Verified verified = Verified::not_asked;
    std::vector<std::string> differences;  // verify: named fields, then the blocks
    std::string serial;                    // "U123456"; empty when it was not read
    std::string backup;                    // the backup file; empty when none was kept
    std::string reason;                    // one line: why it is not a plain success; empty when it is

    Stage stage = Stage::none;
    radio_link::PassOutcome transfer = radio_link::PassOutcome::done;  // what ended it
    radio_link::AnswerFault fault = radio_link::AnswerFault::silence;  // no_answer: what was heard
    std::string detail;                    // the link's line on it ("no answer: block write at 0090")
    radio_link::ProtectionArea protection; // what the clearance found
    std::optional<fleet::Identity> identity;  // program, verify: what this radio got of a fleet
    std::string frames_sha256;             // program: of the frames sent; empty when none went out
    std::string other_radio;               // program: the serial of another radio that answered mid-way
    bool written = false;                  // program: a block of the data went out
    bool touched = false;                  // program: any write went out (a block, or the protection area)
    // program: the front chose to set or clear the protection (keep: nothing was written)
    // and what the flag read before; the area's writes broke off there (the last pass).
    radio_link::ProtectionChoice::Action protection_chosen = radio_link::ProtectionChoice::Action::keep;
    std::string protection_flag;
    std::optional<radio_link::ProtectionMiss> protection_miss;
    std::optional<data::ProgrammingData> data;  // read: what the radio holds
    std::string records_error;             // the backup or the log line could not be written
    double seconds = 0;
};

// A Program whose protection area was not written as its front chose: "not set" or "not
// cleared"; empty when it was (or was kept).
std::string_view protection_word(const Result& r);
// "the protection area was not written (no answer at 07C8): the radio is not protected",
// with what the radio is left with; empty when it was written.
std::string protection_words(const Result& r);

// The radio's message as a line may show it: anything but printable ASCII is a '?'.
std::string radio_message(const radio_link::ProtectionArea& area);

}  // namespace jobs
