// The byte-level exchange: frames, the reply parser and the bounded waits. Nothing here
// touches the screen, so it runs in tests against the emulated radio as it is.
#include "radio_link/radio_link.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace radio_link {

namespace {

// Shared by every Link, and atomic because transfers on different links may run at once. The waits
// read it afresh, so a change made during a transfer takes effect from the next pass.
std::atomic<int> g_pass_ms{default_pass_ms};

// Upper case only: a lower-case digit is rejected both in a frame to be sent and in an answer.
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Gives an empty string for a bad address or a wrong number of digits, so a bad argument never
// reaches the wire: send refuses an empty frame and request reports it as bad_answer. Command "12"
// with address "1F" gives SOH, "12001F", CR: 8 characters.
std::string build(std::string_view command, std::string_view address, std::string_view digits,
                  std::size_t digit_count) {
    std::string a = normalise_address(address);
    if (!is_hex_digits(a, 4) || !is_hex_digits(digits, digit_count)) return {};
    std::string f;
    f += soh;
    f += command;
    f += a;
    f += digits;
    f += cr;
    return f;
}

// Whether text, where the echo should be, is the start of the answer itself: what a cable
// that does not join transmit and receive gives.
bool answer_without_echo(AnswerKind kind, std::string_view command, std::string_view text) {
    if (text.empty()) return false;
    if (kind == AnswerKind::acknowledge) return text.size() == 1 && (text[0] == ack || text[0] == nak);
    const std::size_t digits = kind == AnswerKind::byte_value ? 2 : 32;
    if (text.size() > 3 + digits + 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool fits = i == 0 ? c == soh : i < 3 ? c == command[i - 1] : i < 3 + digits ? is_hex(c) : c == cr;
        if (!fits) return false;
    }
    return true;
}

// Both callers pass only finished replies. A broken echo and a broken answer become the same
// outcome, while a missing echo stays distinct so that the cable can be named as the cause.
Answer to_result(const Reply& r) {
    Answer out;
    switch (r.status) {
    case ReplyStatus::acknowledged: out.outcome = AnswerOutcome::ok; break;
    case ReplyStatus::not_acknowledged: out.outcome = AnswerOutcome::nak; break;
    case ReplyStatus::data:
        out.outcome = AnswerOutcome::ok;
        out.data = r.data;
        out.line = r.line;
        break;
    case ReplyStatus::no_echo: out.outcome = AnswerOutcome::no_echo; break;
    case ReplyStatus::bad_echo:
    case ReplyStatus::malformed: out.outcome = AnswerOutcome::bad_answer; break;
    case ReplyStatus::incomplete: out.outcome = AnswerOutcome::no_answer; break;
    }
    return out;
}

}  // namespace

// At least 1 ms: with a length of 0 collect would find no time left and give up without reading
// anything.
void set_pass_length_ms(int ms) { g_pass_ms = std::max(1, ms); }
int pass_length_ms() { return g_pass_ms; }

// --- frames ---------------------------------------------------------------------------

std::string normalise_address(std::string_view address) {
    auto first = address.find_first_not_of(' ');
    if (first == std::string_view::npos) return "0000";
    auto last = address.find_last_not_of(' ');
    address = address.substr(first, last - first + 1);
    if (address.size() > 4) address = address.substr(address.size() - 4);
    std::string out(4 - address.size(), '0');
    out += address;
    return out;
}

std::string address_text(int address) {
    char buf[8];
    // The mask keeps the text at four digits: 0x107C8 gives "07C8", and -1 gives "FFFF".
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(address) & 0xFFFFu);
    return buf;
}

bool is_hex_digits(std::string_view text, std::size_t count) {
    // A count of 0 accepts only empty text, which is how the read frames pass through build.
    return text.size() == count && std::all_of(text.begin(), text.end(), is_hex);
}

std::string reset_frame() { return std::string(1, can); }
std::string read_byte_frame(std::string_view address) { return build("12", address, {}, 0); }
std::string write_byte_frame(std::string_view address, std::string_view value) {
    return build("11", address, value, 2);
}
std::string write_block_frame(std::string_view address, std::string_view digits) {
    return build("13", address, digits, 32);
}
std::string read_block_frame(std::string_view address) { return build("14", address, {}, 0); }

// --- reply parsing --------------------------------------------------------------------

