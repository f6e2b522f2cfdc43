/*
 * Checks the mapping between channel index, FCC code and receive/transmit frequency text. Tables
 * of hand-picked values pin the edges, then two loops over the full channel range prove that
 * index, code and frequency lead back to one another. Index and code agree up to 602 and then
 * drift apart, because codes above that have gaps.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/fcc.hpp"

namespace {

struct IntCase {
    int in;
    int out;
};

// Index 603 gives 604 because code 603 is unused, and the drift grows until 620 gives 638. At 621
// the next code follows directly, 639. Out-of-range input such as 0 or 721 comes back unchanged,
// so the result alone does not show that a channel exists.
TEST(FccNumbering, IndexToCode) {
    const IntCase cases[] = {
        {1, 1},     {600, 600}, {601, 601}, {602, 602}, {603, 604}, {620, 638},
        {621, 639}, {622, 640}, {640, 676}, {641, 677}, {681, 753}, {720, 830},
        {0, 0},     {721, 721},
    };
    for (const auto& c : cases) EXPECT_EQ(data::fcc_index_to_code(c.in), c.out) << c.in;
}

// A code in a gap gives the index of the valid code just below it: 605 falls to 604 and so to
// index 603. Codes past 830 give 0.
TEST(FccNumbering, CodeToIndex) {
    const IntCase cases[] = {
        {1, 1},     {602, 602}, {603, 602}, {604, 603}, {605, 603}, {638, 620},
        {639, 621}, {640, 622}, {677, 641}, {753, 681}, {830, 720}, {831, 0},
        {900, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(data::fcc_code_to_index(c.in), c.out) << c.in;
}

TEST(FccNumbering, Validity) {
    for (int code : {0, -1, 603, 605, 637, 641, 679, 831, 900})
        EXPECT_FALSE(data::is_valid_fcc_code(code)) << code;
    for (int code : {1, 600, 601, 602, 604, 638, 639, 640, 676, 677, 678, 715, 753, 754, 830})
        EXPECT_TRUE(data::is_valid_fcc_code(code)) << code;
}

TEST(FccNumbering, IndexesAndValidCodesCorrespondOneToOne) {
    std::set<int> codes;
    for (int n = 1; n <= data::fcc_channel_count; ++n) {
        int code = data::fcc_index_to_code(n);
        EXPECT_TRUE(data::is_valid_fcc_code(code)) << n;
        EXPECT_EQ(data::fcc_code_to_index(code), n);
        codes.insert(code);
    }
    // A set drops duplicates, so a size of 720 means no two indexes share a code.
    EXPECT_EQ(codes.size(), 720u);
    int valid = 0;
    // Scanning past both ends shows there are no valid codes beyond the 720 reached from an index.
    for (int c = -5; c <= 1000; ++c) valid += data::is_valid_fcc_code(c) ? 1 : 0;
    EXPECT_EQ(valid, 720);
}

// Receive is 851.0125 plus 0.025 per index step, and transmit lies 45 below it: index 40 gives
// 851.0125 + 39 × 0.025 = 851.9875 and 806.9875.
TEST(FccFrequencies, FromIndex) {
    struct Case {
        int index;
        const char* rx;
        const char* tx;
    };
    const Case cases[] = {
        {1, "851.0125", "806.0125"},
        {40, "851.9875", "806.9875"},
        {41, "852.0125", "807.0125"},
        {601, "866.0125", "821.0125"},
        {720, "868.9875", "823.9875"},
    };
    for (const auto& c : cases) {
        auto f = data::fcc_index_to_frequencies(c.index);
        EXPECT_EQ(f.receive, c.rx) << c.index;
        EXPECT_EQ(f.transmit, c.tx) << c.index;
    }
}

// A border frequency sits 0.0125 below its channel, so 866.0500 resolves to 604, the code of
// 866.0625. The two flags are checked for rejected text as well: 869.0000 is invalid yet still
// reports a border offset.
TEST(FccFrequencies, ToCode) {
    struct Case {
        const char* text;
        bool valid;
        int code;
        bool is_tx;
        bool border;
    };
    const Case cases[] = {
        {"851.0125", true, 1, false, false},
        {"806.0125", true, 1, true, false},
        {"851.0000", true, 1, false, true},
        {"866.0375", true, 602, false, false},
        {"866.0500", true, 604, false, true},
        {"866.0625", true, 604, false, false},
        {"866.5125", true, 639, false, false},
        {"868.9875", true, 830, false, false},
        {"823.9875", true, 830, true, false},
        {" 851.0125 ", true, 1, false, false},
        {"869.0000", false, 0, false, true},
        {"851.0130", false, 0, false, false},
        {"000.0000", false, 0, true, true},
        {"850.9875", false, 0, true, false},
        {"", false, 0, true, true},
    };
    for (const auto& c : cases) {
        auto r = data::frequency_to_fcc_code(c.text);
        EXPECT_EQ(r.valid, c.valid) << c.text;
        // The code is compared only for accepted text, so its value after a rejection is left
        // open.
        if (c.valid) {
            EXPECT_EQ(r.code, c.code) << c.text;
        }
        EXPECT_EQ(r.is_tx, c.is_tx) << c.text;
        EXPECT_EQ(r.border_offset, c.border) << c.text;
    }
}

// Every channel's own receive and transmit frequency must lead back to its code.
TEST(FccFrequencies, EveryChannelRoundTrips) {
    for (int n = 1; n <= data::fcc_channel_count; ++n) {
        auto f = data::fcc_index_to_frequencies(n);
        auto rx = data::frequency_to_fcc_code(f.receive);
        auto tx = data::frequency_to_fcc_code(f.transmit);
        int code = data::fcc_index_to_code(n);
        ASSERT_TRUE(rx.valid) << f.receive;
        EXPECT_EQ(rx.code, code) << f.receive;
        EXPECT_FALSE(rx.is_tx);
        EXPECT_FALSE(rx.border_offset);
        ASSERT_TRUE(tx.valid) << f.transmit;
        EXPECT_EQ(tx.code, code) << f.transmit;
        EXPECT_TRUE(tx.is_tx);
    }
}

}  // namespace
