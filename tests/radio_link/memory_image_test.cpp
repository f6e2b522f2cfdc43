/*
 * Checks the two-way conversion between ProgrammingData and the radio's memory, written as blocks
 * of 32 hex digits. with_systems builds the data, the encode functions turn one part of it into
 * text, and program_frames joins such texts into an addressed list in writing order. For reading,
 * programmed lays the frames over a sample image, read_blocks_from picks the blocks a read
 * fetches, and decode_read_blocks turns them into data on top of a base. Decoders write into a
 * record the caller supplies, so many tests fill it with a wrong value first to prove the field is
 * really set.
 */
#include "radio_link/memory_image.hpp"

#include <gtest/gtest.h>

#include "radio_link/memory_image_test_support.hpp"

namespace {

using namespace radio_link::image;
using data::GroupRecord;
using data::ProgrammingData;
using data::SystemRecord;

// Byte i (0-based) of a block text.
int byte_at(const std::string& text, int i) { return std::stoi(text.substr(2 * i, 2), nullptr, 16); }
// High byte first. i counts bytes, not words, so word_at(block, 3) joins bytes 3 and 4, which are
// digits 6 to 9 of the text.
int word_at(const std::string& text, int i) { return byte_at(text, i) * 256 + byte_at(text, i + 1); }

// Systems are numbered from 1 in the order given, and group s belongs to system s. The same few
// values are set whatever the kind: channel 100, size code 1 and first receive ID 1, so a test
// changes just the fields it is about. The tables end at number 10, so kinds must not hold more
// than ten entries.
ProgrammingData with_systems(std::initializer_list<int> kinds) {
    ProgrammingData d;
    int s = 0;
    for (int kind : kinds) {
        ++s;
        d.systems[s].system_type = static_cast<int16_t>(kind);
        d.systems[s].channel_code[1] = 100;
        d.groups[s].fcc_channel() = 100;
        d.groups[s].size_code = 1;
        d.groups[s].rx1_id() = 1;
    }
    d.common.system_count = static_cast<int16_t>(s);
    return d;
}

// Keeps the order of the frames, so a comparison with the result checks the writing order as well
// as the addresses.
std::vector<uint16_t> addresses_of(const std::vector<Frame>& frames) {
    std::vector<uint16_t> out;
    for (const Frame& f : frames) out.push_back(f.address);
    return out;
}

// --- the worked examples ----------------------------------------------------------------------

TEST(MemoryImageExamples, SystemIdKeepsItsLastTwoDigitsAndTheFlag) {
    // Byte 6 holds the last two hex digits of the ID, with the flag as its top bit: 34 with the
    // flag is 0x34 + 0x80 = 0xB4. The first two digits have no place in the radio, so 1234 reads
    // back as 0034, and an empty ID as 0000.
    struct Case { const char* id; int flag; int byte; const char* read_back; };
    const Case cases[] = {
        {"1234", 0, 0x34, "0034"}, {"1234", 1, 0xB4, "0034"}, {"3F", 1, 0xBF, "003F"},
        {"7", 0, 0x07, "0007"},    {"", 0, 0x00, "0000"},     {"", 1, 0x80, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProgrammingData d = with_systems({data::motorola});
        d.systems[1].system_id = c.id;
        d.systems[1].system_id_flag = static_cast<int16_t>(c.flag);
        std::string block = encode_motorola_system(d, 1);
        EXPECT_EQ(byte_at(block, 6), c.byte);
        ProgrammingData back;
        // The opposite flag goes in first; a decoder that left the flag alone would fail here.
        back.systems[1].system_id_flag = static_cast<int16_t>(1 - c.flag);
        ASSERT_TRUE(decode_motorola_system(block, back, 1));
        EXPECT_EQ(back.systems[1].system_id.trimmed(), c.read_back);
        EXPECT_EQ(back.systems[1].system_id_flag, c.flag);
    }
}

// Digits stand for themselves, P is A, * is E and # is F, and B fills the rest of the 16 places. A
// blank also becomes B, so 12 34 is written as 12B34 with the later digits still there, but
// reading stops at the first B and gives 12.
TEST(MemoryImageExamples, AniCodeIsADigitStringEndedByTheFirstBlank) {
    struct Case { const char* code; const char* digits; const char* read_back; };
    const Case cases[] = {
        {"12 34", "12B34BBBBBBBBBBB", "12"},
        {"P*#0", "AEF0BBBBBBBBBBBB", "P*#0"},
        {"p9", "A9BBBBBBBBBBBBBB", "P9"},  // a lower-case p is the same pause
        {"", "BBBBBBBBBBBBBBBB", ""},
        {"0123456789*#P012", "0123456789EFA012", "0123456789*#P012"},
        {"#", "FBBBBBBBBBBBBBBB", "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ProgrammingData d;
        d.common.ani_code = c.code;
        std::string block = encode_common_block_b(d);
        // The code lies in the second half of the block; the first 16 digits are the fill digit B
        // whatever the code is.
        EXPECT_EQ(block, std::string("BBBBBBBBBBBBBBBB") + c.digits);
        ProgrammingData back;
        back.common.ani_code = "999999";
        ASSERT_TRUE(decode_common_block_b(block, back));
        EXPECT_EQ(back.common.ani_code.trimmed(), c.read_back);
    }
}

// The upper half of byte 6 holds one code for the pair of tone types and the squelch setting
// together. Types 1 and 1 give 5, or 6 with squelch tail elimination. A pair without a code, such
// as 2 and 1, is written as 0 and comes back as no tone on either side, so a round trip does not
// preserve it.
TEST(MemoryImageExamples, ToneCombinationCodes) {
    struct Case { int rx_type, tx_type, squelch, code, rx_back, tx_back, squelch_back; };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0},  // CTCSS on receive only: no combination, both read back as none
        {0, 0, 0, 0, 0, 0, 0}, {2, 2, 0, 1, 2, 2, 0}, {3, 3, 0, 2, 3, 3, 0}, {3, 2, 0, 3, 3, 2, 0},
        {2, 3, 0, 4, 2, 3, 0}, {1, 1, 0, 5, 1, 1, 0}, {1, 1, 1, 6, 1, 1, 1}, {2, 1, 0, 0, 0, 0, 0},
        {0, 3, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rx_type << "/" << c.tx_type << "/" << c.squelch);
        ProgrammingData d = with_systems({data::conventional});
        GroupRecord& g = d.groups[1];
        g.rx_tone_type() = static_cast<int16_t>(c.rx_type);
        g.tx_tone_type() = static_cast<int16_t>(c.tx_type);
        g.squelch_tail_elimination() = static_cast<int16_t>(c.squelch);
        std::string block = encode_conventional_channel(d, 1);
        EXPECT_EQ(byte_at(block, 6) >> 4, c.code);
        // Bit 0x08 is set in each of these rows, also where the combination code is 0.
        EXPECT_EQ(byte_at(block, 6) & 0x08, 0x08);
        ProgrammingData back;
        back.groups[1].squelch_tail_elimination() = 1;
        ASSERT_TRUE(decode_conventional_channel(block, back, 1));
        EXPECT_EQ(back.groups[1].rx_tone_type(), c.rx_back);
        EXPECT_EQ(back.groups[1].tx_tone_type(), c.tx_back);
        EXPECT_EQ(back.groups[1].squelch_tail_elimination(), c.squelch_back);
    }
}

// Byte 6 is F8, so the code is 15, which names no combination. The tone types keep what the caller
// had, but squelch tail elimination is cleared all the same.
TEST(MemoryImageExamples, UnknownCombinationCodesLeaveTheToneTypes) {
    ProgrammingData back;
    back.groups[1].rx_tone_type() = 2;
    back.groups[1].tx_tone_type() = 1;
    back.groups[1].squelch_tail_elimination() = 1;
    ASSERT_TRUE(decode_conventional_channel("000000000000F8FF2020202020202020", back, 1));
    EXPECT_EQ(back.groups[1].rx_tone_type(), 2);
    EXPECT_EQ(back.groups[1].tx_tone_type(), 1);
    EXPECT_EQ(back.groups[1].squelch_tail_elimination(), 0);
}

// A whole block traced: 025A is 602 for the channel and 11 is receive tone 17. The second word,
// 0962, is 2402, which is 1800 above the first with simplex on. 3A is transmit tone 58. In 5E the
// 5 is the code for types 1 and 1, and E is 8, plus 4 with tone lockout on, plus 2 for the ANI
// sequence.
TEST(MemoryImageExamples, ConventionalChannelBlock) {
    ProgrammingData d = with_systems({data::conventional});
    GroupRecord& g = d.groups[1];
    g.fcc_channel() = 604;  // index 603, held as 602 = 0x025A
    g.simplex() = 1;
    g.rx_tone_type() = 1;
    g.rx_tone() = 17;
    g.tx_tone_type() = 1;
    g.tx_tone() = 58;
    g.tone_lockout() = 1;
    g.ani_tx_sequence() = 1;  // PTT ON is 2 in the radio
    std::string block = encode_conventional_channel(d, 1);
    EXPECT_EQ(block, "025A11" "0962" "3A" "5E" "FF" "2020202020202020");

    ProgrammingData back;
    ASSERT_TRUE(decode_conventional_channel(block, back, 1));
    const GroupRecord& b = back.groups[1];
    EXPECT_EQ(b.fcc_channel(), 604);
    EXPECT_EQ(b.simplex(), 1);
    EXPECT_EQ(b.rx_tone(), 17);
    EXPECT_EQ(b.tx_tone(), 58);
    EXPECT_EQ(b.tone_lockout(), 1);
    EXPECT_EQ(b.ani_tx_sequence(), 1);
}

// The two low bits of byte 6 carry the sequence with 1 and 2 exchanged, while 0 and 3 stay. The
// exchange undoes itself, so decoding applies the same mapping again.
TEST(MemoryImageExamples, AniSequenceSwapsPttOnAndPttOff) {
    const int radio_bits[4] = {0, 2, 1, 3};
    for (int seq = 0; seq < 4; ++seq) {
        ProgrammingData d = with_systems({data::conventional});
        d.groups[1].ani_tx_sequence() = static_cast<int16_t>(seq);
        std::string block = encode_conventional_channel(d, 1);
        EXPECT_EQ(byte_at(block, 6) & 3, radio_bits[seq]) << seq;
        ProgrammingData back;
        ASSERT_TRUE(decode_conventional_channel(block, back, 1));
        EXPECT_EQ(back.groups[1].ani_tx_sequence(), seq);
    }
}

// Channel 0 means none and turns both the receive and the transmit word into FFFF. The tone number
// 9 is dropped because its type is 0. The preset 77 shows that decoding FFFF really clears the
// channel.
TEST(MemoryImageExamples, EmptyReceiveChannel) {
    ProgrammingData d = with_systems({data::conventional});
    d.groups[1].fcc_channel() = 0;
    d.groups[1].rx_tone_type() = 0;
    d.groups[1].rx_tone() = 9;
    std::string block = encode_conventional_channel(d, 1);
    EXPECT_EQ(word_at(block, 0), 0xFFFF);
    EXPECT_EQ(word_at(block, 3), 0xFFFF);
    EXPECT_EQ(byte_at(block, 2), 0x00);  // no tone type: no tone
    ProgrammingData back;
    back.groups[1].fcc_channel() = 77;
    ASSERT_TRUE(decode_conventional_channel(block, back, 1));
    EXPECT_EQ(back.groups[1].fcc_channel(), 0);
    EXPECT_EQ(back.groups[1].simplex(), 0);
    EXPECT_EQ(back.groups[1].rx_tone(), 1);  // a zero tone reads back as the first entry
}

// The byte is 188 minus the rate: 1 gives 187, 41 gives 147 and 21 gives 167, or 0xA7. Rates from
// 1 to 41 are kept; 0, 42 and -3 are replaced by 21 before the subtraction.
TEST(MemoryImageExamples, LtrDataRateOutsideItsRangeIsProgrammedAs21) {
    struct Case { int rate; int byte; int afterwards; };
    const Case cases[] = {{0, 0xA7, 21}, {42, 0xA7, 21}, {-3, 0xA7, 21}, {1, 187, 1}, {41, 147, 41}, {21, 167, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ProgrammingData d = with_systems({data::ltr});
        d.systems[1].data_rate = static_cast<int16_t>(c.rate);
        std::vector<Frame> frames = program_frames(d);
        // directory 5, common 2, then the LTR system block is the fourth system block
        ASSERT_GE(frames.size(), 11u);
        // Frames 0 to 6 are the directory and common blocks and 7 to 9 the repeater blocks at
        // 0x0100 to 0x0120, so index 10 is the system block at 0x0130.
        EXPECT_EQ(frames[10].address, 0x0130);
        EXPECT_EQ(byte_at(frames[10].digits, 3), c.byte);
        EXPECT_EQ(byte_at(encode_ltr_system(d, 1), 3), c.byte);
        // The encoders already put 21 in the frame for a bad rate. This call makes the data agree,
        // so that the record afterwards equals what a read of the radio returns.
        prepare_program_data(d);
        EXPECT_EQ(d.systems[1].data_rate, c.afterwards);
        ProgrammingData back;
        ASSERT_TRUE(decode_ltr_system(frames[10].digits, back, 1));
        EXPECT_EQ(back.systems[1].data_rate, c.afterwards);
    }
}

// System 2 keeps its 0 because it is not LTR. System 3 is LTR with a rate above 41, but the system
// count is 2, so it lies beyond the systems in use and keeps its 50.
TEST(MemoryImageExamples, PreparationTouchesOnlyLtrSystemsInUse) {
    ProgrammingData d = with_systems({data::ltr, data::motorola});
    d.systems[1].data_rate = 0;
    d.systems[2].data_rate = 0;
    d.systems[3].system_type = data::ltr;
    d.systems[3].data_rate = 50;
    prepare_program_data(d);
    EXPECT_EQ(d.systems[1].data_rate, 21);
    EXPECT_EQ(d.systems[2].data_rate, 0);
    EXPECT_EQ(d.systems[3].data_rate, 50);
}

// The low bits hold the channel number as the radio counts it and the top bit holds the alert: 602
// is held as 601, 0x0259, and with the alert becomes 0x8259. The numbering has gaps higher up, so
// 830 is held as 719, 0x02CF. Without a channel, empty or 0, the word is FFFF whatever the alert
// says.
TEST(MemoryImageExamples, FailsoftChannel) {
    struct Case { const char* text; int alert; int word; const char* read_back; };
    const Case cases[] = {
        {"602", 1, 0x8259, "602"}, {"602", 0, 0x0259, "602"}, {"1", 1, 0x8000, "1"},
        {"830", 0, 0x02CF, "830"}, {"", 1, 0xFFFF, ""},       {"0", 1, 0xFFFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProgrammingData d = with_systems({data::motorola});
        d.common.failsoft_alert = static_cast<int16_t>(c.alert);
        d.groups[1].failsoft_channel = c.text;
        std::string block = encode_motorola_group(d, 1);
        EXPECT_EQ(word_at(block, 3), c.word);
        ProgrammingData back;
        back.groups[1].failsoft_channel = "9";
        ASSERT_TRUE(decode_motorola_group(block, back, 1));
        EXPECT_EQ(back.groups[1].failsoft_channel.trimmed(), c.read_back);
    }
}

// A directory entry opens with the system's first and last block address divided by 16: 0x0100 and
// 0x0120 give 10 and 12. Five directory blocks come first, then two common blocks, the three
// blocks of the system, and last the two blocks of zeros at 0x07E0 and 0x07F0.
TEST(MemoryImageExamples, OneMotorolaSystemsPointersAndFrames) {
    ProgrammingData d = with_systems({data::motorola});
    std::vector<Frame> frames = program_frames(d);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].digits.substr(0, 4), "1012");
    EXPECT_EQ(frames[0].digits.substr(16), "FFFFFFFFFFFF0000");
    std::vector<uint16_t> expected = {0x0040, 0x0050, 0x0060, 0x0070, 0x0080, 0x0090, 0x00A0,
                                      0x0100, 0x0110, 0x0120, 0x07E0, 0x07F0};
    EXPECT_EQ(addresses_of(frames), expected);
    EXPECT_EQ(frames[10].digits, std::string(32, '0'));
    EXPECT_EQ(frames[11].digits, std::string(32, '0'));
}

// Systems are packed without gaps in number order. The conventional one takes two blocks from
// 0x0100, so the LTR one starts at 0x0120 and its five blocks end at 0x0160, which gives the
// pointers 12 and 16.
TEST(MemoryImageExamples, ConventionalThenLtrPointers) {
    ProgrammingData d = with_systems({data::conventional, data::ltr});
    auto places = system_places(d);
    EXPECT_EQ(places[1].first, 0x0100);
    EXPECT_EQ(places[1].last, 0x0110);
    EXPECT_EQ(places[2].first, 0x0120);
    EXPECT_EQ(places[2].last, 0x0160);
    std::vector<Frame> frames = program_frames(d);
    EXPECT_EQ(frames[0].digits.substr(0, 4), "1011");
    EXPECT_EQ(frames[0].digits.substr(16, 4), "1216");
}

// Nine blocks are fixed: five directory, two common and two closing ones. Each LTR system adds 5,
// each Motorola system 3 and each conventional one 2, so ten LTR systems make 59 and one of each
// kind makes 9 + 10 = 19.
TEST(MemoryImageExamples, BlockCounts) {
    struct Case { std::vector<int> kinds; std::size_t blocks; };
    const Case cases[] = {
        {std::vector<int>(10, data::ltr), 59},
        {{data::conventional}, 11},
        {{data::motorola}, 12},
        {std::vector<int>(10, data::conventional), 29},
        {{data::ltr, data::motorola, data::conventional}, 19},
    };
    for (const Case& c : cases) {
        ProgrammingData d;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) d.systems[i + 1].system_type = static_cast<int16_t>(c.kinds[i]);
        d.common.system_count = static_cast<int16_t>(c.kinds.size());
        std::vector<Frame> frames = program_frames(d);
        EXPECT_EQ(frames.size(), c.blocks) << c.kinds.size() << " systems";
        for (const Frame& f : frames) EXPECT_EQ(f.digits.size(), 32u);
    }
}