AnswerKind answer_kind(std::string_view sent) {
    if (sent.size() == 1 && sent[0] == can) return AnswerKind::acknowledge;
    // The shortest frame is SOH, two command digits, four address digits and CR. This check also
    // keeps the subtraction of 6 below from wrapping around.
    if (sent.size() < 8 || sent.front() != soh || sent.back() != cr) return AnswerKind::unknown;
    std::string_view body = sent.substr(1, sent.size() - 2);
    if (!std::all_of(body.begin(), body.end(), is_hex)) return AnswerKind::unknown;
    std::string_view command = body.substr(0, 2);
    std::size_t data_digits = body.size() - 6;
    if (command == "11" && data_digits == 2) return AnswerKind::acknowledge;
    if (command == "13" && data_digits == 32) return AnswerKind::acknowledge;
    if (command == "12" && data_digits == 0) return AnswerKind::byte_value;
    if (command == "14" && data_digits == 0) return AnswerKind::block_data;
    return AnswerKind::unknown;
}

// Called again with everything received so far each time more arrives, so it keeps no state.
// Returning with the status untouched means that more characters are needed; a wrong character is
// reported at once, without waiting for the rest.
Reply parse_reply(std::string_view sent, std::string_view received) {
    Reply r;
    const AnswerKind kind = answer_kind(sent);
    if (kind == AnswerKind::unknown) {
        r.status = ReplyStatus::malformed;
        return r;
    }
    // The cable echoes every character first; it must be exactly what went out.
    const std::size_t echo = std::min(sent.size(), received.size());
    for (std::size_t i = 0; i < echo; ++i) {
        if (received[i] != sent[i]) {
            r.used = i + 1;
            r.status = answer_without_echo(kind, sent.substr(1, 2), received.substr(0, r.used)) ? ReplyStatus::no_echo
                                                                                                 : ReplyStatus::bad_echo;
            return r;
        }
    }
    r.used = echo;
    if (received.size() < sent.size()) return r;
    std::string_view answer = received.substr(sent.size());

    if (kind == AnswerKind::acknowledge) {
        if (answer.empty()) return r;
        // One character settles it; whatever follows is left out of used. An acknowledged byte
        // write uses 10 characters of echo and 1 of answer, 11 in all.
        r.used += 1;
        r.status = answer[0] == ack   ? ReplyStatus::acknowledged
                   : answer[0] == nak ? ReplyStatus::not_acknowledged
                                      : ReplyStatus::malformed;
        return r;
    }

    // SOH, the request's command, the digits, CR.
    const std::size_t digits = kind == AnswerKind::byte_value ? 2 : 32;
    // 6 characters for a byte and 36 for a block, so a complete byte read is 8 of echo plus 6 of
    // answer.
    const std::size_t total = 3 + digits + 1;
    const std::string_view command = sent.substr(1, 2);
    const std::size_t have = std::min(answer.size(), total);
    for (std::size_t i = 0; i < have; ++i) {
        char c = answer[i];
        bool fits = i == 0            ? c == soh
                    : i < 3           ? c == command[i - 1]
                    : i < 3 + digits  ? is_hex(c)
                                      : c == cr;
        if (!fits) {
            r.status = ReplyStatus::malformed;
            r.used += i + 1;
            return r;
        }
    }
    r.used += have;
    if (answer.size() < total) return r;
    r.status = ReplyStatus::data;
    r.line = std::string(answer.substr(0, total));
    r.data = std::string(answer.substr(3, digits));
    return r;
}

// --- Link -----------------------------------------------------------------------------

void Link::settle() {
    using clock = std::chrono::steady_clock;
    // Input is thrown away until the line stays quiet for settle_quiet_passes. The deadline keeps
    // a line that never falls quiet from holding the transfer here.
    const auto give_up = clock::now() + std::chrono::milliseconds(settle_max_passes * pass_length_ms());
    while (clock::now() < give_up && port_.wait_readable(settle_quiet_passes * pass_length_ms()))
        port_.discard_input();
}

