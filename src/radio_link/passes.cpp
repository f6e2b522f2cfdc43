// The transfers: Program, Read and Verify as sequences of requests on one Link. The order
// of the requests, their waits and where Esc is looked at are those of the screens'
// procedures, which run on this code.
#include "radio_link/passes.hpp"

#include <cstdio>
#include <utility>

#include "radio_link/protection_area.hpp"

namespace radio_link {

namespace {

// Silence, a garbled answer and a missing echo all become no_answer here. What tells them apart is
// kept separately by answer_fault, so a caller that wants the full story has to store both, as
// failure_of does.
PassOutcome outcome_of(AnswerOutcome o) {
    switch (o) {
    case AnswerOutcome::ok: return PassOutcome::done;
    case AnswerOutcome::nak: return PassOutcome::not_acknowledged;
    case AnswerOutcome::escape: return PassOutcome::interrupted;
    case AnswerOutcome::no_answer:
    case AnswerOutcome::bad_answer:
    case AnswerOutcome::no_echo: break;
    }
    return PassOutcome::no_answer;
}

std::string_view request_text(Request r) {
    switch (r) {
    case Request::identity_read: return "identity read";
    case Request::identity_reset: return "reset";
    case Request::flag_read: return "protection flag read";
    case Request::clearance_read: return "protection area read";
    case Request::protection_reset: return "reset";
    case Request::protection_write: return "protection area write";
    case Request::reset: return "reset";
    case Request::block_write: return "block write";
    case Request::serial_read: return "serial number read";
    case Request::block_read: return "block read";
    }
    return "request";
}

// The three resets go out without an address. A Failure may still carry one for them, since
// write_protection_area records the byte a reset belonged to, but describe leaves it out of the
// words.
bool has_address(Request r) {
    return r != Request::identity_reset && r != Request::protection_reset && r != Request::reset;
}

// "no answer: block write at 0090"; a missing echo, whose words end in a question, names
// its request after them.
std::string describe(PassOutcome outcome, AnswerFault fault, const std::string& what) {
    const std::string words(outcome_text(outcome, fault));
    if (outcome == PassOutcome::no_answer && fault == AnswerFault::no_echo) return words + " (" + what + ")";
    return words + ": " + what;
}

std::string describe(const Failure& f) {
    std::string what(request_text(f.request));
    if (has_address(f.request)) what += " at " + address_text(f.address);
    return describe(f.outcome, f.fault, what);
}

// Pairs the outcome with its fault, so that describe can later name a garbled answer or a missing
// echo where the outcome alone says only no_answer.
Failure failure_of(const Answer& r, Request request, uint16_t address) {
    return Failure{outcome_of(r.outcome), request, address, answer_fault(r)};
}

std::string byte_digits(unsigned value) {
    std::string s;
    image::append_hex_byte(s, value);
    return s;
}

// The result has exactly width characters: shorter text is filled with blanks and longer text is
// cut. write_protection_area indexes it up to the area's length and relies on this.
std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// The link's waits look at the front's interruption for as long as the transfer runs.
class EscapeHook {
public:
    // The check found on the link is saved before the new one goes in, and the destructor puts it
    // back on whichever return ends the transfer. Hooks may nest: check_identity sets its own
    // inside a pass and gives back the pass's check at its end. The lambda holds front by
    // reference, so front must outlive the hook.
    EscapeHook(Link& link, PassFront& front) : link_(link), previous_(link.escape_check()) {
        link.set_escape_check([&front] { return front.interrupted(); });
    }
    ~EscapeHook() { link_.set_escape_check(std::move(previous_)); }
    EscapeHook(const EscapeHook&) = delete;
    EscapeHook& operator=(const EscapeHook&) = delete;

private:
    Link& link_;
    std::function<bool()> previous_;
};

// The identity bytes: 0x001F from 0x80 up; 0x0028 beginning with F or 4.
struct IdentityByte {
    uint16_t address;
    bool (*fits)(const std::string&);
};
// The order matters: check_identity looks at the first entry alone for Read and at both for the
// other operations. The comparison with "80" is one of text, which for two hexadecimal digits
// gives the numeric order: "7F" sorts below "80" and "A0" above it. An empty string, which stands
// for an unanswered read, fits neither.
const IdentityByte identity_bytes[] = {
    {0x001F, [](const std::string& v) { return !v.empty() && v >= "80"; }},
    {0x0028, [](const std::string& v) { return !v.empty() && (v[0] == 'F' || v[0] == '4'); }},
};

// The character a byte of the protection area holds; a missing answer reads as a blank.
char area_char(const Answer& r) {
    // An answer that came but is not two hexadecimal digits is treated like a missing one.
    if (!r.ok() || !is_hex_digits(r.data, 2)) return ' ';
    // The digits "41" give 4 * 16 + 1 = 65, the letter A.
    return static_cast<char>(image::hex_value(r.data[0]) * 16 + image::hex_value(r.data[1]));
}

// Asks for the text one byte per request. A byte that fails becomes a blank, so the result has
// length characters whatever the answers were, and the caller is not told of a loss.
std::string read_area_text(Link& link, PassFront& front, uint16_t address, int length) {
    std::string s;
    for (int k = 0; k < length; ++k)
        s.push_back(area_char(request(link, front, {Request::clearance_read, static_cast<uint16_t>(address + k)})));
    return s;
}

// The clearance before Read and Verify: nullopt when the transfer may go on.
std::optional<PassOutcome> clear_protection(Link& link, Operation op, PassFront& front,
                                                ProtectionArea& area) {
    // The front is asked for a clearance only when the area read is protected. The switch sets end
    // instead of returning, so step_ends is reached whatever the front answers, and area is filled
    // even when the transfer is refused.
    front.step_begins(op, Step::clearance);
    area = read_protection_area(link, front);
    std::optional<PassOutcome> end;
    if (area.is_protected()) {
        switch (front.clearance(area)) {
        case Clearance::cleared: break;
        case Clearance::cancelled: end = PassOutcome::refused; break;
        case Clearance::wrong_password: end = PassOutcome::wrong_password; break;
        }
    }
    front.step_ends(op, Step::clearance);
    return end;
}

// The fault plays no part for another model, where the bytes did arrive and simply did not fit.
std::string identity_detail(PassOutcome o, AnswerFault fault) {
    if (o == PassOutcome::another_model) return "another model: the identity bytes are not a KT730R's";
    return describe(o, fault, "identity read");
}

// The identity step of every transfer. False, with the outcome and its detail in result,
// when the radio is not the one to talk to.
template <class TransferResult>
bool identified(Link& link, Operation op, PassFront& front, TransferResult& result) {
    // fault starts as silence because check_identity writes it only when the front declines a
    // retry; on its other returns this value stands. The step is closed before the outcome is
    // looked at, so the front sees its end on success and on failure alike. On success result is
    // left untouched.
    front.step_begins(op, Step::identity);
    AnswerFault fault = AnswerFault::silence;
    const PassOutcome identity = check_identity(link, op, front, &fault);
    front.step_ends(op, Step::identity);
    if (identity == PassOutcome::done) return true;
    result.outcome = identity;
    result.fault = fault;
    result.detail = identity_detail(identity, fault);
    return false;
}

// Read and Verify begin alike: the clearance, then the identity step. False, with the
// outcome and its detail in result, when either ends the transfer.
template <class TransferResult>
bool cleared_and_identified(Link& link, Operation op, PassFront& front, TransferResult& result) {
    // The area goes straight into result.protection, so the caller can show its message even when
    // the transfer ends here. The identity bytes are not asked for until the clearance is through.
    if (auto end = clear_protection(link, op, front, result.protection)) {
        result.outcome = *end;
        result.detail = *end == PassOutcome::refused ? "refused: the radio is read-protected"
                                                         : "wrong password";
        return false;
    }
    return identified(link, op, front, result);
}

}  // namespace

std::string_view outcome_text(PassOutcome outcome) {
    switch (outcome) {
    case PassOutcome::done: return "done";
    case PassOutcome::differs: return "differs";
    case PassOutcome::another_model: return "another model";
    case PassOutcome::no_answer: return "no answer";
    case PassOutcome::not_acknowledged: return "not acknowledged";
    case PassOutcome::interrupted: return "interrupted";
    case PassOutcome::refused: return "refused";
    case PassOutcome::wrong_password: return "wrong password";
    }
    return "failed";
}

// The fault refines no_answer alone; with any other outcome it is ignored. Silence has no words of
// its own and falls through to the plain "no answer".
std::string_view outcome_text(PassOutcome outcome, AnswerFault fault) {
    if (outcome != PassOutcome::no_answer) return outcome_text(outcome);
    switch (fault) {
    case AnswerFault::silence: break;
    case AnswerFault::garbled: return "garbled answer";
    case AnswerFault::no_echo: return "no echo of the request: a cable without the loopback?";
    }
    return outcome_text(outcome);
}

// The default also takes in ok, nak and escape, so silence here does not prove that nothing came.
// The fault means something only beside the outcome no_answer.
AnswerFault answer_fault(const Answer& r) {
    switch (r.outcome) {
    case AnswerOutcome::bad_answer: return AnswerFault::garbled;
    case AnswerOutcome::no_echo: return AnswerFault::no_echo;
    default: return AnswerFault::silence;
    }
}

// The comparison is exact, including case. read_protection_area has already dropped the trailing
// blanks of the stored password, so a password stored as "AB" and padding matches "AB" typed, but
// not "AB" followed by a blank.
bool password_matches(std::string_view typed, const ProtectionArea& area) { return typed == area.password; }

// The one way the passes put a request on the link with the front informed. The kind of request
// decides the frame, the number of passes given to the link and whether Esc counts during the
// wait; digits is used by the two writes only. Sending and answered are reported as a pair around
// the exchange.
Answer request(Link& link, PassFront& front, const Exchange& e, std::string_view digits) {
    std::string frame;
    int passes = acknowledge_passes;
    bool escape = false;
    const std::string address = address_text(e.address);
    switch (e.request) {
    case Request::identity_read:
    case Request::flag_read:
        frame = read_byte_frame(address);
        passes = byte_read_passes;
        break;
    case Request::clearance_read:
        frame = read_byte_frame(address);
        passes = short_byte_read_passes;
        break;
    case Request::identity_reset:
    case Request::reset:
        frame = reset_frame();
        escape = true;
        break;
    // The same frame as the other resets, but escape stays false, as it does for the protection
    // writes and the single-byte reads. Merging this case with the resets above would change where
    // Esc is looked at.
    case Request::protection_reset: frame = reset_frame(); break;
    case Request::protection_write: frame = write_byte_frame(address, digits); break;
    case Request::block_write:
        frame = write_block_frame(address, digits);
        escape = true;
        break;
    case Request::serial_read:
    case Request::block_read:
        frame = read_block_frame(address);
        passes = reply_line_passes;
        escape = true;
        break;
    }
    Answer r;
    // Once the front has cancelled, nothing more is sent and neither sending nor answered is
    // called. The caller gets an escape answer, which outcome_of turns into interrupted, so a
    // running sequence winds down by its ordinary failure path.
    if (front.cancelled()) {
        r.outcome = AnswerOutcome::escape;
        return r;
    }
    front.sending(e);
    r = link.request(frame, passes, escape);
    front.answered(e, r);
    return r;
}

// Checks the bytes one after the other and repeats only the one that failed: a retry on the second
// byte does not read the first again. There is no limit on retries here; the loop goes on until
// the byte is answered, an escape comes or retry_identity says no. The fault pointer may be null
// and is written only in that last case.
PassOutcome check_identity(Link& link, Operation op, PassFront& front, AnswerFault* fault) {
    EscapeHook hook(link, front);
    const int count = op == Operation::read ? 1 : 2;
    for (int k = 0; k < count; ++k) {
        const IdentityByte& byte = identity_bytes[k];
        for (;;) {
            const Answer r = request(link, front, {Request::identity_read, byte.address});
            // An empty string stands for a failed read, so whatever text a failed answer carries
            // is never judged as an identity.
            const std::string v = r.ok() ? r.data : std::string();
            if (byte.fits(v)) break;
            // A byte that arrived and does not fit settles the matter, so the front is not asked
            // for a retry.
            if (!v.empty()) return PassOutcome::another_model;
            if (r.outcome == AnswerOutcome::escape) return PassOutcome::interrupted;  // cancelled
            if (!front.retry_identity(op)) {
                if (fault) *fault = answer_fault(r);
                return outcome_of(r.outcome);
            }
            // Its failure is the front's to report; the byte is read again in any case.
            request(link, front, {Request::identity_reset});
        }
    }
    return PassOutcome::done;
}

// When the flag does not show protection, including as an empty flag after a failed read, the
// password and the message are not asked for and stay as constructed.
ProtectionArea read_protection_area(Link& link, PassFront& front) {
    ProtectionArea area;
    const Answer flag = request(link, front, {Request::clearance_read, protection::flag_address});
    area.flag = flag.ok() ? flag.data : std::string();
    if (!area.is_protected()) return area;
    std::string password = read_area_text(link, front, protection::password_address, protection::password_length);
    while (!password.empty() && password.back() == ' ') password.pop_back();
    area.password = password;
    // Unlike the password, the message keeps its trailing blanks and so has its full
    // message_length characters.
    area.message = read_area_text(link, front, protection::message_address, protection::message_length);
    return area;
}

// Writes byte by byte, a reset before each write and one more after the last, so three bytes would
// take seven requests. It stops at the first request that fails. With keep, nothing is sent and
// the result is true. miss may be null and is filled only when the result is false.
bool write_protection_area(Link& link, const ProtectionChoice& choice, PassFront& front, ProtectionMiss* miss) {
    using Action = ProtectionChoice::Action;
    if (choice.action == Action::keep) return true;
    ProtectionMiss at;
    uint16_t last = 0;  // the byte the last write was for
    // Copies everything known so far into miss, the state of the flag included, and returns false
    // so that callers can return its result directly.
    auto broke = [&](const Answer& r, Request request, uint16_t address) {
        at.failure = failure_of(r, request, address);
        if (miss) *miss = at;
        return false;
    };
    auto pair = [&](int address, unsigned value) {
        const auto a = static_cast<uint16_t>(address);
        const Answer reset = request(link, front, {Request::protection_reset});
        if (!reset.ok()) return broke(reset, Request::protection_reset, a);
        // Set only after the reset before the write succeeded, so last names a byte whose write
        // was at least attempted. The closing reset uses it to say where it failed.
        last = a;
        const Answer write = request(link, front, {Request::protection_write, a}, byte_digits(value));
        // A refused flag was not taken; one whose answer did not come may have been.
        if (a == protection::flag_address) {
            at.flag_sent = write.outcome != AnswerOutcome::nak && write.outcome != AnswerOutcome::escape;
            at.flag_confirmed = write.ok();
        }
        return write.ok() ? true : broke(write, Request::protection_write, a);
    };
    if (choice.action == Action::set) {
        const std::string password = padded(choice.password, protection::password_length);
        const std::string message = padded(choice.message, protection::message_length);
        // The flag goes last: a radio lost halfway is never left protected by a password
        // that was only partly written.
        for (int k = 0; k < protection::password_length; ++k)
            if (!pair(protection::password_address + k, static_cast<unsigned char>(password[k]))) return false;
        // The cast through unsigned char, here and for the password, keeps a character of 0x80 or
        // above within 0x80..0xFF. A signed char would widen to a huge unsigned value instead of
        // one byte.
        for (int k = 0; k < protection::message_length; ++k)
            if (!pair(protection::message_address + k, static_cast<unsigned char>(message[k]))) return false;
        if (!pair(protection::flag_address, protection::protected_flag)) return false;
    } else {
        // The flag goes first, so the radio is unprotected before its password is wiped.
        if (!pair(protection::flag_address, protection::cleared_byte)) return false;
        for (int k = 0; k < protection::password_length; ++k)
            if (!pair(protection::password_address + k, protection::cleared_byte)) return false;
        for (int k = 0; k < protection::message_length; ++k)
            if (!pair(protection::message_address + k, protection::cleared_byte)) return false;
    }
    // If this reset fails, all the bytes have already been acknowledged, so miss reports a failure
    // with flag_confirmed true.
    const Answer reset = request(link, front, {Request::protection_reset});
    return reset.ok() ? true : broke(reset, Request::protection_reset, last);
}

// Looks once for a radio, without retries and without a front. It ends in one of four ways: a
// radio with its serial number, another model, nothing heard, or no echo, where the echo flag
// handed to link.probe decides between the last two.
Probe probe(Link& link, int wait_ms) {
    Probe p;
    bool echo = false;
    // An answer half heard (garbled, cut off) is no radio: the next probe decides.
    auto nothing = [&] {
        p = Probe{};
        p.heard = echo ? Probe::Heard::nothing : Probe::Heard::no_echo;
        return p;
    };
    bool kt730r = true;
    // The second byte is read even when the first does not fit, so that identity holds both values
    // when another model is reported.
    for (int k = 0; k < 2; ++k) {
        const Answer r = link.probe(read_byte_frame(address_text(identity_bytes[k].address)), wait_ms, &echo);
        if (!r.ok()) return nothing();
        p.identity[k] = r.data;
        kt730r = kt730r && identity_bytes[k].fits(r.data);
    }
    if (!kt730r) {
        p.heard = Probe::Heard::another_model;
        return p;
    }
    const Answer serial = link.probe(read_block_frame(address_text(image::serial_number_address)), wait_ms, &echo);
    // A serial block that arrives but does not decode counts as nothing heard, just like one that
    // never came.
    const auto number = serial.ok() ? image::decode_serial_number(serial.data) : std::nullopt;
    if (!number) return nothing();
    p.serial = *number;
    p.heard = Probe::Heard::radio;
    return p;
}

// Gathers identity, serial number and protection in that order, trying each request once: the
// front is never asked about a retry. What was read before a failure stays in the result.
InfoResult read_info(Link& link, PassFront& front) {
    constexpr Operation op = Operation::read;
    EscapeHook hook(link, front);
    InfoResult result;
    auto fails = [&](const Failure& f) {
        result.outcome = f.outcome;
        result.fault = f.fault;
        result.detail = describe(f);
        return result;
    };

    front.step_begins(op, Step::identity);
    // Stays true while no byte that arrived has failed its test. If the first byte reads "12" and
    // the second gets no answer, this is false and the result is another model, not a missing
    // answer.
    bool kt730r = true;
    std::optional<Failure> unanswered;
    for (int k = 0; k < 2 && !unanswered; ++k) {
        const IdentityByte& byte = identity_bytes[k];
        const Answer r = request(link, front, {Request::identity_read, byte.address});
        if (r.ok()) {
            result.identity[k] = r.data;
            kt730r = kt730r && byte.fits(r.data);
        } else {
            unanswered = failure_of(r, Request::identity_read, byte.address);
        }
    }
    front.step_ends(op, Step::identity);
    // The second byte of another model is only told, not needed.
    if (unanswered && kt730r) {
        // Called for the outcome and fault it sets in result; the returned copy is dropped, and
        // the detail is then replaced by the wording of the identity step, which names no address.
        fails(*unanswered);
        result.detail = identity_detail(result.outcome, result.fault);
        return result;
    }
    if (!kt730r) {
        result.outcome = PassOutcome::another_model;
        result.detail = identity_detail(result.outcome, AnswerFault::silence);
        return result;
    }

    front.step_begins(op, Step::blocks);
    const Answer serial = request(link, front, {Request::serial_read, image::serial_number_address, 0, 1});
    front.step_ends(op, Step::blocks);
    if (!serial.ok()) return fails(failure_of(serial, Request::serial_read, image::serial_number_address));
    // A block that came but does not decode leaves no serial number and does not end the transfer.
    result.serial_number = image::decode_serial_number(serial.data);

    // The flag and the message as the clearance reads them; the password bytes before the
    // flag are never asked for.
    front.step_begins(op, Step::clearance);
    const Answer flag = request(link, front, {Request::clearance_read, protection::flag_address});
    // Here an unanswered byte ends the transfer, whereas read_protection_area takes a missing flag
    // as empty and a missing character as a blank. The step is closed before each return so that
    // its begin and end stay paired.
    if (!flag.ok()) {
        front.step_ends(op, Step::clearance);
        return fails(failure_of(flag, Request::clearance_read, protection::flag_address));
    }
    result.flag = flag.data;
    if (result.is_protected()) {
        std::string message;
        for (int k = 0; k < protection::message_length; ++k) {
            const auto address = static_cast<uint16_t>(protection::message_address + k);
            const Answer r = request(link, front, {Request::clearance_read, address});
            if (!r.ok()) {
                front.step_ends(op, Step::clearance);
                return fails(failure_of(r, Request::clearance_read, address));
            }
            message.push_back(area_char(r));
        }
        result.message = std::move(message);
    }
    front.step_ends(op, Step::clearance);
    result.outcome = PassOutcome::done;
    return result;
}

// Builds the frame just as request does for a block write, so the texts kept in
// ProgramPassResult::sent match what the link is given.
std::string wire_frame(const image::Frame& frame) {
    return write_block_frame(address_text(frame.address), frame.digits);
}

std::vector<std::string> program_sent_frames(const data::ProgrammingData& d) {
    std::vector<std::string> sent;
    for (const image::Frame& frame : image::program_frames(d)) sent.push_back(wire_frame(frame));
    return sent;
}

// A retry starts over from the identity step and asks the front for its protection choice again;
// only the encoded frames are kept from one attempt to the next.
ProgramPassResult program_pass(Link& link, const data::ProgrammingData& d, PassFront& front) {
    constexpr Operation op = Operation::program;
    EscapeHook hook(link, front);
    ProgramPassResult result;
    result.frames = image::program_frames(d);
    const int total = static_cast<int>(result.frames.size());
    // With no systems in use the empty directory is all there is to write.
    const bool directory_only = image::systems_in_use(d) == 0;

    for (;;) {
        // Cleared on each attempt, so sent and blocks_acknowledged describe the last attempt alone
        // and do not add up over retries.
        result.sent.clear();
        result.blocks_acknowledged = 0;
        if (!identified(link, op, front, result)) return result;

        front.step_begins(op, Step::protection);
        const Answer flag = request(link, front, {Request::flag_read, protection::flag_address});
        result.flag = flag.ok() ? flag.data : std::string();
        const ProtectionChoice choice = front.protection(result.flag);
        result.protection = choice.action;
        ProtectionMiss miss;
        // A failure here does not stop the transfer: it is noted in protection_written and
        // protection_miss, and the blocks are written all the same. The caller has to look at
        // these two as well as at the outcome.
        result.protection_written = write_protection_area(link, choice, front, &miss);
        if (result.protection_written) result.protection_miss.reset();
        else result.protection_miss = miss;
        front.step_ends(op, Step::protection);

        front.step_begins(op, Step::blocks);
        std::optional<Failure> failure;
        const Answer reset = request(link, front, {Request::reset, 0, 0, total});
        if (!reset.ok()) failure = failure_of(reset, Request::reset, 0);
        for (int i = 0; !failure && i < total; ++i) {
            const image::Frame& frame = result.frames[static_cast<std::size_t>(i)];
            // Recorded before the answer is known, so the list includes the block whose write
            // failed.
            result.sent.push_back(wire_frame(frame));
            const Answer r = request(link, front, {Request::block_write, frame.address, i, total}, frame.digits);
            if (r.ok()) ++result.blocks_acknowledged;
            else failure = failure_of(r, Request::block_write, frame.address);
            if (directory_only) break;
            // The two zero blocks go out together, even after the first failed.
            if (frame.address == image::first_zero_block_address) {
                failure.reset();
                if (!r.ok()) failure = failure_of(r, Request::block_write, frame.address);
                if (i + 1 < total) {
                    const image::Frame& last = result.frames[static_cast<std::size_t>(i + 1)];
                    result.sent.push_back(wire_frame(last));
                    const Answer r2 =
                        request(link, front, {Request::block_write, last.address, i + 1, total}, last.digits);
                    // A failure of the second zero block replaces that of the first; if only the
                    // first failed, its failure stands. The break below then skips the question
                    // about an interruption, as no block is left to write.
                    if (r2.ok()) ++result.blocks_acknowledged;
                    else failure = failure_of(r2, Request::block_write, last.address);
                }
                break;
            }
            if (failure) break;
            // An interruption between blocks is made into a failure, carrying the address of the
            // block just acknowledged. Unlike in read_pass and verify_pass it therefore reaches
            // the retry question, unless the front has cancelled.
            if (front.interrupted()) failure = Failure{PassOutcome::interrupted, Request::block_write, frame.address};
        }
        front.step_ends(op, Step::blocks);

        if (!failure) {
            result.outcome = PassOutcome::done;
            result.detail.clear();
            return result;
        }
        result.outcome = failure->outcome;
        result.fault = failure->fault;
        result.detail = describe(*failure);
        // A cancelled transfer is not asked about: it stops.
        if (front.cancelled() || !front.retry(op, *failure)) return result;
    }
}

namespace {

// What one pass of Read or Verify gathered after the clearance and the identity: the
// blocks read, and what ended the pass early.
struct ReadGathered {
    image::BlockMap blocks;
    std::optional<Failure> failure;
    bool interrupted = false;  // between blocks: no question follows
    bool no_systems = false;
};

// Nothing comes back both when the block was not read and when it does not decode.
std::optional<std::string> serial_of(const image::BlockMap& blocks) {
    const auto it = blocks.find(image::serial_number_address);
    if (it == blocks.end()) return std::nullopt;
    return image::decode_serial_number(it->second);
}

// One block read into pass.blocks; a failure is kept (the later one counts).
bool read_one(Link& link, PassFront& front, ReadGathered& pass, uint16_t address, int index, int total) {
    const Answer r = request(link, front, {Request::block_read, address, index, total});
    if (r.ok()) {
        pass.blocks[address] = r.data;
        return true;
    }
    pass.failure = failure_of(r, Request::block_read, address);
    return false;
}

// The serial number block; false (with the failure) when it did not come.
bool read_serial_block(Link& link, PassFront& front, ReadGathered& pass, int total) {
    const Answer r = request(link, front, {Request::serial_read, image::serial_number_address, 0, total});
    if (!r.ok()) {
        pass.failure = failure_of(r, Request::serial_read, image::serial_number_address);
        return false;
    }
    pass.blocks[image::serial_number_address] = r.data;
    return true;
}

// Reads the serial block, the directory and common blocks, and then the system blocks, whose
// addresses are known only from the directory. The caller must look at interrupted and no_systems
// before failure, because an interruption can be reported beside a failed block.
ReadGathered gather_blocks(Link& link, PassFront& front) {
    ReadGathered pass;
    const std::vector<uint16_t> common = image::read_common_addresses();
    // A first total: the serial block and the seven blocks 0x0040 to 0x00A0 make 8. It grows once
    // the directory has told how many system blocks follow, so the front sees the total change on
    // the way.
    int total = 1 + static_cast<int>(common.size());
    if (!read_serial_block(link, front, pass, total)) return pass;
    int index = 1;
    for (uint16_t address : common) {
        const bool ok = read_one(link, front, pass, address, index++, total);
        // Tested before the interruption, so a radio without systems ends as a complete read even
        // if Esc was pressed during this block.
        if (ok && address == image::directory_address &&
            image::directory_holds_no_systems(pass.blocks[address])) {
            pass.no_systems = true;
            return pass;
        }
        if (front.interrupted()) {
            pass.interrupted = true;
            return pass;
        }
        if (pass.failure) return pass;
    }
    const auto systems = image::read_system_addresses(pass.blocks);
    if (!systems) {
        // A directory that names no readable layout.
        pass.failure = Failure{PassOutcome::no_answer, Request::block_read, image::directory_address};
        return pass;
    }
    for (const auto& system : *systems) total += static_cast<int>(system.size());
    for (const auto& system : *systems) {
        // Every block of a system is asked for even after one failed; the next system is not.
        for (std::size_t i = 0; i < system.size(); ++i) {
            // Within a system the interruption is looked at only before its last block: with three
            // blocks, before the third.
            if (i + 1 == system.size() && front.interrupted()) {
                pass.interrupted = true;
                return pass;
            }
            read_one(link, front, pass, system[i], index++, total);
        }
        if (pass.failure) break;
    }
    return pass;
}

}  // namespace

// The clearance and the identity are settled once; a retry repeats only the blocks, from the
// serial number on. base is never changed, and data is set only when the outcome is done.
ReadPassResult read_pass(Link& link, const data::ProgrammingData& base, PassFront& front) {
    constexpr Operation op = Operation::read;
    EscapeHook hook(link, front);
    ReadPassResult result;
    if (!cleared_and_identified(link, op, front, result)) return result;

    for (;;) {
        front.step_begins(op, Step::blocks);
        ReadGathered pass = gather_blocks(link, front);
        front.step_ends(op, Step::blocks);
        // The blocks go into the result before the pass is judged, so a failed or interrupted read
        // still hands over what arrived.
        result.blocks = pass.blocks;
        result.serial_number = serial_of(pass.blocks);
        result.no_systems = pass.no_systems;
        if (pass.interrupted) {
            result.outcome = PassOutcome::interrupted;
            result.detail = "interrupted";
            return result;
        }
        if (pass.no_systems) {
            // Reading stopped at the first directory block, so the common fields were never
            // fetched and keep base's values, apart from system_count. Slots 1 to max_systems are
            // emptied so that no system of base appears to come from the radio.
            data::ProgrammingData d = base;
            for (int s = 1; s <= data::max_systems; ++s) {
                d.systems[s] = data::SystemRecord{};
                d.groups[s] = data::GroupRecord{};
            }
            d.common.system_count = 0;
            result.data = std::move(d);
            result.outcome = PassOutcome::done;
            result.detail.clear();
            return result;
        }
        if (!pass.failure) {
            if (auto decoded = image::decode_read_blocks(pass.blocks, base)) {
                result.data = std::move(decoded->data);
                result.serial_number = decoded->serial_number;
                result.outcome = PassOutcome::done;
                result.detail.clear();
                return result;
            }
            // Blocks that arrived whole but do not decode.
            pass.failure = Failure{PassOutcome::no_answer, Request::block_read, 0};
        }
        result.outcome = pass.failure->outcome;
        result.fault = pass.failure->fault;
        // Address 0 with a block read marks the blocks that do not decode. It cannot be mistaken
        // for a real block, as the block reads start at 0x0040.
        result.detail = pass.failure->address == 0 && pass.failure->request == Request::block_read
                            ? "no answer: the blocks read do not decode"
                            : describe(*pass.failure);
        if (front.cancelled() || !front.retry(op, *pass.failure)) return result;
    }
}

// Reads back the blocks Program would write for d, at the addresses d gives and not those the
// radio's own directory names, then compares them. The comparison waits until all blocks have
// arrived; a pass that breaks off reports no differences of its own.
VerifyPassResult verify_pass(Link& link, const data::ProgrammingData& d, PassFront& front) {
    constexpr Operation op = Operation::verify;
    EscapeHook hook(link, front);
    VerifyPassResult result;
    result.expected = image::program_frames(d);
    if (!cleared_and_identified(link, op, front, result)) return result;

    const int total = 1 + static_cast<int>(result.expected.size());
    for (;;) {
        front.step_begins(op, Step::blocks);
        ReadGathered pass;
        if (read_serial_block(link, front, pass, total)) {
            for (std::size_t i = 0; i < result.expected.size(); ++i) {
                // Stops at the first failed block, where gather_blocks would still ask for the
                // rest of the system.
                if (!read_one(link, front, pass, result.expected[i].address, static_cast<int>(i) + 1, total)) break;
                // Not asked after the last block, so an Esc at that point does not throw away a
                // complete pass.
                if (i + 1 < result.expected.size() && front.interrupted()) {
                    pass.interrupted = true;
                    break;
                }
            }
        }
        front.step_ends(op, Step::blocks);
        result.blocks = pass.blocks;
        result.serial_number = serial_of(pass.blocks);
        if (pass.interrupted) {
            result.outcome = PassOutcome::interrupted;
            result.detail = "interrupted";
            return result;
        }
        if (!pass.failure) {
            result.differing.clear();
            for (const image::Frame& f : result.expected) {
                const auto it = pass.blocks.find(f.address);
                // The digits are compared as text, so a difference in letter case would count as
                // well.
                if (it == pass.blocks.end() || it->second != f.digits) result.differing.push_back(f.address);
            }
            if (result.differing.empty()) {
                result.outcome = PassOutcome::done;
                result.detail.clear();
            } else {
                result.outcome = PassOutcome::differs;
                // Differences at 0x0090 and 0x0100 give "differs: blocks 0090 0100", in the order
                // Program writes them.
                result.detail = "differs: block";
                if (result.differing.size() > 1) result.detail += "s";
                for (uint16_t a : result.differing) result.detail += " " + address_text(a);
            }
            return result;
        }
        result.outcome = pass.failure->outcome;
        result.fault = pass.failure->fault;
        result.detail = describe(*pass.failure);
        if (front.cancelled() || !front.retry(op, *pass.failure)) return result;
    }
}

}  // namespace radio_link