// The largest layout: 50 blocks of 16 bytes from 0x0100 put the last one at 0x0100 + 49 * 16 =
// 0x0410. It is third from the end of the frames because the two closing blocks follow it.
TEST(MemoryImageExamples, TenLtrSystemsEndBeforeThePasswordArea) {
    ProgrammingData d = with_systems(std::initializer_list<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    auto places = system_places(d);
    EXPECT_EQ(places[10].last, 0x0410);
    std::vector<Frame> frames = program_frames(d);
    EXPECT_EQ(frames[frames.size() - 3].address, 0x0410);
}

// The one block holds two empty entries. Their first entry alone tells a reader that there are no
// systems, so the remaining directory, common and closing blocks are left unwritten.
TEST(MemoryImageExamples, NoSystemsWritesOnlyTheFirstDirectoryBlock) {
    ProgrammingData d;
    d.common.system_count = 0;
    std::vector<Frame> frames = program_frames(d);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].address, 0x0040);
    EXPECT_EQ(frames[0].digits, "FFFFFFFFFFFF0000FFFFFFFFFFFF0000");
}

// --- directory entry ----------------------------------------------------------------------

TEST(MemoryImageDirectory, KindByte) {
    // The upper digit is the kind. For Motorola, bit 0 is quick access and bit 1 is set when the
    // five channel restriction is off, so a restriction with no quick access is 0x10 and neither
    // is 0x12. For LTR, bit 0 is the area. Settings that do not belong to the kind leave no trace,
    // as the conventional row with all three set shows.
    struct Case { int kind, five, quick, area, byte; };
    const Case cases[] = {
        {0, 1, 1, 1, 0x00}, {1, 1, 0, 0, 0x10}, {1, 1, 1, 0, 0x11}, {1, 0, 0, 1, 0x12},
        {1, 0, 1, 0, 0x13}, {2, 1, 1, 0, 0x20}, {2, 0, 0, 1, 0x21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        ProgrammingData d = with_systems({c.kind});
        d.systems[1].five_channel_restriction = static_cast<int16_t>(c.five);
        d.systems[1].quick_access = static_cast<int16_t>(c.quick);
        d.systems[1].area = static_cast<int16_t>(c.area);
        std::string entry = encode_directory_entry(d, 1);
        ASSERT_EQ(entry.size(), 16u);
        EXPECT_EQ(byte_at(entry, 2), c.byte);
        ProgrammingData back;
        back.systems[1].five_channel_restriction = static_cast<int16_t>(1 - c.five);
        back.systems[1].quick_access = static_cast<int16_t>(1 - c.quick);
        back.systems[1].area = static_cast<int16_t>(1 - c.area);
        ASSERT_TRUE(decode_directory_entry(entry, back, 1));
        EXPECT_EQ(back.systems[1].system_type, c.kind);
        // Fields the kind does not carry are not compared, since the entry holds nothing to
        // restore them from.
        if (c.kind == data::motorola) {
            EXPECT_EQ(back.systems[1].five_channel_restriction, c.five);
            EXPECT_EQ(back.systems[1].quick_access, c.quick);
        }
        if (c.kind == data::ltr) {
            EXPECT_EQ(back.systems[1].area, c.area);
        }
    }
}

// A byte that matches no known kind is taken as LTR, not refused. The area is on when the lower
// digit is anything but 0, not just when its lowest bit is set: FE and 2A are even and still give
// 1, while 30 gives 0.
TEST(MemoryImageDirectory, KindBytesOutsideTheKnownOnesReadAsLtr) {
    struct Case { const char* kind_byte; int area; };
    const Case cases[] = {{"05", 1}, {"30", 0}, {"FE", 1}, {"20", 0}, {"2A", 1}};
    for (const Case& c : cases) {
        ProgrammingData back;
        std::string entry = std::string("1010") + c.kind_byte + "00FFFF0000";
        ASSERT_TRUE(decode_directory_entry(entry, back, 1)) << entry;
        EXPECT_EQ(back.systems[1].system_type, data::ltr) << entry;
        EXPECT_EQ(back.systems[1].area, c.area) << entry;
    }
}

// The bits are 0x01 border offset, 0x02 end of transmit tone, 0x04 timeout, 0x10 inhibit and 0x20
// busy lockout. Bit 0x40 is shared: Monitor on a conventional system, talk permit on the others.
// The last row adds up to 0x01 + 0x02 + 0x04 + 0x10 + 0x40 = 0x57.
TEST(MemoryImageDirectory, FlagsByKind) {
    struct Case { int kind; int border, eot, timeout, inhibit, busy, monitor, talk; int flags; };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, 0, 0, 0x01}, {0, 0, 1, 0, 0, 0, 0, 0, 0x02}, {0, 0, 0, 1, 0, 0, 0, 0, 0x04},
        {0, 0, 0, 0, 1, 0, 0, 0, 0x10}, {0, 0, 0, 0, 0, 1, 0, 0, 0x20}, {0, 0, 0, 0, 0, 0, 1, 0, 0x40},
        {0, 0, 0, 0, 0, 0, 0, 1, 0x00},  // talk permit is not a conventional setting
        {1, 0, 0, 0, 0, 1, 0, 0, 0x20}, {1, 0, 0, 0, 0, 0, 0, 1, 0x40},
        {1, 0, 0, 0, 0, 0, 1, 0, 0x00},  // nor is Monitor a Motorola one
        {2, 0, 0, 0, 0, 1, 0, 0, 0x00},  // no busy lockout on LTR
        {2, 1, 1, 1, 1, 0, 0, 1, 0x57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flags);
        ProgrammingData d = with_systems({c.kind});
        SystemRecord& r = d.systems[1];
        r.border_offset = static_cast<int16_t>(c.border);
        r.end_of_tx_tone = static_cast<int16_t>(c.eot);
        r.tx_timeout_enabled = static_cast<int16_t>(c.timeout);
        r.tx_inhibit = static_cast<int16_t>(c.inhibit);
        r.busy_lockout = static_cast<int16_t>(c.busy);
        r.monitor_or_decode_time = static_cast<int16_t>(c.monitor);
        r.talk_permit = static_cast<int16_t>(c.talk);
        std::string entry = encode_directory_entry(d, 1);
        EXPECT_EQ(byte_at(entry, 3), c.flags);
        ProgrammingData back;
        ASSERT_TRUE(decode_directory_entry(entry, back, 1));
        const SystemRecord& b = back.systems[1];
        EXPECT_EQ(b.border_offset, c.border);
        EXPECT_EQ(b.end_of_tx_tone, c.eot);
        EXPECT_EQ(b.tx_timeout_enabled, c.timeout);
        EXPECT_EQ(b.tx_inhibit, c.inhibit);
        EXPECT_EQ(b.busy_lockout, c.kind == data::ltr ? 0 : c.busy);
        // The kind decoded from the same entry decides which of the two fields bit 0x40 goes to,
        // so the test looks at that field alone.
        if (c.kind == data::conventional) {
            EXPECT_EQ(b.monitor_or_decode_time, c.monitor);
        } else {
            EXPECT_EQ(b.talk_permit, c.talk);
        }
    }
}