bool Link::send(std::string_view frame) {
    // Recorded before the checks because collect parses against it, and tells a bad frame from a
    // closed port by whether it is empty.
    last_sent_ = std::string(frame);
    if (frame.empty() || !port_.is_open()) return false;
    // Needed only when the last request ended without a well-formed reply: its late characters
    // could otherwise arrive after the discard below and be read as this echo.
    if (unsettled_) settle();
    unsettled_ = true;  // until collect has the whole answer
    // Whatever is still waiting belongs to an earlier request; it must not be taken
    // for the answer to this one.
    port_.discard_input();
    return port_.write_all(frame);
}

Answer Link::collect(int passes, bool look_at_escape) {
    using clock = std::chrono::steady_clock;
    Answer timed_out;
    if (last_sent_.empty() || !port_.is_open()) {
        timed_out.outcome = last_sent_.empty() ? AnswerOutcome::bad_answer : AnswerOutcome::no_answer;
        return timed_out;
    }
    // Kept across passes, so a reply that straddles two of them is still parsed whole.
    std::string received;
    for (int pass = 0; pass < passes; ++pass) {
        const auto end = clock::now() + std::chrono::milliseconds(pass_length_ms());
        for (;;) {
            // Rounded up: a pass is never shorter than its length.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(end - clock::now()).count();
            if (left <= 0 || !port_.wait_readable(static_cast<int>(left))) break;
            received += port_.read_available();
            Reply r = parse_reply(last_sent_, received);
            if (r.status != ReplyStatus::incomplete) {
                // ACK, NAK and data all end the exchange properly. After anything else more
                // characters may follow, so the next send settles first.
                unsettled_ = r.status == ReplyStatus::bad_echo || r.status == ReplyStatus::no_echo ||
                             r.status == ReplyStatus::malformed;
                return to_result(r);
            }
        }
        // Asked only once a pass has run out, so a reply that arrives in time wins over an escape.
        // The flag set by send stays set, and the abandoned answer is drained before the next
        // request.
        if (look_at_escape && escape_ && escape_()) {
            Answer esc;
            esc.outcome = AnswerOutcome::escape;
            return esc;
        }
    }
    return timed_out;
}

Answer Link::request(std::string_view frame, int passes, bool look_at_escape) {
    if (!send(frame)) {
        Answer r;
        r.outcome = frame.empty() ? AnswerOutcome::bad_answer : AnswerOutcome::no_answer;
        return r;
    }
    return collect(passes, look_at_escape);
}

// Unlike request, it has one deadline in milliseconds, cannot be escaped and does not settle
// first, which would add to the caller's wait.
Answer Link::probe(std::string_view frame, int wait_ms, bool* echo_heard) {
    using clock = std::chrono::steady_clock;
    if (echo_heard) *echo_heard = false;
    Answer out;
    last_sent_ = std::string(frame);
    if (frame.empty() || !port_.is_open()) return out;
    port_.discard_input();
    if (!port_.write_all(frame)) return out;
    std::string received;
    const auto end = clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(end - clock::now()).count();
        if (left <= 0 || !port_.wait_readable(static_cast<int>(left))) break;
        received += port_.read_available();
        const Reply r = parse_reply(frame, received);
        if (r.status != ReplyStatus::incomplete) {
            // A garbled echo still counts as heard once as many characters as the frame holds have
            // come in; a bare answer never does.
            if (echo_heard) *echo_heard = r.status != ReplyStatus::no_echo && received.size() >= frame.size();
            unsettled_ = r.status == ReplyStatus::bad_echo || r.status == ReplyStatus::no_echo ||
                         r.status == ReplyStatus::malformed;
            return to_result(r);
        }
    }
    // Incomplete: what came is the start of the echo.
    if (echo_heard) *echo_heard = received.size() >= frame.size();
    unsettled_ = true;
    return out;
}

Answer Link::read_byte(std::string_view address, int passes) {
    // The wait is the caller's choice here, whereas the other requests use fixed ones; neither
    // byte request can be escaped.
    return request(read_byte_frame(address), passes, false);
}

Answer Link::write_byte(std::string_view address, std::string_view value) {
    return request(write_byte_frame(address, value), acknowledge_passes, false);
}

Answer Link::write_block(std::string_view address, std::string_view digits, bool look_at_escape) {
    return request(write_block_frame(address, digits), acknowledge_passes, look_at_escape);
}

Answer Link::read_block(std::string_view address, bool look_at_escape) {
    return request(read_block_frame(address), reply_line_passes, look_at_escape);
}

}  // namespace radio_link
