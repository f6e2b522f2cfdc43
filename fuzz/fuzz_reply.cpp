// The radio's answers are outside input: whatever arrives, the reply parser must decide
// sanely and never take anything but a well-formed answer for data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/radio_link.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_reply(std::string_view sent, std::string_view received) {
    radio::Reply r = radio::parse_reply(sent, received);
    check(r.used <= received.size());
    const radio::AnswerKind kind = radio::answer_kind(sent);
    switch (r.status) {
    case radio::ReplyStatus::data: {
        check(kind == radio::AnswerKind::byte_value || kind == radio::AnswerKind::block_data);
        const std::size_t digits = kind == radio::AnswerKind::byte_value ? 2 : 32;
        check(radio::is_hex_digits(r.data, digits));
        check(received.substr(0, sent.size()) == sent);
        std::string line = std::string(1, radio::soh) + std::string(sent.substr(1, 2)) + r.data + radio::cr;
        check(r.line == line);
        check(received.substr(sent.size(), line.size()) == line);
        check(r.used == sent.size() + line.size());
        break;
    }
    case radio::ReplyStatus::acknowledged:
    case radio::ReplyStatus::not_acknowledged:
        check(kind == radio::AnswerKind::acknowledge);
        check(received.substr(0, sent.size()) == sent);
        check(received.size() > sent.size());
        check(received[sent.size()] == (r.status == radio::ReplyStatus::acknowledged ? radio::ack : radio::nak));
        check(r.data.empty());
        break;
    case radio::ReplyStatus::incomplete:
        // Nothing decided: every prefix of an incomplete reply is incomplete too.
        check(kind != radio::AnswerKind::unknown);
        if (!received.empty())
            check(radio::parse_reply(sent, received.substr(0, received.size() - 1)).status ==
                  radio::ReplyStatus::incomplete);
        break;
    case radio::ReplyStatus::bad_echo:
    case radio::ReplyStatus::malformed:
        check(r.data.empty());
        // A decided failure stays one however much more arrives.
        check(radio::parse_reply(sent, std::string(received) + "\x06\r").status == r.status);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    std::string_view in(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const std::string requests[] = {
        radio::reset_frame(),
        radio::read_byte_frame("001F"),
        radio::read_block_frame("0030"),
        radio::write_block_frame("0090", "0123456789ABCDEF0123456789ABCDEF"),
        radio::write_byte_frame("07C8", "AA"),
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
        (void)radio::normalise_address(sent);
    }
    return 0;
}