// Byte 6 of the entry is the time: 40 is 0x28. With the timer off it is written as 0 and the 40 is
// lost, and a 0 reads back as 1, so the field does not come back as 0.
TEST(MemoryImageDirectory, TimeoutTimeOnlyWithTheTimer) {
    ProgrammingData d = with_systems({data::motorola});
    d.systems[1].tx_timeout_time = 40;
    d.systems[1].tx_timeout_enabled = 0;
    std::string off = encode_directory_entry(d, 1);
    EXPECT_EQ(off.substr(8), "FFFF0000");
    d.systems[1].tx_timeout_enabled = 1;
    std::string on = encode_directory_entry(d, 1);
    EXPECT_EQ(on.substr(8), "FFFF2800");

    ProgrammingData back;
    ASSERT_TRUE(decode_directory_entry(off, back, 1));
    EXPECT_EQ(back.systems[1].tx_timeout_time, 1);
    ASSERT_TRUE(decode_directory_entry(on, back, 1));
    EXPECT_EQ(back.systems[1].tx_timeout_time, 40);
}

// An empty entry puts the system and its group back to their default records, so nothing of an
// earlier system survives in them, and leaves the count alone. An entry in use adds one to the
// count whatever its number: entries 1 and 3 make 2. That is why the count is set to 0 before
// decoding starts.
TEST(MemoryImageDirectory, EmptyEntryResetsTheSystemAndInUseEntriesCount) {
    ProgrammingData back;
    back.systems[2].system_type = data::ltr;
    back.systems[2].channel_code[3] = 77;
    back.groups[2].rx1_id() = 5;
    back.common.system_count = 0;
    ASSERT_TRUE(decode_directory_entry("FFFFFFFFFFFF0000", back, 2));
    EXPECT_EQ(back.systems[2], SystemRecord{});
    EXPECT_EQ(back.groups[2], GroupRecord{});
    EXPECT_EQ(back.common.system_count, 0);
    ASSERT_TRUE(decode_directory_entry("1012120000FF0000", back, 1));
    ASSERT_TRUE(decode_directory_entry("1317200000FF0000", back, 3));
    EXPECT_EQ(back.common.system_count, 2);
}

