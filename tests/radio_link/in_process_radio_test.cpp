#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "radio_link/in_process_radio.hpp"
#include "radio_link/radio_script.hpp"

namespace {

using radio_link::InProcessRadio;
using Clock = InProcessRadio::Clock;

std::string frame(const std::string& body) { return "\x01" + body + "\r"; }

// Everything the radio sends back for what was written, unpaced.
std::string sent_and_back(InProcessRadio& radio, const std::string& sent) {
    const auto now = Clock::now();
    radio.receive(sent, now);
    return radio.take(now);
}

TEST(InProcessRadio, AnswersAsTheEmulatedRadio) {
    InProcessRadio radio({0xAB, 0xCD, 0xEF}, false);
    struct Case {
        std::string sent, answer;  // the answer after the echo
    };
    const std::string block = "00112233445566778899AABBCCDDEEFF";
    const Case cases[] = {
        {"\x18", "\x06"},
        {frame("12001F"), frame("1280")},       // identity byte
        {frame("120031"), frame("12AB")},       // the serial number
        {frame("120800"), "\x15"},              // past the memory
        {frame("1100FF5A"), "\x06"},
        {frame("1200FF"), frame("125A")},
        {frame("130100" + block), "\x06"},
        {frame("140100"), frame("14" + block)},
        {frame("140101"), "\x15"},              // not on a block
        {frame("13010" + std::string("1") + block), "\x15"},
        {frame("12ab00"), "\x15"},              // lower-case digits
        {frame("99"), "\x15"},                  // too short
        {"\x01" "12001F\x18", "\x06"},          // CAN inside a frame resets it
    };
    for (const Case& c : cases) EXPECT_EQ(sent_and_back(radio, c.sent), c.sent + c.answer) << c.sent;
    EXPECT_EQ(radio.memory()[0x00FF], 0x5A);
    EXPECT_EQ(radio.memory()[0x0100], 0x00);
    EXPECT_EQ(radio.memory()[0x010F], 0xFF);
}

TEST(InProcessRadio, PacesItsCharactersAt9600Baud) {
    InProcessRadio radio({0x12, 0x34, 0x56}, true);
    const auto t0 = Clock::now();
    const std::string sent = frame("12001F");
    radio.receive(sent, t0);
    // Echo and answer: 8 + 6 characters, back to back.
    ASSERT_TRUE(radio.next_arrival());
    EXPECT_EQ(*radio.next_arrival(), t0 + InProcessRadio::char_time);
    EXPECT_EQ(radio.take(t0), "");
    EXPECT_EQ(radio.take(t0 + 8 * InProcessRadio::char_time), sent);
    EXPECT_EQ(radio.take(t0 + 12 * InProcessRadio::char_time), "\x01" "128");
    EXPECT_EQ(radio.take(t0 + 14 * InProcessRadio::char_time), "0\r");
    EXPECT_FALSE(radio.next_arrival());
}

// A script's radio on, a gap that only echoes, the same radio back with what was written
// to it, then another radio with its own first memory and faults, then the device gone.
TEST(InProcessRadio, FollowsAScript) {
    const radio_script::Parsed script = radio_script::parse(
        "radio U000001 stays=2req\n"
        "gap 2req\n"
        "radio U000001 pull-after=2req\n"
        "radio U0000A2 model=other nak-block=0100 pull-after=3req\n"
        "vanish 1s\n");
    ASSERT_EQ(script.error_line, 0) << script.error;
    InProcessRadio radio(script.steps, false, false);
    struct Case {
        std::string sent, answer;  // the answer after the echo
        bool present;              // the device is there after it
    };
    const std::string block = "00112233445566778899AABBCCDDEEFF";
    const Case cases[] = {
        {frame("1100FF5A"), "\x06", true},
        {frame("120033"), frame("1201"), true},
        {frame("1200FF"), frame("125A"), true},  // its second request after the write: off
        {frame("1200FF"), "", true},             // the gap: the cable's echo only
        {"\x18", "", true},
        {frame("1200FF"), frame("125A"), true},  // back, with its memory
        {frame("12001F"), frame("1280"), true},  // pulled after it
        {frame("12001F"), frame("127F"), true},  // another radio, of another model
        {frame("130100" + block), "\x15", true},
        {frame("120033"), frame("12A2"), false},  // pulled; the device goes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sent_and_back(radio, c.sent), c.sent + c.answer) << c.sent;
        EXPECT_EQ(radio.present(Clock::now()), c.present) << c.sent;
    }
    EXPECT_EQ(sent_and_back(radio, frame("1200FF")), "");  // no echo from a device not there
    const auto first = radio.memory_of({0x00, 0x00, 0x01});
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[0x00FF], 0x5A);
    EXPECT_EQ(radio.memory(), *first);
    const auto second = radio.memory_of({0x00, 0x00, 0xA2});
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0x00FF], 0xFF);
    EXPECT_EQ((*second)[0x0100], 0xFF);  // the refused block was not written
    EXPECT_FALSE(radio.memory_of({0x00, 0x00, 0x02}));
}

}  // namespace
