#pragma once
// The wire level of the radio link: the requests, the matching of each answer to the
// request that caused it, and the bounded waits.
//
// Two layers: pure frame builders and the reply parser (no port, no screen; fuzzed), and
// Link: one open port and the byte-level exchange, returning results. The transfers on a
// Link are in transfer.hpp.
#include <functional>
#include <string>
#include <string_view>

#include "platform/serial_port.hpp"

namespace radio_link {

// --- characters ---------------------------------------------------------------------------
constexpr char soh = 0x01;
constexpr char ack = 0x06;
constexpr char cr = 0x0D;
constexpr char nak = 0x15;
constexpr char can = 0x18;

// --- timing ---------------------------------------------------------------------------
// Every wait is a number of passes; Esc is looked at between passes only. A pass returns
// the moment the answer is complete.
constexpr int default_pass_ms = 105;        // 19 passes: about two seconds
constexpr int acknowledge_passes = 19;      // reset, block write, byte write
constexpr int reply_line_passes = 13;       // block read
constexpr int byte_read_passes = 10;        // byte read (identity, protection flag)
constexpr int short_byte_read_passes = 13;  // byte reads of the protection clearance
// After an exchange that did not end in a whole answer (time-out, Esc, garbage), the next
// request waits until the line has been quiet this long, so that a late answer to the old
// request is dropped instead of being read as the answer to the new one.
constexpr int settle_quiet_passes = 2;
constexpr int settle_max_passes = acknowledge_passes;  // a radio that never stops talking

// Tests shorten the passes; the counts stay.
void set_pass_length_ms(int ms);
int pass_length_ms();

// --- frames ---------------------------------------------------------------------------
// An address text as the byte read takes it: blanks trimmed, the last four characters,
// zero-padded on the left.
std::string normalise_address(std::string_view address);
std::string address_text(int address);  // four upper-case hexadecimal digits
bool is_hex_digits(std::string_view text, std::size_t count);  // exactly count of 0-9 A-F

std::string reset_frame();                                                  // CAN
std::string read_byte_frame(std::string_view address);                      // SOH 12 aaaa CR
std::string write_byte_frame(std::string_view address, std::string_view value);   // SOH 11 aaaa vv CR
std::string write_block_frame(std::string_view address, std::string_view digits); // SOH 13 aaaa 32 CR
std::string read_block_frame(std::string_view address);                     // SOH 14 aaaa CR

// --- reply parsing (pure) -------------------------------------------------------------
enum class ReplyStatus {
    incomplete,        // nothing wrong yet, more is needed
    acknowledged,      // ACK
    not_acknowledged,  // NAK
    data,              // a complete data answer; Reply::data holds its digits
    bad_echo,          // what came back is not what was sent
    no_echo,           // the answer came where the echo belongs: a cable without its loopback
    malformed,         // an answer that is not the one the request asks for
};

struct Reply {
    ReplyStatus status = ReplyStatus::incomplete;
    std::string data;       // the hexadecimal digits of a data answer
    std::string line;       // the whole answer line (SOH ... CR) of a data answer
    std::size_t used = 0;   // characters of received taken by echo and answer
};

// What kind of answer a request asks for; unknown for a frame the radio does not know.
enum class AnswerKind { unknown, acknowledge, byte_value, block_data };
AnswerKind answer_kind(std::string_view sent);

// Matches received (everything read since sent went out) against the echo of sent and the
// answer sent asks for. Characters after a complete answer are not looked at.
Reply parse_reply(std::string_view sent, std::string_view received);

// --- the byte-level exchange --------------------------------------------------------------
// bad_answer: a garbled answer (or echo); no_echo: the answer without the echo before it.
enum class AnswerOutcome { ok, nak, no_answer, bad_answer, no_echo, escape };

struct Answer {
    AnswerOutcome outcome = AnswerOutcome::no_answer;
    std::string data;  // digits of a data answer
    std::string line;  // the answer line of a data answer
    bool ok() const { return outcome == AnswerOutcome::ok; }
};

class Link {
public:
    explicit Link(platform::SerialPort port) : port_(std::move(port)) {}

    // Asked between passes of the waits that may be interrupted; true means Esc.
    void set_escape_check(std::function<bool()> check) { escape_ = std::move(check); }
    const std::function<bool()>& escape_check() const { return escape_; }

    // Sends frame after dropping anything left over, then collects its answer within
    // passes passes; looks at Esc between passes when look_at_escape is set.
    Answer request(std::string_view frame, int passes, bool look_at_escape);
    // The two halves of request: send drops leftovers and writes (false when nothing
    // could be sent); collect waits for the answer to the frame sent last.
    bool send(std::string_view frame);
    Answer collect(int passes, bool look_at_escape);

    Answer reset(bool look_at_escape) { return request(reset_frame(), acknowledge_passes, look_at_escape); }
    Answer read_byte(std::string_view address, int passes = byte_read_passes);
    Answer write_byte(std::string_view address, std::string_view value);
    Answer write_block(std::string_view address, std::string_view digits, bool look_at_escape);
    Answer read_block(std::string_view address, bool look_at_escape);
    // A probe's request: its answer within wait_ms (no passes, no Esc, no settling: a
    // cable that waits for a radio probes often and must give up quickly). echo_heard,
    // when given, tells whether the cable gave the request back whole.
    Answer probe(std::string_view frame, int wait_ms, bool* echo_heard = nullptr);

    platform::SerialPort& port() { return port_; }
    const std::string& last_sent() const { return last_sent_; }

private:
    // Waits for the quiet line described at settle_quiet_passes, dropping what arrives.
    void settle();

    platform::SerialPort port_;
    std::function<bool()> escape_;
    std::string last_sent_;
    bool unsettled_ = false;  // the last exchange ended without its whole answer
};

}  // namespace radio_link