// --- Motorola ID word ---------------------------------------------------------------------

// Words worked out by hand from the fleet map: for each size code the digits at the
// highest values the group editor allows (every bit of the word used) and a mixed set.
struct IdCase { int size; const char* fleet; const char* unit; const char* subfleet; uint16_t word; };
// Each size code divides the 16 bits differently between fleet, subfleet and unit. Size 1 with
// 325/009/2 is 011 010 0101 for the fleet, 10 for the subfleet and 1001 for the unit, which is
// 0x6969. Size 13 with 400/3C1/6 keeps one fleet bit, then 0110 and eleven unit bits: 0xB3C1.
const IdCase id_cases[] = {
    {1, "77F", "00F", "3", 0xFFFF},  {1, "325", "009", "2", 0x6969},  {2, "70F", "03F", "7", 0xFFFF},
    {2, "40A", "025", "5", 0x9565},  {3, "707", "07F", "7", 0xFFFF},  {3, "305", "06C", "3", 0x75EC},
    {4, "700", "1FF", "F", 0xFFFF},  {4, "500", "0A7", "9", 0xB2A7},  {5, "73F", "01F", "3", 0xFFFF},
    {5, "22B", "014", "1", 0x55B4},  {6, "71F", "01F", "7", 0xFFFF},  {6, "61C", "00E", "5", 0xDCAE},
    {7, "71F", "03F", "3", 0xFFFF},  {7, "30D", "02B", "2", 0x6DAB},  {8, "70F", "07F", "3", 0xFFFF},
    {8, "609", "058", "1", 0xD2D8},  {9, "707", "0FF", "3", 0xFFFF},  {9, "106", "0D2", "2", 0x3AD2},
    {10, "703", "0FF", "7", 0xFFFF}, {10, "402", "07E", "5", 0x957E}, {11, "701", "0FF", "F", 0xFFFF},
    {11, "201", "0A3", "C", 0x5CA3}, {12, "600", "3FF", "F", 0xFFFF}, {12, "200", "2B4", "9", 0x66B4},
    {13, "400", "7FF", "F", 0xFFFF}, {13, "400", "3C1", "6", 0xB3C1}, {14, "000", "FFF", "F", 0xFFFF},
    {14, "000", "A5C", "7", 0x7A5C},
};

