// The frame exchange through the real termios port against the emulated radio.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include "radio_fixture.hpp"

namespace {

using radio_link::AnswerOutcome;
using radio_test::ScratchDir;
using clock_type = std::chrono::steady_clock;

// A block is 16 bytes, so its text is 32 hex digits. The outer bytes of this one, 01 and 77,
// differ, so the checks of single saved bytes can tell its two ends apart.
const std::string block_a = "0123456789ABCDEF0011223344556677";
const std::string block_b = "FEDCBA98765432100F1E2D3C4B5A6978";
// Sixteen FF bytes, which is what a block reads as when nothing has been written to it. The
// parentheses matter: with braces this would be a two-character string, a space and an F.
const std::string all_ff(32, 'F');

class Exchange : public radio_test::RadioTest {};

// The flag says whether the wait looks at the escape check. With no check set, both kinds of wait
// must end in the same ACK.
TEST_F(Exchange, ResetIsAcknowledged) {
    radio_link::Link& link = start({});
    EXPECT_EQ(link.reset(false).outcome, AnswerOutcome::ok);
    EXPECT_EQ(link.reset(true).outcome, AnswerOutcome::ok);
}

TEST_F(Exchange, DefaultMemoryIdentityAndSerial) {
    radio_link::Link& link = start({"--serial", "A1B2C3"});
    EXPECT_EQ(link.read_byte("001F").data, "80");
    EXPECT_EQ(link.read_byte("0028").data, "F0");
    EXPECT_EQ(link.read_byte("07C8").data, "FF");
    // The three serial bytes lie at 0031 to 0033, so the block at 0030 shows FF, then A1 B2 C3,
    // then FF up to its end.
    radio_link::Answer serial = link.read_block("0030", false);
    ASSERT_TRUE(serial.ok());
    EXPECT_EQ(serial.data, "FFA1B2C3FFFFFFFFFFFFFFFFFFFFFFFF");
    // The raw line is kept beside the data: the start character, the command 14, 32 digits and the
    // closing character, 36 in all. Starting from a std::string makes each + join text; a bare
    // character plus a literal would be pointer arithmetic.
    EXPECT_EQ(serial.line, std::string(1, radio_link::soh) + "14" + serial.data + radio_link::cr);
}

// Both addresses lie in the block at 07C0, so reading them back after both writes also shows that
// the second write left the first byte alone.
TEST_F(Exchange, ByteWriteIsAcknowledgedAndReadsBack) {
    radio_link::Link& link = start({});
    EXPECT_EQ(link.write_byte("07C8", "AA").outcome, AnswerOutcome::ok);
    EXPECT_EQ(link.write_byte("07C0", "41").outcome, AnswerOutcome::ok);
    EXPECT_EQ(link.read_byte("07C8").data, "AA");
    EXPECT_EQ(link.read_byte("07C0").data, "41");
}

TEST_F(Exchange, BlockWriteReadsBack) {
    radio_link::Link& link = start({});
    EXPECT_EQ(link.write_block("0090", block_a, true).outcome, AnswerOutcome::ok);
    // 07F0 is the last block of the 2048-byte memory: 0x7F0 + 16 = 0x800. It covers the upper edge
    // of the address range.
    EXPECT_EQ(link.write_block("07F0", block_b, true).outcome, AnswerOutcome::ok);
    EXPECT_EQ(link.read_block("0090", true).data, block_a);
    EXPECT_EQ(link.read_block("07F0", true).data, block_b);
    // The block right after 0090 must still be erased, which shows that the first write stopped
    // after 16 bytes.
    EXPECT_EQ(link.read_block("00A0", true).data, all_ff);
}

TEST_F(Exchange, IdentityBytesAsTheRadioHoldsThem) {
    const struct {
        const char* id1;
        const char* id2;
    } cases[] = {{"7F", "F0"}, {"80", "40"}, {"FF", "3C"}};
    for (const auto& c : cases) {
        // Each start destroys the Link and the radio of the round before, so the reference has to
        // be taken anew every time.
        radio_link::Link& link = start({"--id1", c.id1, "--id2", c.id2});
        EXPECT_EQ(link.read_byte("001F").data, c.id1);
        EXPECT_EQ(link.read_byte("0028").data, c.id2);
    }
}

// Two blocks get the same data and only one is refused. The refused one must read back erased, so
// a NAK means nothing was stored, and the refusal must not spread to the next block.
TEST_F(Exchange, NakOnOneBlockLeavesItUnwritten) {
    radio_link::Link& link = start({"--nak-block", "0090"});
    EXPECT_EQ(link.write_block("0090", block_a, true).outcome, AnswerOutcome::nak);
    EXPECT_EQ(link.write_block("00A0", block_a, true).outcome, AnswerOutcome::ok);
    EXPECT_EQ(link.read_block("0090", true).data, all_ff);
    EXPECT_EQ(link.read_block("00A0", true).data, block_a);
}

TEST_F(Exchange, SilenceTimesOutAfterAllPasses) {
    // The count covers answered requests: the first reset gets its ACK, and everything from the
    // second request on meets silence.
    radio_link::Link& link = start({"--silent-after", "1"});
    EXPECT_EQ(link.reset(false).outcome, AnswerOutcome::ok);
    auto t0 = clock_type::now();
    EXPECT_EQ(link.reset(false).outcome, AnswerOutcome::no_answer);
    auto waited = clock_type::now() - t0;
    // The wait must run through all its passes of 10 ms each; 5 ms of slack is allowed below that
    // product. A wait that gave up early would fail here even though its outcome is right.
    EXPECT_GE(waited, std::chrono::milliseconds(radio_link::acknowledge_passes * radio_test::test_pass_ms - 5));
    EXPECT_LT(waited, std::chrono::seconds(3));
    // The reads wait for data rather than for an ACK, and they must report silence in the same
    // way.
    EXPECT_EQ(link.read_byte("001F").outcome, AnswerOutcome::no_answer);
    EXPECT_EQ(link.read_block("0030", false).outcome, AnswerOutcome::no_answer);
}

// The cable normally repeats what is sent, and a request checks for that echo. Its absence gets
// its own outcome for byte reads, resets and block reads alike, so it can be told from a radio
// that keeps silent.
TEST_F(Exchange, NoEchoIsAFailureOfItsOwnEvenWithAnAnswer) {
    radio_link::Link& link = start({"--no-echo"});
    EXPECT_EQ(link.read_byte("001F").outcome, AnswerOutcome::no_echo);
    EXPECT_EQ(link.reset(false).outcome, AnswerOutcome::no_echo);
    EXPECT_EQ(link.read_block("0030", false).outcome, AnswerOutcome::no_echo);
}

TEST_F(Exchange, GarbledReadAnswersAreNeverData) {
    radio_link::Link& link = start({"--garble"});
    radio_link::Answer byte = link.read_byte("001F");
    EXPECT_EQ(byte.outcome, AnswerOutcome::bad_answer);
    // A bad answer must leave the data empty, so a caller that forgets the outcome cannot take
    // garbled digits for memory contents.
    EXPECT_EQ(byte.data, "");
    EXPECT_EQ(link.read_block("0030", false).outcome, AnswerOutcome::bad_answer);
    // Garbling touches the answers that carry data; the ACK of a write still arrives intact.
    EXPECT_EQ(link.write_block("0090", block_a, false).outcome, AnswerOutcome::ok);
}

TEST_F(Exchange, EscapeEndsAWaitForALateAnswerBetweenPasses) {
    radio_link::Link& link = start({"--late", "2000"});
    int asked = 0;
    // The check says no twice and yes the third time. It holds the local count by reference while
    // the Link lives on in the fixture, so no request that looks at it may be made after this body
    // ends.
    link.set_escape_check([&] { return ++asked >= 3; });
    auto t0 = clock_type::now();
    EXPECT_EQ(link.write_block("0090", block_a, true).outcome, AnswerOutcome::escape);
    // Exactly three looks: the wait ends at the first yes and does not ask again.
    EXPECT_EQ(asked, 3);
    // The answer is due only after 2000 ms, so ending within 1000 ms shows that the wait did not
    // sit until it came.
    EXPECT_LT(clock_type::now() - t0, std::chrono::milliseconds(1000));
}

TEST_F(Exchange, EscapeIsNotLookedAtWhenTheAnswerIsPromptOrNotWanted) {
    radio_link::Link& link = start({});
    int asked = 0;
    // This check says yes at once, so a single look would turn the outcome into escape, and the
    // count would show it too.
    link.set_escape_check([&] { ++asked; return true; });
    EXPECT_EQ(link.write_block("0090", block_a, true).outcome, AnswerOutcome::ok);
    EXPECT_EQ(link.read_block("0090", true).data, block_a);
    EXPECT_EQ(asked, 0);
    // Waits that do not look at Esc run to their end.
    radio_link::Link& silent = start({"--silent-after", "0"});
    // The second start made a new Link, which has no check of its own yet. The earlier reference
    // is dead from here on and must not be used.
    silent.set_escape_check([&] { ++asked; return true; });
    EXPECT_EQ(silent.reset(false).outcome, AnswerOutcome::no_answer);
    EXPECT_EQ(asked, 0);
}

TEST_F(Exchange, ALateAckNeverAcknowledgesTheNextRequest) {
    // The answer comes after the wait gave up; the next request must not take it.
    radio_link::Link& link = start({"--late", "300"});
    // This wait gives up well before the 300 ms are over, so the ACK for 0090 is still on its way
    // when the next request goes out.
    EXPECT_EQ(link.request(radio_link::write_block_frame("0090", block_a), 1, false).outcome, AnswerOutcome::no_answer);
    radio_link::Answer next = link.write_block("00A0", block_b, false);
    // Which failure it is stays open, since that depends on when the old ACK arrives. Only ok
    // would be wrong: it would report 00A0 as written on the strength of the answer for 0090.
    EXPECT_NE(next.outcome, AnswerOutcome::ok);
}

TEST_F(Exchange, LeftoversBeforeARequestAreDropped) {
    radio_link::Link& link = start({});
    // A reset whose ACK nobody collected.
    ASSERT_TRUE(link.send(radio_link::reset_frame()));
    // Waits until something from the reset has really arrived. Without this the read below could
    // start on an empty input and the test would prove nothing.
    ASSERT_TRUE(link.port().wait_readable(1000));
    EXPECT_EQ(link.read_byte("001F").data, "80");
}

// The same requests give the same results whether the radio paces its characters or not.
TEST_F(Exchange, PacedAndUnpacedAgree) {
    // Every run starts a fresh radio, so the second cannot pass by finding blocks the first one
    // wrote.
    auto run = [&](bool paced) {
        radio_link::Link& link = start({"--nak-block", "00A0"}, paced);
        std::vector<std::string> out;
        // Outcome and data go into one text, such as "0:80", so that comparing two lists covers
        // both.
        auto note = [&](const radio_link::Answer& r) { out.push_back(std::to_string(int(r.outcome)) + ":" + r.data); };
        note(link.reset(true));
        note(link.write_block("0090", block_a, true));
        note(link.write_block("00A0", block_b, true));
        note(link.read_block("0090", true));
        note(link.read_block("00A0", true));
        note(link.write_byte("07C8", "AA"));
        note(link.read_byte("07C8"));
        note(link.read_byte("001F"));
        return out;
    };
    // This replaces the 10 ms from SetUp. The length applies to both runs because start leaves it
    // alone, and TearDown puts the default back.
    radio_link::set_pass_length_ms(50);  // paced characters take real time; keep margin under load
    auto paced = run(true);
    auto unpaced = run(false);
    EXPECT_EQ(paced, unpaced);
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(unpaced.size(), 8u);
    // Two runs that failed in the same way would still agree, so one entry is checked against a
    // known result: the read of 0090, with ok as outcome 0.
    EXPECT_EQ(unpaced[3], "0:" + block_a);
}

TEST_F(Exchange, MemoryFileIsLoadedAndSavedAfterWrites) {
    ScratchDir dir;
    std::string image(2048, '\xFF');
    image[0x1F] = '\x80';
    image[0x28] = '\x40';
    image[0x90] = '\x12';
    std::string path = dir.file("radio.img");
    // The temporary stream closes at the end of this statement, so the image is complete on disk
    // before the radio loads it.
    std::ofstream(path, std::ios::binary) << image;
    {
        radio_link::Link& link = start({"--memory", path});
        EXPECT_EQ(link.read_byte("0028").data, "40");
        EXPECT_EQ(link.read_block("0090", false).data.substr(0, 4), "12FF");
        EXPECT_EQ(link.write_block("0100", block_a, false).outcome, AnswerOutcome::ok);
        EXPECT_EQ(link.write_byte("07C8", "AA").outcome, AnswerOutcome::ok);
        // Saved after each write, before the radio stops.
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration; the empty
        // braces are the end-of-stream iterator.
        std::string saved((std::istreambuf_iterator<char>(in)), {});
        ASSERT_EQ(saved.size(), 2048u);
        // The block written at 0100 fills 0x100 to 0x10F, so its first byte 01 and its last byte
        // 77 are looked up there. The casts are needed because char may be signed, and 0xAA would
        // then compare as a negative number.
        EXPECT_EQ(static_cast<unsigned char>(saved[0x100]), 0x01);
        EXPECT_EQ(static_cast<unsigned char>(saved[0x10F]), 0x77);
        EXPECT_EQ(static_cast<unsigned char>(saved[0x7C8]), 0xAA);
        // A byte that came from the loaded image and was never written must survive the saving.
        EXPECT_EQ(saved[0x90], '\x12');
    }
    EXPECT_EQ(radio_->stop(), 0);
}

TEST_F(Exchange, ProtectedRadioHoldsPasswordFlagAndMessage) {
    radio_link::Link& link = start({"--password", "AB", "--message", "SHOP 7"});
    EXPECT_EQ(link.read_byte("07C8").data, "AA");
    radio_link::Answer password = link.read_block("07C0", false);
    ASSERT_TRUE(password.ok());
    // "AB" blank padded to 8, the flag, then "SHOP 7" blank padded to 23.
    EXPECT_EQ(password.data, "4142202020202020" "AA" "53484F50203720");
    // The message starts at 07C9, so 7 of its 23 bytes fit in the block above and the other 16
    // fill this one. "SHOP 7" takes six of the first seven, which leaves only blanks here.
    EXPECT_EQ(link.read_block("07D0", false).data, "20202020202020202020202020202020");
}

TEST_F(Exchange, LogHasOneLinePerRequest) {
    ScratchDir dir;
    std::string log = dir.file("radio.log");
    // Four requests are answered and the fifth, the byte write, is not. The NAK counts as an
    // answer, so the refused block is one of the four.
    radio_link::Link& link = start({"--log", log, "--nak-block", "0090", "--silent-after", "4"});
    link.reset(false);
    link.read_byte("001F");
    link.write_block("0090", block_a, false);
    link.read_block("0030", false);
    link.write_byte("07C8", "AA");
    // The log is read while the radio still runs, so each line has to reach the file by the time
    // its request is over, the silent one included.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "CAN -> ACK\n"
              "12 001F -> 80\n"
              "13 0090 " + block_a + " -> NAK\n"
              "14 0030 -> FF123456FFFFFFFFFFFFFFFFFFFFFFFF\n"
              "11 07C8 AA -> (silent)\n");
}

