#pragma once
// Program, Read and Verify as sequences of requests on one Link, with the data passed in
// and the results given back as values. A front (the screens, the command line) follows
// the progress and answers the questions through PassFront.
//
// Nothing here touches the screen or the run-wide state and nothing is kept between
// calls: several transfers may run at once, one Link each, sharing their data read-only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/radio_link.hpp"

namespace radio_link {

enum class Operation { program, read, verify };

// The parts of a transfer, in the order they come.
enum class Step {
    clearance,   // read, verify: the protection flag, and the area of a protected radio
    identity,    // the identity bytes
    protection,  // program: the protection area set or cleared
    blocks,      // program: the reset and the block writes;
                 // read, verify: the serial number and the block reads
};

// The requests a transfer makes, as its front is told of them.
enum class Request {
    identity_read,     // a byte read of an identity byte
    identity_reset,    // the reset before an identity byte is read again
    flag_read,         // program: the protection flag
    clearance_read,    // read, verify: a byte of the protection area
    protection_reset,  // program: the reset before each byte write of the area (and a last one)
    protection_write,  // program: a byte write of the area
    reset,             // program: the reset before the blocks
    block_write,
    serial_read,       // read, verify: the serial number block
    block_read,
};

struct Exchange {
    Request request = Request::block_write;
    uint16_t address = 0;  // byte or block address; 0 for a reset
    // In the blocks step: this request's place (0-based) among the blocks and how many
    // there are. Read learns its total from the directory; until then the total counts
    // the serial, directory and common blocks.
    int index = 0;
    int total = 0;
};

// How a transfer ended.
enum class PassOutcome {
    done,              // programmed, read, or verified equal
    differs,           // verify: the radio holds other blocks than programming would write
    another_model,     // the identity bytes are another radio's
    no_answer,         // silence, an answer that is not the answer, or blocks that do not decode
    not_acknowledged,  // NAK
    interrupted,       // PassFront::interrupted said so (Esc, Ctrl-C)
    refused,           // read-protected, and the front did not clear it
    wrong_password,    // the front's password is not the radio's
};

// "done", "differs", "another model", "no answer", "not acknowledged", "interrupted",
// "refused", "wrong password".
std::string_view outcome_text(PassOutcome outcome);

// What was heard instead of an answer, for an outcome of no_answer: silence, an answer
// that is not one (noise on the line), or the answer without the echo of the request.
enum class AnswerFault { silence, garbled, no_echo };

// outcome_text, with an unanswered request named by what was heard: "no answer",
// "garbled answer", "no echo of the request: a cable without the loopback?".
std::string_view outcome_text(PassOutcome outcome, AnswerFault fault);

// What made a pass fail, as PassFront::retry is told.
struct Failure {
    PassOutcome outcome = PassOutcome::no_answer;
    Request request = Request::block_write;
    uint16_t address = 0;
    AnswerFault fault = AnswerFault::silence;
};

// The protection area as the clearance reads it. The password and the message are read
// only from a protected radio.
struct ProtectionArea {
    std::string flag;      // the two digits of the flag; empty when it was not answered
    std::string password;  // up to 8 characters, trailing blanks removed
    std::string message;   // the 23 characters of the identification message
    bool is_protected() const { return flag == "AA"; }
};

// Exactly the radio's password (letter case counts).
bool password_matches(std::string_view typed, const ProtectionArea& area);

// What Program does with the protection area before it writes the blocks.
struct ProtectionChoice {
    enum class Action {
        keep,   // nothing is written
        set,    // password, message and the flag 0xAA
        clear,  // 0xFF over the whole area
    };
    Action action = Action::clear;
    std::string password;  // set: up to 8 characters, no blanks (padded with blanks)
    std::string message;   // set: up to 23 characters (padded with blanks)
};

// The front's answer to a read-protected radio.
enum class Clearance { cleared, cancelled, wrong_password };

// Progress, questions and interruption: each front implements what it needs. The defaults
// are a front that asks nobody: never retries, clears the protection on Program and
// cannot clear a protected radio.
class PassFront {
public:
    virtual ~PassFront() = default;