TEST(MemoryImageMotorolaId, EverySizeCodeBothWays) {
    for (const IdCase& c : id_cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " " << c.fleet << "/" << c.unit << "/" << c.subfleet);
        ProgrammingData d = with_systems({data::motorola});
        GroupRecord& g = d.groups[1];
        g.size_code = static_cast<int16_t>(c.size);
        g.fleet_number = c.fleet;
        g.unit_number = c.unit;
        g.subfleet = c.subfleet;
        std::string block = encode_motorola_group(d, 1);
        // Bytes 0 and 1 are the ID word and byte 2 the size code, without which the word cannot be
        // taken apart again. Bytes 3 and 4 hold the failsoft channel and are not looked at here.
        EXPECT_EQ(word_at(block, 0), c.word);
        EXPECT_EQ(byte_at(block, 2), c.size);
        EXPECT_EQ(block.substr(10), "FFFFFF2020202020202020");

        ProgrammingData back;
        ASSERT_TRUE(decode_motorola_group(block, back, 1));
        EXPECT_EQ(back.groups[1].size_code, c.size);
        // str() and not trimmed(): the digits must come back at full width with their leading
        // zeros, 009 and not 9.
        EXPECT_EQ(back.groups[1].fleet_number.str(), c.fleet);
        EXPECT_EQ(back.groups[1].unit_number.str(), c.unit);
        EXPECT_EQ(back.groups[1].subfleet.str(), c.subfleet);
    }
}

// A short text counts as if zeros stood in front of it. Size 14 is subfleet 7 followed by twelve
// unit bits 05C, so 0x705C. In size 1 fleet 7 becomes 007 and fills the lowest fleet bits, just
// above the two subfleet bits: 7 * 64 + 15 = 0x01CF.
TEST(MemoryImageMotorolaId, ShortFieldsAreRightAligned) {
    GroupRecord g;
    g.size_code = 14;
    g.unit_number = "5C";  // 0 5 C
    g.subfleet = "7";
    EXPECT_EQ(motorola_id_word(g), 0x705C);
    g.size_code = 1;
    g.fleet_number = "7";  // 0 0 7: f3 = 7
    g.unit_number = "F";
    g.subfleet = "0";
    EXPECT_EQ(motorola_id_word(g), 0x01CF);
}

TEST(MemoryImageMotorolaId, DigitsTheLayoutDoesNotCarryReadBackAsZero) {
    // Size code Q carries no fleet digit and M only the high bits of the first.
    MotorolaIdDigits q = motorola_id_digits(14, 0xFFFF);
    EXPECT_EQ(q.fleet_number, "000");
    EXPECT_EQ(q.unit_number, "FFF");
    // Size 12 takes 0xFFFF apart as two fleet bits, four subfleet bits and ten unit bits. The two
    // fleet bits are the 4 and the 2 of the first digit, so it can be no more than 6.
    MotorolaIdDigits m = motorola_id_digits(12, 0xFFFF);
    EXPECT_EQ(m.fleet_number, "600");
    EXPECT_EQ(m.unit_number, "3FF");
    EXPECT_EQ(m.subfleet, "F");
}

// Without a size code there is no layout to split the word by, so the old digits are blanked;
// neither the preset texts nor digits made from FFFF may remain.
TEST(MemoryImageMotorolaId, SizeCodeZeroReadsBackBlank) {
    ProgrammingData back;
    back.groups[1].fleet_number = "123";
    back.groups[1].unit_number = "456";
    back.groups[1].subfleet = "7";
    ASSERT_TRUE(decode_motorola_group("FFFF00FFFFFFFFFF2020202020202020", back, 1));
    EXPECT_TRUE(back.groups[1].fleet_number.blank());
    EXPECT_TRUE(back.groups[1].unit_number.blank());
    EXPECT_TRUE(back.groups[1].subfleet.blank());
}

// --- the other system blocks --------------------------------------------------------------

TEST(MemoryImageBlocks, MotorolaControlChannels) {
    // The first eight channels fill the channels block and the last two open the system block: 5
    // is 0004 and 300 is 012B. An unused slot becomes FFFF in its place, so the later channels
    // keep their numbers. The held number is not simply one less than the channel: 602 is held as
    // 601, but 604 as 602 and 638 as 619.
    ProgrammingData d = with_systems({data::motorola});
    SystemRecord& r = d.systems[1];
    const int16_t codes[11] = {0, 1, 0, 600, 602, 604, 638, 639, 830, 5, 300};
    for (int k = 1; k <= 10; ++k) r.channel_code[k] = codes[k];
    r.connect_tone = 3;
    EXPECT_EQ(encode_motorola_channels(d, 1), "0000FFFF0257025902" "5A" "026B026C02CF");
    EXPECT_EQ(encode_motorola_system(d, 1), "0004012B0001000F2020202020202020");

    ProgrammingData back;
    ASSERT_TRUE(decode_motorola_channels(encode_motorola_channels(d, 1), back, 1));
    ASSERT_TRUE(decode_motorola_system(encode_motorola_system(d, 1), back, 1));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(back.systems[1].channel_code[k], codes[k]) << k;
    EXPECT_EQ(back.systems[1].connect_tone, 3);
}

// Byte 7 holds a code from this table, not the tone's index. Tone 8 lies past the table and is
// written with the code of tone 0, so it reads back as 0.
TEST(MemoryImageBlocks, ConnectToneCodes) {
    const int codes[8] = {6, 9, 12, 15, 19, 23, 27, 30};
    for (int tone = 0; tone <= 8; ++tone) {
        ProgrammingData d = with_systems({data::motorola});
        d.systems[1].connect_tone = static_cast<int16_t>(tone);
        std::string block = encode_motorola_system(d, 1);
        EXPECT_EQ(byte_at(block, 7), tone <= 7 ? codes[tone] : 6) << tone;
        ProgrammingData back;
        back.systems[1].connect_tone = 5;
        ASSERT_TRUE(decode_motorola_system(block, back, 1));
        EXPECT_EQ(back.systems[1].connect_tone, tone <= 7 ? tone : 0);
    }
    ProgrammingData back;
    back.systems[1].connect_tone = 5;
    // Byte 7 is 1A, which is 26 and stands between the codes 23 and 27.
    ASSERT_TRUE(decode_motorola_system("FFFFFFFF0001001A2020202020202020", back, 1));
    EXPECT_EQ(back.systems[1].connect_tone, 5);  // an unknown code leaves it
}

