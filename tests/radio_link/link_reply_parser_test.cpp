// The pure half of the link: frames and the matching of answers to requests.
#include <gtest/gtest.h>

#include <string>

#include "radio_link/radio_link.hpp"

namespace {

using radio_link::ReplyStatus;

// These are one-character strings and not bare characters, so that SOH + "12001F" joins text. With
// a plain char the same expression would step a pointer into the literal.
const std::string SOH(1, radio_link::soh), CR(1, radio_link::cr), ACK(1, radio_link::ack), NAK(1, radio_link::nak),
    CAN(1, radio_link::can);

// A request is SOH, two command digits, four address digits and CR, so this one is 8 characters
// long. The two writes below put their data digits between address and CR: 40 characters for the
// block, 10 for the byte.
const std::string read_001F = SOH + "12001F" + CR;
const std::string read_0030 = SOH + "140030" + CR;
const std::string digits32 = "0123456789ABCDEF0011223344556677";
const std::string write_0090 = SOH + "130090" + digits32 + CR;
const std::string write_byte_07C8 = SOH + "1107C8AA" + CR;

// received is all that came over the line, echo included. data is filled for ReplyStatus::data
// alone, and then holds just the digits, without SOH, command or CR. name becomes part of the
// test's name, so gtest needs it unique and made of letters, digits and underscores.
struct ParseCase {
    const char* name;
    std::string sent;
    std::string received;
    ReplyStatus status;
    std::string data;
};

class ReplyParse : public ::testing::TestWithParam<ParseCase> {};

// used has to stay within the received text in each row, the failed and incomplete ones too, so
// that a caller can cut that many characters off its buffer.
TEST_P(ReplyParse, Case) {
    const ParseCase& c = GetParam();
    radio_link::Reply r = radio_link::parse_reply(c.sent, c.received);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.data, c.data);
    EXPECT_LE(r.used, c.received.size());
}

