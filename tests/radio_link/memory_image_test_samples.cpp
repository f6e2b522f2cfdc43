// The sample files, and round trips of many generated data sets through the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "data/fcc.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/memory_image_test_support.hpp"

namespace {

using namespace radio_link::image;
using data::ProgrammingData;

// The parameter is the base name of one sample. Each test adds its own suffix to load the data
// file, the expected frames or the expected image, so one name ties together three views of the
// same radio contents.
class MemoryImageSample : public testing::TestWithParam<const char*> {};

TEST_P(MemoryImageSample, ProgramSendsExactlyTheSampleFrames) {
    std::string name = GetParam();
    auto d = kt_test::load_sample_data(name + ".dat");
    auto expected = kt_test::load_sample_frames(name + ".frames");
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(expected.has_value());
    std::vector<Frame> frames = program_frames(*d);
    // Stops here on a length mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(frames.size(), expected->size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].address, (*expected)[i].address) << "frame " << i;
        EXPECT_EQ(frames[i].digits, (*expected)[i].digits) << "frame " << i << " at " << std::hex << frames[i].address;
    }
}

// Programming only changes the blocks the frames address, so the frames are laid over a starting
// image. The comparison then runs over the whole image, which means blocks that no frame writes
// have to match as well.
TEST_P(MemoryImageSample, FramesOnTheStartingRadioGiveTheSampleImage) {
    std::string name = GetParam();
    auto d = kt_test::load_sample_data(name + ".dat");
    auto expected = kt_test::load_sample_image(name + ".img");
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(expected.has_value());
    MemoryImage image = kt_test::sample_starting_image();
    ASSERT_TRUE(apply_frames(image, program_frames(*d)));
    // Comparing block by block makes a failure name the address of the differing block instead of
    // dumping the two images.
    for (int a = 0; a < image_size; a += block_bytes)
        EXPECT_EQ(block_text_at(image, static_cast<uint16_t>(a)), block_text_at(*expected, static_cast<uint16_t>(a)))
            << "block " << std::hex << a;
}

// The reverse direction: the sample image is decoded onto default data, so a value from the data
// file can only reappear by way of the image. Both sides pass through radio_fields, which limits
// the comparison to what it extracts.
TEST_P(MemoryImageSample, ReadingTheImageGivesBackTheDataFile) {
    std::string name = GetParam();
    auto d = kt_test::load_sample_data(name + ".dat");
    auto image = kt_test::load_sample_image(name + ".img");
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(image.has_value());
    auto read = decode_read_blocks(read_blocks_from(*image), ProgrammingData{});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->serial_number, "U123456");
    auto expected = kt_test::radio_fields(*d);
    auto got = kt_test::radio_fields(read->data);
    for (const auto& [field, value] : expected) EXPECT_EQ(got[field], value) << field;
    // The loop only looks up the fields that were expected; this catches extra ones that decoding
    // produced.
    EXPECT_EQ(got.size(), expected.size());
}

// Each name runs all three tests above, so a new entry needs a .dat, a .frames and an .img file.
INSTANTIATE_TEST_SUITE_P(Fleets, MemoryImageSample, testing::Values("FLEET7", "FLEET42"));

// --- generated data sets --------------------------------------------------------------------