// Twenty repeaters take one word each, eight to a block, so the third block has four and ends in
// four words of FFFF. Flag 1 is bit 0x8000, flag 2 is 0x4000 and flag 4 is 0x2000: channel 602
// with flags 5 is 0x8000 + 0x2000 + 0x0259 = 0xA259. A repeater without a channel is 1FFF, and its
// flags are dropped, as with number 20.
TEST(MemoryImageBlocks, LtrRepeaters) {
    ProgrammingData d = with_systems({data::ltr});
    SystemRecord& r = d.systems[1];
    r.channel_code[1] = 1;
    r.channel_flags[1] = 1;
    r.channel_code[2] = 602;
    r.channel_flags[2] = 1 | 4;  // Network
    r.channel_code[9] = 830;
    r.channel_flags[9] = 1 | 2;  // as read from a radio
    r.channel_code[17] = 100;
    r.channel_flags[17] = 1 | 2 | 4;
    r.channel_code[20] = 0;
    r.channel_flags[20] = 5;
    auto blocks = encode_ltr_repeaters(d, 1);
    EXPECT_EQ(blocks[0], "8000A2591FFF1FFF1FFF1FFF1FFF1FFF");
    EXPECT_EQ(blocks[1], "C2CF1FFF1FFF1FFF1FFF1FFF1FFF1FFF");
    EXPECT_EQ(blocks[2], "E0631FFF1FFF1FFFFFFFFFFFFFFFFFFF");

    ProgrammingData back;
    // Slot 3 is preset with a channel and a flag; its word 1FFF has to clear both.
    back.systems[1].channel_code[3] = 44;
    back.systems[1].channel_flags[3] = 1;
    for (int part = 0; part < 3; ++part) ASSERT_TRUE(decode_ltr_repeaters(blocks[part], part, back, 1));
    const SystemRecord& b = back.systems[1];
    EXPECT_EQ(b.channel_code[1], 1);
    EXPECT_EQ(b.channel_flags[1], 1);
    EXPECT_EQ(b.channel_code[2], 602);
    EXPECT_EQ(b.channel_flags[2], 5);
    EXPECT_EQ(b.channel_code[9], 830);
    EXPECT_EQ(b.channel_flags[9], 3);
    EXPECT_EQ(b.channel_code[17], 100);
    EXPECT_EQ(b.channel_flags[17], 7);
    EXPECT_EQ(b.channel_code[3], 0);
    EXPECT_EQ(b.channel_flags[3], 0);
    EXPECT_EQ(b.channel_flags[20], 0);
}

// In the system block 3C is the decode time 60 and the BB in byte 3 is 188 - 1 for the data rate.
// In the group block an ID of 0 is written as FF and comes back as 0, while the others are plain
// bytes: FA is 250, 11 is 17, C8 is 200 and home channel 20 is 14.
TEST(MemoryImageBlocks, LtrSystemAndGroup) {
    ProgrammingData d = with_systems({data::ltr});
    d.systems[1].busy_call_back = 1;
    d.systems[1].monitor_or_decode_time = 60;
    d.systems[1].data_rate = 1;
    EXPECT_EQ(encode_ltr_system(d, 1), "FDBB3CBBFFFFFFFF2020202020202020");
    GroupRecord& g = d.groups[1];
    g.tx_id() = 250;
    g.rx1_id() = 1;
    g.rx2_id() = 0;
    g.rx3_id() = 17;
    g.start_block_decode_id() = 200;
    g.end_block_decode_id() = 0;
    g.home_channel() = 20;
    g.group_type() = 1;
    EXPECT_EQ(encode_ltr_group(d, 1), "FA01FF11C8FF14012020202020202020");

    ProgrammingData back;
    back.groups[1].rx2_id() = 9;
    ASSERT_TRUE(decode_ltr_system(encode_ltr_system(d, 1), back, 1));
    ASSERT_TRUE(decode_ltr_group(encode_ltr_group(d, 1), back, 1));
    EXPECT_EQ(back.systems[1].busy_call_back, 1);
    EXPECT_EQ(back.systems[1].monitor_or_decode_time, 60);
    EXPECT_EQ(back.systems[1].data_rate, 1);
    // words is the storage behind the named fields, so one loop can compare the restored values,
    // the two zero IDs included.
    for (int w : {1, 2, 3, 4, 5, 6, 13, 14}) EXPECT_EQ(back.groups[1].words[w], g.words[w]) << "word " << w;
}

// Byte 1 of the common block is the ANI speed and byte 2 the first digit delay, which may use the
// whole byte up to 255. The header carries no setting, so its decoder takes no data record and
// just reports whether the text is acceptable.
TEST(MemoryImageBlocks, FixedBlocks) {
    ProgrammingData d = with_systems({data::conventional});
    d.common.ani_speed = 8;
    d.common.first_digit_delay = 255;
    d.common.alert_tone = 1;
    d.common.failsoft_alert = 1;
    EXPECT_EQ(encode_common_block_a(d), "0008FF10000000900000000000" "00FFFF");
    EXPECT_EQ(encode_conventional_header(d, 1), "BBBBBBBBBBBBBBBB2020202020202020");
    EXPECT_TRUE(decode_conventional_header(encode_conventional_header(d, 1)));
    ProgrammingData back;
    ASSERT_TRUE(decode_common_block_a(encode_common_block_a(d), back));
    EXPECT_EQ(back.common.ani_speed, 8);
    EXPECT_EQ(back.common.first_digit_delay, 255);
    EXPECT_EQ(back.common.alert_tone, 1);
    EXPECT_EQ(back.common.failsoft_alert, 1);
}

// --- mends: damaged values still give whole frames ------------------------------------------

TEST(MemoryImageMends, ValuesThatDoNotFitAreAllOnes) {
    ProgrammingData d = with_systems({data::ltr, data::motorola, data::conventional});
    d.common.first_digit_delay = 300;
    d.common.ani_speed = -1;
    d.systems[1].tx_timeout_enabled = 1;
    d.systems[1].tx_timeout_time = 256;
    d.systems[1].monitor_or_decode_time = 999;
    d.systems[1].busy_call_back = 7;
    d.groups[1].tx_id() = 300;
    d.groups[1].home_channel() = -5;
    d.groups[2].size_code = 1;
    d.groups[2].fleet_number = "800";  // the first fleet digit of A goes up to 7
    d.groups[2].unit_number = "00F";
    d.groups[3].rx_tone_type() = 1;
    d.groups[3].rx_tone() = 1000;
    d.groups[3].ani_tx_sequence() = 9;

    EXPECT_EQ(byte_at(encode_common_block_a(d), 1), 0xFF);
    EXPECT_EQ(byte_at(encode_common_block_a(d), 2), 0xFF);
    EXPECT_EQ(byte_at(encode_directory_entry(d, 1), 6), 0xFF);
    EXPECT_EQ(byte_at(encode_ltr_system(d, 1), 2), 0xFF);
    EXPECT_EQ(byte_at(encode_ltr_system(d, 1), 0), 0xFF);
    EXPECT_EQ(byte_at(encode_ltr_group(d, 1), 0), 0xFF);
    EXPECT_EQ(byte_at(encode_ltr_group(d, 1), 6), 0xFF);
    // The first fleet digit sits in the top three bits, so an 8 would need 8 * 32 = 256 in the
    // high byte. That byte becomes FF, while the low byte keeps the unit digit F.
    EXPECT_EQ(word_at(encode_motorola_group(d, 2), 0), 0xFF0F);
    EXPECT_EQ(byte_at(encode_conventional_channel(d, 3), 2), 0xFF);
    EXPECT_EQ(byte_at(encode_conventional_channel(d, 3), 6) & 3, 3);
}