    // Esc on the screens, SIGINT on the command line. Asked between requests and between
    // the passes of the waits that may be interrupted (it may take a key); true ends the
    // transfer as interrupted.
    virtual bool interrupted() { return false; }
    // A stop that takes no input (a signal flag): looked at before every request, so that
    // a transfer ends between any two requests. The screens leave it false.
    virtual bool cancelled() { return false; }

    virtual void step_begins(Operation, Step) {}
    // Also when the step failed. Program, read: the blocks step ends after each pass.
    virtual void step_ends(Operation, Step) {}
    // Before and after every request.
    virtual void sending(const Exchange&) {}
    virtual void answered(const Exchange&, const Answer&) {}

    // An identity byte was not answered: true resets the radio and reads it again.
    virtual bool retry_identity(Operation) { return false; }
    // Program, once per pass: flag is the two digits read from the protection flag
    // ("AA" protected; empty when it was not answered).
    virtual ProtectionChoice protection(const std::string& flag) {
        (void)flag;
        return {};
    }
    // Read, verify: the radio is protected; cleared lets the transfer go on.
    virtual Clearance clearance(const ProtectionArea& area) {
        (void)area;
        return Clearance::cancelled;
    }
    // A pass failed: true runs it again over the same link (Program from the identity
    // check on, Read and Verify from the serial number on). Not asked when Read or Verify
    // was interrupted between blocks, nor after cancelled().
    virtual bool retry(Operation, const Failure&) { return false; }
};

// Where the protection area's writes broke off: the request that failed, at the byte it
// was for (the last reset: at the last byte written), and how far the flag got.
struct ProtectionMiss {
    Failure failure;
    bool flag_sent = false;       // the flag's byte write went out and was not refused
    bool flag_confirmed = false;  // and the radio acknowledged it
};

struct ProgramPassResult {
    PassOutcome outcome = PassOutcome::no_answer;
    AnswerFault fault = AnswerFault::silence;  // no_answer: what was heard instead
    std::string detail;                // one line on what went wrong; empty when done
    std::vector<image::Frame> frames;  // the block writes of the data, in order
    std::vector<std::string> sent;     // the block write frames the last pass sent, as on the wire
    int blocks_acknowledged = 0;       // in the last pass
    std::string flag;                  // the protection flag as read before the writes
    ProtectionChoice::Action protection = ProtectionChoice::Action::keep;  // as the front chose
    bool protection_written = false;   // set or cleared without losing the radio (keep: true)
    std::optional<ProtectionMiss> protection_miss;  // set or clear, and it broke off (last pass)
};

struct ReadPassResult {
    PassOutcome outcome = PassOutcome::no_answer;
    AnswerFault fault = AnswerFault::silence;  // no_answer: what was heard instead
    std::string detail;
    image::BlockMap blocks;                     // what the last pass read
    std::optional<data::ProgrammingData> data;  // done: base with what the radio carries
    std::optional<std::string> serial_number;   // "U123456", when the serial block was read
    ProtectionArea protection;
    bool no_systems = false;  // the radio holds no systems (read after one directory block)
};

struct VerifyPassResult {
    PassOutcome outcome = PassOutcome::no_answer;  // done, differs, or what broke it
    AnswerFault fault = AnswerFault::silence;  // no_answer: what was heard instead
    std::string detail;
    std::vector<image::Frame> expected;  // the blocks programming the data writes
    image::BlockMap blocks;              // what the radio holds there (and the serial block)
    std::vector<uint16_t> differing;     // addresses of the blocks that differ, in order
    std::optional<std::string> serial_number;
    ProtectionArea protection;
};

// What a radio says it is, read without writing anything: the identity bytes, the serial
// number and the protection flag, and the message of a protected radio. Its password is
// never asked for.
struct InfoResult {
    // done (a KT730R that answered every read), another_model, no_answer or interrupted.
    PassOutcome outcome = PassOutcome::no_answer;
    AnswerFault fault = AnswerFault::silence;  // no_answer: what was heard instead
    std::string detail;                        // one line on what went wrong; empty when done
    std::string identity[2];  // the two digits of 0x001F and 0x0028; empty when not answered
    std::optional<std::string> serial_number;  // "U123456"
    std::string flag;                          // the two digits of the flag; empty when not answered
    std::optional<std::string> message;        // a protected radio's 23 characters, as they are
    bool is_protected() const { return flag == "AA"; }
};

// The identity bytes (both; the second also when the first is another model's), then for a
// KT730R the serial number block, the flag and, when it is set, the message, each with the
// request the screens' Read makes for it. A request that goes unanswered ends it: a radio
// is never reported unprotected because its flag did not come.
InfoResult read_info(Link& link, PassFront& front);

// What a cable that waits for a radio hears, by reads only: the identity bytes and the
// serial number block, each answer waited for wait_ms. Never a write or a reset.
struct Probe {
    enum class Heard {
        radio,          // a KT730R answered both bytes and its serial number
        another_model,  // the identity bytes are another radio's
        nothing,        // the cable's echo, and no radio on it
        no_echo,        // not even the echo: the cable is unplugged or has no loopback
    };
    Heard heard = Heard::no_echo;
    std::string identity[2];  // the two digits of 0x001F and 0x0028 as answered
    std::string serial;       // radio: "U123456"
    bool operator==(const Probe&) const = default;
};
Probe probe(Link& link, int wait_ms);

// Program: identity (both bytes), the protection flag and the front's choice for the
// area, the reset, the directory, common and system blocks and the two zero blocks.
ProgramPassResult program_pass(Link& link, const data::ProgrammingData& d, PassFront& front);

// A block write as on the wire, and every one a Program of d that ends done has sent, in
// order: what ProgramPassResult::sent then holds, and what the programming log's digest is of.
std::string wire_frame(const image::Frame& frame);
std::vector<std::string> program_sent_frames(const data::ProgrammingData& d);

// Read: the clearance, identity (first byte), the serial number, the directory and common
// blocks and the blocks of each system. Fields the radio does not carry keep base's.
ReadPassResult read_pass(Link& link, const data::ProgrammingData& base, PassFront& front);

// Verify: the clearance, identity (both bytes), the serial number, then every block that
// program(d) writes is read back and compared.
VerifyPassResult verify_pass(Link& link, const data::ProgrammingData& d, PassFront& front);

// One request as the transfers make it: the frame of the request kind at e.address
// (digits: a byte write's two, a block write's 32), its wait and whether it may be
// interrupted, and the front told before and after. When the front is cancelled nothing
// is sent and the result is AnswerOutcome::escape.
Answer request(Link& link, PassFront& front, const Exchange& e, std::string_view digits = {});

// The parts on their own.
// done, another_model, or the outcome of the unanswered read the front did not retry (and
// in fault, when given, what was heard instead of its answer).
PassOutcome check_identity(Link& link, Operation op, PassFront& front, AnswerFault* fault = nullptr);
// What was heard instead of an answer in a request's result.
AnswerFault answer_fault(const Answer& r);
// The flag, and the password and message of a protected radio. An unanswered byte reads
// as a blank; an unanswered flag as not protected.
ProtectionArea read_protection_area(Link& link, PassFront& front);
// Sets or clears the area (each byte write after its own reset, and a last reset); keep
// writes nothing. False when the radio was lost on the way (what was written stays), and
// in miss, when given, where.
bool write_protection_area(Link& link, const ProtectionChoice& choice, PassFront& front,
                           ProtectionMiss* miss = nullptr);

}  // namespace radio_link
