// The radio's answers are outside input: whatever arrives, the reply parser must decide
// sanely and never take anything but a well-formed answer for data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "radio_link/radio_link.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_reply(std::string_view sent, std::string_view received) {
    radio_link::Reply r = radio_link::parse_reply(sent, received);
    check(r.used <= received.size());
    const radio_link::AnswerKind kind = radio_link::answer_kind(sent);
    switch (r.status) {
    case radio_link::ReplyStatus::data: {
        check(kind == radio_link::AnswerKind::byte_value ||
              kind == radio_link::AnswerKind::block_data);
        const std::size_t digits = kind == radio_link::AnswerKind::byte_value ? 2 : 32;
        check(radio_link::is_hex_digits(r.data, digits));
        check(received.substr(0, sent.size()) == sent);
        std::string line = std::string(1, radio_link::soh) + std::string(sent.substr(1, 2)) + r.data +
                           radio_link::cr;
        check(r.line == line);
        check(received.substr(sent.size(), line.size()) == line);
        check(r.used == sent.size() + line.size());
        break;
    }
    case radio_link::ReplyStatus::acknowledged:
    case radio_link::ReplyStatus::not_acknowledged:
        check(kind == radio_link::AnswerKind::acknowledge);
        check(received.substr(0, sent.size()) == sent);
        check(received.size() > sent.size());
        check(received[sent.size()] ==
              (r.status == radio_link::ReplyStatus::acknowledged ? radio_link::ack : radio_link::nak));
        check(r.data.empty());
        break;
    case radio_link::ReplyStatus::incomplete:
        // Nothing decided: every prefix of an incomplete reply is incomplete too.
        check(kind != radio_link::AnswerKind::unknown);
        if (!received.empty())
            check(radio_link::parse_reply(sent, received.substr(0, received.size() - 1)).status ==
                  radio_link::ReplyStatus::incomplete);
        break;
    case radio_link::ReplyStatus::no_echo:
        // Where the echo belongs came the start of the answer, and no echo before it.
        check(received.substr(0, 1) != sent.substr(0, 1) || received.substr(0, 3) == sent.substr(0, 3));
        [[fallthrough]];
    case radio_link::ReplyStatus::bad_echo:
    case radio_link::ReplyStatus::malformed:
        check(r.data.empty());
        // A decided failure stays one however much more arrives.
        check(radio_link::parse_reply(sent, std::string(received) + "\x06\r").status == r.status);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    std::string_view in(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const std::string requests[] = {
        radio_link::reset_frame(),
        radio_link::read_byte_frame("001F"),
        radio_link::read_block_frame("0030"),
        radio_link::write_block_frame("0090", "0123456789ABCDEF0123456789ABCDEF"),
        radio_link::write_byte_frame("07C8", "AA"),
    };
    const unsigned pick = bytes[0];
    if (pick < 200) {
        // A real request, the echo of it glued to the fuzzed answer.
        const std::string& sent = requests[pick % 5];
        std::string received = (pick & 0x80) ? std::string(in) : sent + std::string(in);
        check_reply(sent, received);
    } else {
        // Any request text at all, split from the received bytes at the first NUL.
        auto cut = in.find('\0');
        std::string_view sent = in.substr(0, cut);
        std::string_view received = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
        check_reply(sent, received);
        (void)radio_link::normalise_address(sent);
    }
    return 0;
}