// For Motorola, 831 and -4 are both written as an empty slot, FFFF. An LTR repeater with channel
// 900 keeps its in-use flag and gets FFF where the channel would be, so it is 8FFF and not the
// 1FFF of an empty repeater.
TEST(MemoryImageMends, ChannelCodesOutsideTheBandAreEmpty) {
    ProgrammingData d = with_systems({data::motorola, data::ltr});
    d.systems[1].channel_code[1] = 831;
    d.systems[1].channel_code[2] = -4;
    d.systems[2].channel_code[1] = 900;
    d.systems[2].channel_flags[1] = 1;
    d.systems[2].channel_code[2] = -4;
    EXPECT_EQ(encode_motorola_channels(d, 1).substr(0, 8), "FFFFFFFF");
    EXPECT_EQ(encode_ltr_repeaters(d, 2)[0].substr(0, 8), "8FFF1FFF");
}

// A control character must not reach the line: a CAN or a CR inside a frame would reset the radio
// or end the frame early. In the ANI code the characters 0x18, CR and X each become F, the same
// digit as the real # after them, which gives 1FFFF. The failsoft text -12 counts as no channel.
TEST(MemoryImageMends, OddTextsGiveHexDigitsOnly) {
    ProgrammingData d = with_systems({data::motorola});
    d.common.ani_code = std::string("1\x18\rX#");
    d.systems[1].system_id = "ZZ";
    d.groups[1].fleet_number = "G-1";
    d.groups[1].failsoft_channel = "-12";
    d.common.system_count = 1;
    for (const Frame& f : program_frames(d)) {
        EXPECT_EQ(f.digits.size(), 32u) << f.address;
        EXPECT_TRUE(is_hex_text(f.digits)) << f.address << " " << f.digits;
    }
    EXPECT_EQ(encode_common_block_b(d).substr(16), "1FFFFBBBBBBBBBBB");
    EXPECT_EQ(word_at(encode_motorola_group(d, 1), 3), 0xFFFF);
}

// The count is held to the ten systems of the table: 50 gives 7 blocks in front, 30 for ten
// Motorola systems and 2 at the end. A negative count acts like 0 and leaves the single empty
// directory block.
TEST(MemoryImageMends, SystemCountOutsideItsRange) {
    ProgrammingData d = with_systems(std::initializer_list<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    d.common.system_count = 50;
    EXPECT_EQ(program_frames(d).size(), 7u + 30u + 2u);
    d.common.system_count = -3;
    EXPECT_EQ(program_frames(d).size(), 1u);
}

// Encoders answer a number outside 1 to 10 with an empty result and decoders with false. The texts
// handed to the decoders are well formed, so the number alone causes the refusal; in the repeater
// call the system is valid and it is part 3 that lies past the parts 0 to 2.
TEST(MemoryImageMends, SystemNumbersOutsideTheTable) {
    ProgrammingData d;
    EXPECT_EQ(encode_motorola_group(d, 0), "");
    EXPECT_EQ(encode_directory_entry(d, 11), "");
    EXPECT_TRUE(encode_system_blocks(d, -1).empty());
    EXPECT_FALSE(decode_ltr_group(std::string(32, '0'), d, 11));
    EXPECT_FALSE(decode_directory_entry(std::string(16, '0'), d, 0));
    EXPECT_FALSE(decode_ltr_repeaters(std::string(32, '0'), 3, d, 1));
}

// --- decoders refuse malformed blocks -------------------------------------------------------

TEST(MemoryImageDecoders, MalformedTextsAreRefusedAndChangeNothing) {
    // The bad texts are empty, one digit short, one digit long, with a lower-case digit, with a G,
    // and with a blank in the middle. The last three have the right length of 32, so a length
    // check alone would let them through.
    const std::string good = "0008001000000080000000000000FFFF";
    const std::string bad[] = {"", good.substr(1), good + "0", "0008001000000080000000000000fFFF",
                               "0008001000000080000000000000FFFG", "0008001000000080 00000000000FFFF"};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // One system of each kind, and each decoder is called with the number of a system of its
        // own kind, so that a refusal can come from the text alone. All of them work on the same
        // d, and the comparison at the end catches a change by any one.
        ProgrammingData d = with_systems({data::motorola, data::ltr, data::conventional});
        d.common.ani_speed = 3;
        const ProgrammingData before = d;
        EXPECT_FALSE(decode_common_block_a(text, d));
        EXPECT_FALSE(decode_common_block_b(text, d));
        EXPECT_FALSE(decode_motorola_channels(text, d, 1));
        EXPECT_FALSE(decode_motorola_system(text, d, 1));
        EXPECT_FALSE(decode_motorola_group(text, d, 1));
        EXPECT_FALSE(decode_ltr_repeaters(text, 0, d, 2));
        EXPECT_FALSE(decode_ltr_system(text, d, 2));
        EXPECT_FALSE(decode_ltr_group(text, d, 2));
        EXPECT_FALSE(decode_conventional_channel(text, d, 3));
        EXPECT_FALSE(decode_conventional_header(text));
        EXPECT_FALSE(decode_serial_number(text).has_value());
        EXPECT_EQ(d, before);
    }
}

// An entry is exactly 16 upper-case hex digits. The last text is the empty entry with one digit
// missing: it must be refused and not taken as empty, because that would wipe the system.
TEST(MemoryImageDecoders, MalformedDirectoryEntriesAreRefused) {
    const char* bad[] = {"", "FFFF", "1012120000FF000", "1012120000FF00000", "1012120000ff0000", "1012120000FF00 0",
                         "FFFFFFFFFFFF000"};
    for (const char* text : bad) {
        ProgrammingData d = with_systems({data::ltr});
        const ProgrammingData before = d;
        EXPECT_FALSE(decode_directory_entry(text, d, 1)) << text;
        EXPECT_EQ(d, before) << text;
    }
}

// Bytes 1 to 3 are the number, put behind a U as six digits. Byte 0 and the rest of the block have
// no influence, as FF and 00 around the number show.
TEST(MemoryImageDecoders, SerialNumber) {
    EXPECT_EQ(decode_serial_number("FF123456FFFFFFFFFFFFFFFFFFFFFFFF"), "U123456");
    EXPECT_EQ(decode_serial_number("00ABCDEF000000000000000000000000"), "UABCDEF");
}

// --- Read -------------------------------------------------------------------------------------

MemoryImage programmed(const ProgrammingData& d) {
    MemoryImage image = kt_test::sample_starting_image();
    EXPECT_TRUE(apply_frames(image, program_frames(d)));
    return image;
}

// A read takes the serial number, the five directory blocks, the two common blocks and then the
// blocks of the systems. The two closing blocks at 0x07E0 and 0x07F0 are written but not read. The
// middle check cuts the seven fixed addresses, 0x0040 to 0x00A0, out of the expected list.
TEST(MemoryImageRead, OneMotorolaSystemsReads) {
    ProgrammingData d = with_systems({data::motorola});
    BlockMap blocks = read_blocks_from(programmed(d));
    std::vector<uint16_t> read;
    for (const auto& [address, text] : blocks) read.push_back(address);
    std::vector<uint16_t> expected = {0x0030, 0x0040, 0x0050, 0x0060, 0x0070, 0x0080, 0x0090, 0x00A0,
                                      0x0100, 0x0110, 0x0120};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read_common_addresses(), std::vector<uint16_t>(expected.begin() + 1, expected.begin() + 8));
    auto systems = read_system_addresses(blocks);
    ASSERT_TRUE(systems.has_value());
    ASSERT_EQ(systems->size(), 1u);
    EXPECT_EQ((*systems)[0], std::vector<uint16_t>(expected.begin() + 8, expected.end()));
}