// A small generator of its own, so the data sets are the same on every platform.
class Generator {
public:
    // The state must not be zero, since the shifts and XORs in next() would then return zero
    // forever. The + 1 gives seed 0 a state of 1, and the odd multiplier spreads neighbouring
    // seeds far apart without mapping two of them to one state.
    explicit Generator(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // A 32-bit xorshift step. It is reversible, so a nonzero state never turns into zero.
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Both ends are included: range(-2, 12) takes next() % 15 and gives -2 to 12. hi must not be
    // below lo, as hi == lo - 1 would divide by zero.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
    int16_t flag() { return static_cast<int16_t>(next() & 1); }
    // Draws a channel index starting at 1 and converts it, so the result is a code from the
    // channel table and not just any number.
    int16_t fcc_code() {
        int index = range(1, data::fcc_channel_count);
        return static_cast<int16_t>(data::fcc_index_to_code(index));
    }
    // max is the highest digit value, 0 to 15. A max of 0 gives '0' but still uses up one draw.
    char hex_digit(int max) { return "0123456789ABCDEF"[range(0, max)]; }

private:
    uint32_t state_;
};

// The highest digit the group editor allows for each size code: fleet d1 d2 d3, unit d1 d2
// d3, subfleet. Size codes M and O allow only some first fleet digits (0/2/4/6 and 0/4).
const int fleet_map[15][7] = {
    {}, {7, 7, 15, 0, 0, 15, 3}, {7, 0, 15, 0, 3, 15, 7}, {7, 0, 7, 0, 7, 15, 7}, {7, 0, 0, 1, 15, 15, 15},
    {7, 3, 15, 0, 1, 15, 3}, {7, 1, 15, 0, 1, 15, 7}, {7, 1, 15, 0, 3, 15, 3}, {7, 0, 15, 0, 7, 15, 3},
    {7, 0, 7, 0, 15, 15, 3}, {7, 0, 3, 0, 15, 15, 7}, {7, 0, 1, 0, 15, 15, 15}, {6, 0, 0, 3, 15, 15, 15},
    {4, 0, 0, 7, 15, 15, 15}, {0, 0, 0, 15, 15, 15, 15},
};

// A data set as the editors leave it, in the form the radio gives back: each field the radio
// carries holds a value that reads back as itself, so a round trip must return it unchanged.
ProgrammingData generate(uint32_t seed) {
    Generator g(seed);
    ProgrammingData d;
    // Each draw advances the shared generator, so adding, removing or moving one changes every
    // later value for the same seed.
    d.common.system_count = static_cast<int16_t>(g.range(1, 10));
    d.common.alert_tone = g.flag();
    d.common.failsoft_alert = g.flag();
    d.common.first_digit_delay = static_cast<int16_t>(g.range(0, 255));
    d.common.ani_speed = static_cast<int16_t>(g.range(0, 8));
    std::string ani;
    // The length, 0 to 16, is drawn once in the loop header, so an empty code also occurs.
    for (int i = g.range(0, 16); i > 0; --i) ani.push_back("0123456789*#P"[g.range(0, 12)]);
    d.common.ani_code = ani;

    // Only the first system_count records are filled, and the fields drawn depend on the system
    // type. Fields the type does not use keep their defaults.
    for (int s = 1; s <= d.common.system_count; ++s) {
        data::SystemRecord& r = d.systems[s];
        data::GroupRecord& grp = d.groups[s];
        r.system_type = static_cast<int16_t>(g.range(0, 2));
        r.border_offset = g.flag();
        r.tx_timeout_enabled = g.flag();
        // With the timeout off, the time is fixed at 1 instead of being drawn, because a random
        // value there would not come back from the radio.
        r.tx_timeout_time = static_cast<int16_t>(r.tx_timeout_enabled ? g.range(1, 255) : 1);
        r.reserved_a = static_cast<int16_t>(g.range(0, 3));
        r.tx_inhibit = g.flag();
        r.end_of_tx_tone = g.flag();
        if (r.system_type == data::conventional) {
            r.busy_lockout = g.flag();
            r.monitor_or_decode_time = g.flag();
            grp.fcc_channel() = g.fcc_code();
            grp.simplex() = g.flag();
            // Receive tone type, transmit tone type and squelch tail elimination, drawn together
            // because they depend on each other. Types 2 and 3 may be mixed, type 1 only pairs
            // with itself, and squelch tail elimination is only set with type 1 on both sides.
            static const int pairs[7][3] = {{0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {3, 2, 0}, {2, 3, 0}, {1, 1, 0}, {1, 1, 1}};
            const int* p = pairs[g.range(0, 6)];
            grp.rx_tone_type() = static_cast<int16_t>(p[0]);
            grp.tx_tone_type() = static_cast<int16_t>(p[1]);
            grp.squelch_tail_elimination() = static_cast<int16_t>(p[2]);
            // Testing the receive side is enough, since type 1 is always on both sides or neither.
            // The row {3, 2, 0} gives tones 1 to 104, {1, 1, 1} gives 1 to 58, and a side of type
            // 0 gets 1.
            int top = p[0] == 1 ? 58 : 104;
            grp.rx_tone() = static_cast<int16_t>(p[0] ? g.range(1, top) : 1);
            grp.tx_tone() = static_cast<int16_t>(p[1] ? g.range(1, top) : 1);
            grp.tone_lockout() = g.flag();
            grp.ani_tx_sequence() = static_cast<int16_t>(g.range(0, 3));
        } else if (r.system_type == data::motorola) {
            r.busy_lockout = g.flag();
            r.talk_permit = g.flag();
            r.five_channel_restriction = g.flag();
            r.quick_access = g.flag();
            r.connect_tone = static_cast<int16_t>(g.range(0, 7));
            // Four hex digits from "0000" to "003F".
            r.system_id = std::string("00") + g.hex_digit(3) + g.hex_digit(15);
            r.system_id_flag = g.flag();
            // About one slot in four is left at 0, so gaps between used channels are covered too.
            for (int k = 1; k <= 10; ++k) r.channel_code[k] = static_cast<int16_t>(g.range(0, 3) ? g.fcc_code() : 0);
            r.channel_code[g.range(11, 20)] = 55;  // not a control channel: never written, kept on reading
            int size = g.range(1, 14);
            grp.size_code = static_cast<int16_t>(size);
            const int* m = fleet_map[size];
            // Indexes 0 to 2 are the fleet digits, 3 to 5 the unit digits and 6 the subfleet. For
            // sizes 12 and 13 the table's maximum is not enough for the first digit, because odd
            // values, or 2, would slip in, so it is picked from a list.
            auto digit = [&](int i) {
                if (i == 0 && size == 12) return "0246"[g.range(0, 3)];
                if (i == 0 && size == 13) return "04"[g.range(0, 1)];
                return g.hex_digit(m[i]);
            };
            grp.fleet_number = std::string{digit(0), digit(1), digit(2)};
            grp.unit_number = std::string{digit(3), digit(4), digit(5)};
            grp.subfleet = std::string{digit(6)};
            // Kept as decimal text; about one time in three it is left empty.
            grp.failsoft_channel = g.range(0, 2) ? std::to_string(g.fcc_code()) : std::string();
        } else {
            r.area = g.flag();
            r.talk_permit = g.flag();
            r.busy_call_back = g.flag();
            r.monitor_or_decode_time = static_cast<int16_t>(g.range(0, 60));
            r.data_rate = static_cast<int16_t>(g.range(1, 41));
            for (int k = 1; k <= 20; ++k) {
                if (g.range(0, 2) == 0) continue;
                r.channel_code[k] = g.fcc_code();
                // The lowest bit is set on every used slot and the other two are random, giving 1,
                // 3, 5 or 7. Skipped slots keep both code and flags at their defaults.
                r.channel_flags[k] = static_cast<int16_t>(1 | (g.flag() ? 2 : 0) | (g.flag() ? 4 : 0));
            }
            grp.tx_id() = static_cast<int16_t>(g.range(1, 250));
            grp.rx1_id() = static_cast<int16_t>(g.range(0, 250));
            grp.rx2_id() = static_cast<int16_t>(g.range(0, 250));
            grp.rx3_id() = static_cast<int16_t>(g.range(0, 250));
            grp.start_block_decode_id() = static_cast<int16_t>(g.range(0, 250));
            grp.end_block_decode_id() = static_cast<int16_t>(g.range(0, 250));
            grp.home_channel() = static_cast<int16_t>(g.range(0, 20));
            grp.group_type() = g.flag();
        }
    }
    return d;
}

// Runs three checks per seed: decoding over the original data, decoding over default data, and
// programming the decoded result again. The first compares whole records, while the second
// compares only the carried fields.
TEST(MemoryImageRoundTrip, GeneratedDataSetsComeBackUnchanged) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        ProgrammingData d = generate(seed);
        MemoryImage image = kt_test::sample_starting_image();
        std::vector<Frame> frames = program_frames(d);
        ASSERT_TRUE(apply_frames(image, frames));

        // Onto the data itself: whatever the radio does not carry is kept, so the whole set
        // must come back as it was.
        auto same = decode_read_blocks(read_blocks_from(image), d);
        ASSERT_TRUE(same.has_value());
        EXPECT_EQ(same->data, d);

        // Onto fresh data: every carried field must come from the image.
        auto fresh = decode_read_blocks(read_blocks_from(image), ProgrammingData{});
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(kt_test::radio_fields(fresh->data), kt_test::radio_fields(d));

        // And programming what was read writes the same frames again.
        EXPECT_EQ(program_frames(fresh->data), frames);
        // EXPECT failures do not end the test, so this stops at the first bad seed, which the
        // trace names, instead of repeating similar failures for the rest.
        if (HasFailure()) break;
    }
}

}  // namespace