TEST_F(Exchange, RadioRemovesItsLinkAndExitsCleanly) {
    start({});
    // Copied now because it is needed after the radio has stopped.
    std::string link_path = radio_->link_path();
    EXPECT_TRUE(std::filesystem::is_symlink(link_path));
    link_.reset();
    EXPECT_EQ(radio_->stop(), 0);
    // symlink_status looks at the link itself. A plain exists follows it and would also say no for
    // a link left behind that points nowhere.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link_path)));
}

}  // namespace

// The block writes Program sends for a sample file leave the radio's memory exactly as the
// sample image, whether the radio paces its characters or not; reading them back gives
// the same blocks.
struct SampleCase {
    const char* name;
    bool paced;
};

class SampleFrames : public radio_test::RadioTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleFrames, WrittenMemoryMatchesTheSampleImage) {
    const std::string name = GetParam().name;
    const bool paced = GetParam().paced;
    std::ifstream frames(std::string(KT_SAMPLES_DIR) + "/" + name + ".frames");
    ASSERT_TRUE(frames.good());
    // Each entry is an address and its 32 digits, separated by white space in the file, and the
    // order of the file is the order of the writes.
    std::vector<std::pair<std::string, std::string>> blocks;
    std::string address, digits;
    while (frames >> address >> digits) blocks.emplace_back(address, digits);
    // With no blocks both loops below would pass without sending anything.
    ASSERT_FALSE(blocks.empty());