TEST(MemoryImageRead, SystemAddressesFollowTheKindsInTheDirectory) {
    ProgrammingData d = with_systems({data::ltr, data::conventional, data::motorola});
    auto systems = read_system_addresses(read_blocks_from(programmed(d)));
    ASSERT_TRUE(systems.has_value());
    std::vector<std::vector<uint16_t>> expected = {
        {0x0100, 0x0110, 0x0120, 0x0130, 0x0140}, {0x0150, 0x0160}, {0x0170, 0x0180, 0x0190}};
    EXPECT_EQ(*systems, expected);

    BlockMap blocks = read_blocks_from(programmed(d));
    // 0x0080 is the last directory block and none of the three systems is described in it, yet one
    // digit missing there spoils the whole answer, and so does the absence of the block.
    blocks[0x0080] = "1012120000FF000";
    EXPECT_FALSE(read_system_addresses(blocks).has_value());
    blocks.erase(0x0080);
    EXPECT_FALSE(read_system_addresses(blocks).has_value());
    // With the first entry empty the rest of the directory no longer matters: 0x0080 is still
    // gone, but the result is now a valid empty list, which is different from the failure above.
    blocks[0x0040] = "FFFFFFFFFFFF0000FFFFFFFFFFFF0000";
    auto none = read_system_addresses(blocks);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST(MemoryImageRead, EmptyFirstEntryMeansNoSystems) {
    ProgrammingData d;
    MemoryImage image = programmed(d);
    BlockMap blocks = read_blocks_from(image);
    EXPECT_EQ(blocks.size(), 2u);  // the serial number and the first directory block
    EXPECT_TRUE(directory_holds_no_systems(blocks[0x0040]));

    // The base has two systems, which must vanish because the radio has none: all ten records
    // return to their defaults and the count to 0.
    ProgrammingData base = with_systems({data::ltr, data::ltr});
    base.common.ani_code = "123";
    auto read = decode_read_blocks(blocks, base);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->data.common.system_count, 0);
    for (int s = 1; s <= 10; ++s) EXPECT_EQ(read->data.systems[s], SystemRecord{}) << s;
    EXPECT_EQ(read->data.common.ani_code.trimmed(), "123");  // the common blocks are not read
    EXPECT_EQ(read->serial_number, "U123456");
}

// A verify reads the common blocks of a radio without systems too: what they hold is what
// the radio is compared by, and erased memory holds no ANI code.
TEST(MemoryImageRead, CommonBlocksBesideAnEmptyDirectoryAreWhatTheRadioHolds) {
    ProgrammingData d;
    d.common.ani_code = "4711";
    BlockMap blocks = read_blocks_from(programmed(d));
    // The common blocks are put in by hand, since neither the frames nor the read of a radio
    // without systems includes them.
    blocks[common_block_a_address] = encode_common_block_a(d);
    blocks[common_block_b_address] = encode_common_block_b(d);
    ProgrammingData base = with_systems({data::ltr});
    base.common.ani_code = "90 3";
    auto read = decode_read_blocks(blocks, base);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->data.common.system_count, 0);
    EXPECT_EQ(read->data.common.ani_code.trimmed(), "4711");

    // In the ANI coding F is the digit for #, so erased memory taken digit by digit would read as
    // a code full of # signs. It has to give an empty code instead.
    blocks[common_block_b_address] = std::string(32, 'F');  // a radio never programmed
    read = decode_read_blocks(blocks, base);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->data.common.ani_code.trimmed(), "");
}

// Each block in turn is taken away, given a lower-case x, and cut to 30 digits, and each time the
// whole read must fail. The serial number block is the one that may be absent, but when it is
// there it has to be well formed like the others.
TEST(MemoryImageRead, AllOrNothing) {
    ProgrammingData d = with_systems({data::ltr, data::motorola});
    BlockMap blocks = read_blocks_from(programmed(d));
    ASSERT_TRUE(decode_read_blocks(blocks, ProgrammingData{}).has_value());
    for (const auto& [address, text] : blocks) {
        SCOPED_TRACE(address);
        BlockMap missing = blocks;
        missing.erase(address);
        if (address != serial_number_address) {
            EXPECT_FALSE(decode_read_blocks(missing, ProgrammingData{}).has_value());
        }
        BlockMap damaged = blocks;
        damaged[address][7] = 'x';
        EXPECT_FALSE(decode_read_blocks(damaged, ProgrammingData{}).has_value());
        damaged[address] = text.substr(0, 30);
        EXPECT_FALSE(decode_read_blocks(damaged, ProgrammingData{}).has_value());
    }
    BlockMap no_serial = blocks;
    no_serial.erase(serial_number_address);
    // Without the serial number block the data still decodes, and the missing number shows as an
    // empty optional, not as an empty text.
    auto read = decode_read_blocks(no_serial, ProgrammingData{});
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->serial_number.has_value());
}

// An LTR system's blocks have no place for a system ID or a fleet number. Such fields keep the
// values of the base, so reading a radio does not erase what the user's data had there; the system
// type is in the blocks and is replaced.
TEST(MemoryImageRead, FieldsTheRadioDoesNotCarryKeepTheBase) {
    ProgrammingData d = with_systems({data::ltr});
    ProgrammingData base;
    base.systems[1].system_id = "ABCD";
    base.systems[1].reserved_a = 7;
    base.groups[1].fleet_number = "123";
    auto read = decode_read_blocks(read_blocks_from(programmed(d)), base);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->data.systems[1].system_id.trimmed(), "ABCD");
    EXPECT_EQ(read->data.systems[1].reserved_a, 7);
    EXPECT_EQ(read->data.groups[1].fleet_number.str(), "123");
    EXPECT_EQ(read->data.systems[1].system_type, data::ltr);
}

// --- frames on an image ---------------------------------------------------------------------

TEST(MemoryImageApply, FramesThatDoNotFitChangeNothing) {
    MemoryImage image = kt_test::sample_starting_image();
    const MemoryImage before = image;
    // The 16 bytes from 0x07F8 would run to 0x0807, past the last address 0x07FF. The frame is
    // refused as a whole, and the eight bytes that would have fitted stay as they were.
    EXPECT_FALSE(apply_frame(image, 0x07F8, std::string(32, '0')));
    EXPECT_FALSE(apply_frame(image, 0x0100, "ABC"));
    EXPECT_FALSE(apply_frame(image, 0x0100, "0g"));
    EXPECT_EQ(image, before);
    // The last block that fits: from 0x07F0 it ends exactly at 0x07FF.
    EXPECT_TRUE(apply_frame(image, 0x07F0, std::string(32, '0')));
    EXPECT_EQ(image[0x07FF], 0);
    // Reading follows the same limit: a block that would run past the end gives an empty text and
    // not a shorter one.
    EXPECT_EQ(block_text_at(image, 0x07F8), "");
    EXPECT_EQ(block_text_at(image, 0x0030), "FF123456FFFFFFFFFFFFFFFFFFFFFFFF");
}

}  // namespace