// The echo is judged before the answer. For read_001F, SOH + "1200?" departs from the request at
// its sixth character and is a bad_echo; SOH + "1200" + CR departs at the same place but is a
// whole answer, so it reads as no_echo. After a good echo a wrong character settles the reply as
// malformed without waiting for CR, as in byte_wrong_command.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplyParse,
    ::testing::Values(
        // reset and writes: ACK or NAK right after the echo
        ParseCase{"reset_nothing_yet", CAN, "", ReplyStatus::incomplete, ""},
        ParseCase{"reset_echo_only", CAN, CAN, ReplyStatus::incomplete, ""},
        ParseCase{"reset_ack", CAN, CAN + ACK, ReplyStatus::acknowledged, ""},
        ParseCase{"reset_nak", CAN, CAN + NAK, ReplyStatus::not_acknowledged, ""},
        ParseCase{"reset_garbage", CAN, CAN + "X", ReplyStatus::malformed, ""},
        ParseCase{"reset_ack_without_echo", CAN, ACK, ReplyStatus::no_echo, ""},
        ParseCase{"reset_garbage_instead_of_echo", CAN, "X", ReplyStatus::bad_echo, ""},
        ParseCase{"first_answer_character_decides", CAN, CAN + ACK + NAK, ReplyStatus::acknowledged, ""},
        ParseCase{"block_write_ack", write_0090, write_0090 + ACK, ReplyStatus::acknowledged, ""},
        ParseCase{"block_write_half_echo", write_0090, write_0090.substr(0, 20), ReplyStatus::incomplete, ""},
        ParseCase{"block_write_echo_wrong_digit", write_0090, SOH + "130091", ReplyStatus::bad_echo, ""},
        ParseCase{"byte_write_nak", write_byte_07C8, write_byte_07C8 + NAK, ReplyStatus::not_acknowledged, ""},
        // Never the acknowledgement; an answer where the echo belongs reads as no echo.
        ParseCase{"stale_ack_in_front_of_echo", write_byte_07C8, ACK + write_byte_07C8 + ACK, ReplyStatus::no_echo, ""},
        // byte read: SOH 12 vv CR after the echo
        ParseCase{"byte_echo_glued_to_half_answer", read_001F, read_001F + SOH + "12", ReplyStatus::incomplete, ""},
        ParseCase{"byte_complete", read_001F, read_001F + SOH + "1280" + CR, ReplyStatus::data, "80"},
        ParseCase{"byte_trailing_characters_ignored", read_001F, read_001F + SOH + "127F" + CR + "zz",
                  ReplyStatus::data, "7F"},
        ParseCase{"byte_without_echo", read_001F, SOH + "1280" + CR, ReplyStatus::no_echo, ""},
        ParseCase{"byte_without_echo_same_digits", read_001F, SOH + "1200" + CR, ReplyStatus::no_echo, ""},
        ParseCase{"byte_echo_garbled", read_001F, SOH + "1200?", ReplyStatus::bad_echo, ""},
        ParseCase{"block_without_echo", read_0030, SOH + "14" + "FF", ReplyStatus::no_echo, ""},
        ParseCase{"byte_wrong_command", read_001F, read_001F + SOH + "14", ReplyStatus::malformed, ""},
        ParseCase{"byte_not_hex", read_001F, read_001F + SOH + "128G", ReplyStatus::malformed, ""},
        ParseCase{"byte_lower_case", read_001F, read_001F + SOH + "12af" + CR, ReplyStatus::malformed, ""},
        ParseCase{"byte_too_long", read_001F, read_001F + SOH + "12800" + CR, ReplyStatus::malformed, ""},
        ParseCase{"byte_too_short", read_001F, read_001F + SOH + "128" + CR, ReplyStatus::malformed, ""},
        ParseCase{"byte_nak_is_no_value", read_001F, read_001F + NAK, ReplyStatus::malformed, ""},
        ParseCase{"byte_garbled_radio", read_001F, read_001F + SOH + "1?8?" + CR, ReplyStatus::malformed, ""},
        // block read: SOH 14 + 32 digits + CR
        ParseCase{"block_complete", read_0030, read_0030 + SOH + "14" + digits32 + CR, ReplyStatus::data, digits32},
        ParseCase{"block_31_digits", read_0030, read_0030 + SOH + "14" + digits32.substr(1) + CR,
                  ReplyStatus::malformed, ""},
        ParseCase{"block_too_long", read_0030, read_0030 + SOH + "14" + digits32 + "0" + CR, ReplyStatus::malformed, ""},
        ParseCase{"block_garbage_instead", read_0030, read_0030 + "\xff\xfe", ReplyStatus::malformed, ""},
        ParseCase{"block_answer_of_byte_read", read_0030, read_0030 + SOH + "1280" + CR, ReplyStatus::malformed, ""},
        // a frame the radio does not know has no answer to wait for
        ParseCase{"unknown_request", "hello", "hello" + ACK, ReplyStatus::malformed, ""},
        ParseCase{"empty_request", "", ACK, ReplyStatus::malformed, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// However the answer is split over reads, nothing is decided before it is whole.
TEST(ReplyParseSplit, EveryPrefixIsIncompleteUntilTheEnd) {
    const struct {
        std::string sent, full, data;
    } cases[] = {
        {read_001F, read_001F + SOH + "12F0" + CR, "F0"},
        {read_0030, read_0030 + SOH + "14" + digits32 + CR, digits32},
    };
    for (const auto& c : cases) {
        // n starts at 0, nothing received, and stops one short of the whole text. The byte read
        // has 8 characters of echo and 6 of answer, so n runs to 13; at n = 8 the echo is whole
        // and the answer has not begun.
        for (std::size_t n = 0; n < c.full.size(); ++n)
            EXPECT_EQ(radio_link::parse_reply(c.sent, c.full.substr(0, n)).status, ReplyStatus::incomplete) << n;
        radio_link::Reply r = radio_link::parse_reply(c.sent, c.full);
        EXPECT_EQ(r.status, ReplyStatus::data);
        EXPECT_EQ(r.data, c.data);
        // line is the answer with its SOH and CR but without the echo, while used counts the echo
        // too: 6 characters against 14 for the byte read.
        EXPECT_EQ(r.line, c.full.substr(c.sent.size()));
        EXPECT_EQ(r.used, c.full.size());
    }
}

// The reset is a bare CAN, without SOH, address or CR. Addresses are four upper-case digits, so
// 0x1F must come out as 001F.
TEST(Frames, RequestsAreBuiltAsTheRadioReadsThem) {
    EXPECT_EQ(radio_link::reset_frame(), CAN);
    EXPECT_EQ(radio_link::read_byte_frame("001F"), read_001F);
    EXPECT_EQ(radio_link::read_block_frame("0030"), read_0030);
    EXPECT_EQ(radio_link::write_block_frame("0090", digits32), write_0090);
    EXPECT_EQ(radio_link::write_byte_frame("07C8", "AA"), write_byte_07C8);
    EXPECT_EQ(radio_link::address_text(0x7C8), "07C8");
    EXPECT_EQ(radio_link::address_text(0x1F), "001F");
}

// Blanks go first, then the last four characters stay, then zeros fill from the left: 12345 loses
// its leading 1 and 1F gains 00. An empty address therefore means 0000 and is no error.
TEST(Frames, AddressTextIsTrimmedCutAndPadded) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"1F", "001F"}, {"  07C8 ", "07C8"}, {"12345", "2345"}, {"", "0000"}, {"   ", "0000"}};
    for (const auto& c : cases) EXPECT_EQ(radio_link::normalise_address(c.in), c.out) << c.in;
    // The frame builder normalises the address itself, so callers need not do it first.
    EXPECT_EQ(radio_link::read_byte_frame(" 1F "), read_001F);
}

// An empty string is the refusal. Unlike addresses, data digits are not padded: 31 digits or a
// single A fail. 0x1F is four characters long, so its length does not stop it; the x does.
TEST(Frames, BadDigitsBuildNoFrame) {
    EXPECT_EQ(radio_link::write_block_frame("0090", digits32.substr(1)), "");
    EXPECT_EQ(radio_link::write_block_frame("0090", "0123456789abcdef0011223344556677"), "");
    EXPECT_EQ(radio_link::write_byte_frame("07C8", "A"), "");
    EXPECT_EQ(radio_link::write_byte_frame("07C8", "GG"), "");
    EXPECT_EQ(radio_link::read_byte_frame("0x1F"), "");
}

// The two digits after SOH choose the kind, and the closing CR is required: the last check is
// read_001F without it.
TEST(Frames, AnswerKindFollowsTheCommand) {
    EXPECT_EQ(radio_link::answer_kind(CAN), radio_link::AnswerKind::acknowledge);
    EXPECT_EQ(radio_link::answer_kind(write_0090), radio_link::AnswerKind::acknowledge);
    EXPECT_EQ(radio_link::answer_kind(write_byte_07C8), radio_link::AnswerKind::acknowledge);
    EXPECT_EQ(radio_link::answer_kind(read_001F), radio_link::AnswerKind::byte_value);
    EXPECT_EQ(radio_link::answer_kind(read_0030), radio_link::AnswerKind::block_data);
    EXPECT_EQ(radio_link::answer_kind(SOH + "15001F" + CR), radio_link::AnswerKind::unknown);
    EXPECT_EQ(radio_link::answer_kind(SOH + "12001F"), radio_link::AnswerKind::unknown);
}

}  // namespace