    ScratchDir dir;
    const std::string saved = dir.file("radio.img");
    if (paced) radio_link::set_pass_length_ms(50);
    radio_link::Link& link = start({"--save", saved}, paced);
    ASSERT_EQ(link.reset(false).outcome, AnswerOutcome::ok);
    // Stops at the first block that fails and names its address, since the image comparison could
    // not succeed after that.
    for (const auto& [a, d] : blocks) ASSERT_EQ(link.write_block(a, d, false).outcome, AnswerOutcome::ok) << a;
    if (!paced) {
        for (const auto& [a, d] : blocks) EXPECT_EQ(link.read_block(a, false).data, d) << a;
    }
    // The port is closed first, then the radio is stopped, and only then is the saved image read,
    // so the file is finished by that time.
    link_.reset();
    ASSERT_EQ(radio_->stop(), 0);

    std::ifstream got(saved, std::ios::binary);
    std::ifstream want(std::string(KT_SAMPLES_DIR) + "/" + name + ".img", std::ios::binary);
    std::string got_bytes((std::istreambuf_iterator<char>(got)), {});
    std::string want_bytes((std::istreambuf_iterator<char>(want)), {});
    // Guards the comparison: a missing sample image would read as empty and could match an equally
    // empty saved file.
    ASSERT_EQ(want_bytes.size(), 2048u);
    // Comparing inside EXPECT_TRUE keeps two 2048-byte binary strings out of the failure message.
    EXPECT_TRUE(got_bytes == want_bytes);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFrames,
                         ::testing::Values(SampleCase{"FLEET7", false}, SampleCase{"FLEET42", false},
                                           SampleCase{"FLEET7", true}),
                         [](const auto& info) {
                             // Test names in a suite must be unique, and FLEET7 runs twice, so the
                             // pacing becomes part of the name, as in FLEET7_paced.
                             return std::string(info.param.name) + (info.param.paced ? "_paced" : "_unpaced");
                         });