namespace {

// Any 16-bit value in any field and any character in any text, as a damaged file can bring.
ProgrammingData damaged(uint32_t seed) {
    Generator g(seed);
    auto any = [&]() { return static_cast<int16_t>(g.next() & 0xFFFF); };
    auto small = [&]() { return static_cast<int16_t>(g.range(-2, 12)); };  // near the ranges
    // Half the values are arbitrary, so large and negative ones occur; the other half fall on or
    // just outside small valid ranges, where boundary mistakes show.
    auto value = [&]() { return g.flag() ? any() : small(); };
    auto text = [&](std::size_t n) {
        std::string t;
        // Any byte can appear, including zero bytes and bytes outside ASCII.
        for (std::size_t i = 0; i < n; ++i) t.push_back(static_cast<char>(g.next() & 0xFF));
        return t;
    };
    ProgrammingData d;
    d.common.system_count = value();
    d.common.alert_tone = value();
    d.common.failsoft_alert = value();
    d.common.first_digit_delay = value();
    d.common.ani_speed = value();
    d.common.ani_code = text(16);
    // Fills every record whatever system_count says, since that count is itself damaged and may be
    // cut down to any number of systems.
    for (int s = 1; s <= data::max_systems; ++s) {
        data::SystemRecord& r = d.systems[s];
        for (int16_t* f : {&r.system_type, &r.border_offset, &r.tx_timeout_enabled, &r.tx_timeout_time, &r.tx_inhibit,
                           &r.end_of_tx_tone, &r.busy_lockout, &r.busy_call_back, &r.system_id_flag, &r.talk_permit,
                           &r.connect_tone, &r.area, &r.monitor_or_decode_time, &r.data_rate,
                           &r.five_channel_restriction, &r.quick_access})
            *f = value();
        // Replaces the value set in the loop above. A type from -1 to 3 makes the three real types
        // common while still going one past each end.
        r.system_type = static_cast<int16_t>(g.range(-1, 3));
        r.system_id = text(14);
        for (int k = 1; k <= data::max_channels; ++k) {
            r.channel_code[k] = g.flag() ? any() : static_cast<int16_t>(g.range(-5, 900));
            r.channel_flags[k] = value();
        }
        data::GroupRecord& grp = d.groups[s];
        for (int w = 1; w <= 14; ++w) grp.words[w] = g.flag() ? any() : static_cast<int16_t>(g.range(-5, 900));
        grp.size_code = small();
        grp.fleet_number = text(3);
        grp.unit_number = text(3);
        grp.subfleet = text(1);
        grp.failsoft_channel = g.flag() ? text(3) : std::to_string(g.range(0, 999));
    }
    return d;
}

// Checks that damaged input still gives a complete set of well-formed frames. The original values
// cannot be expected back, so only the frame count, the frame format and the decoded system count
// are compared.
TEST(MemoryImageRoundTrip, DamagedDataStillGivesWholeBlocksThatReadBack) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        ProgrammingData d = damaged(seed);
        std::vector<Frame> frames = program_frames(d);
        // The expected count is limited to 0 to 10, so a stored -2 counts as 0 and 900 as 10.
        int count = std::clamp<int>(d.common.system_count, 0, 10);
        // No systems means a single block; otherwise there are 9 common blocks plus those of each
        // system. Any type other than 0 or 1 counts as 5 blocks, so two systems of types 0 and -1
        // give 9 + 2 + 5 = 16.
        std::size_t blocks = count == 0 ? 1 : 9;
        for (int s = 1; s <= count; ++s)
            blocks += d.systems[s].system_type == 0 ? 2 : d.systems[s].system_type == 1 ? 3 : 5;
        EXPECT_EQ(frames.size(), blocks);
        MemoryImage image = kt_test::sample_starting_image();
        for (const Frame& f : frames) {
            // 32 hex digits are 16 bytes.
            EXPECT_EQ(f.digits.size(), 32u);
            EXPECT_TRUE(is_hex_text(f.digits)) << f.digits;
            EXPECT_TRUE(apply_frame(image, f));
        }
        auto read = decode_read_blocks(read_blocks_from(image), d);
        ASSERT_TRUE(read.has_value());
        // The base passed to the decoder still holds the damaged count, so this fails if that
        // value is simply kept when it was out of range.
        EXPECT_EQ(read->data.common.system_count, count);
        if (HasFailure()) break;
    }
}

}  // namespace
