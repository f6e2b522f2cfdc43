/*
 * Checks that describe() and identities_described() are each other's reverse: an identity turned
 * into words must be found again from those words and the programming data. The data matter
 * because the words may leave out system numbers, which only the list of Motorola systems can
 * supply.
 */
#include "fleet/identity_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/operations.hpp"

namespace {

// A file with Motorola systems 1 and 3 and a conventional system 2.
data::ProgrammingData two_motorola() {
    data::ProgrammingData d;
    d.common.system_count = 3;
    d.systems[1].system_type = data::motorola;
    d.systems[2].system_type = data::conventional;
    d.systems[3].system_type = data::motorola;
    return d;
}

// Compares the ANI code and the unit numbers, the two parts the test cases fill in.
bool has(const std::vector<fleet::Identity>& ids, const fleet::Identity& id) {
    return std::any_of(ids.begin(), ids.end(), [&](const fleet::Identity& x) {
        return x.ani_code == id.ani_code && x.unit_numbers == id.unit_numbers;
    });
}

TEST(IdentitiesDescribed, EveryIdentityComesBackFromItsWords) {
    const data::ProgrammingData d = two_motorola();
    ASSERT_EQ(fleet::motorola_systems(d), (std::vector<int>{1, 3}));
    const std::vector<fleet::Identity> cases = {
        {},
        {std::string("1001"), {}},
        {std::nullopt, {{1, "101"}, {3, "101"}}},
        {std::nullopt, {{3, "101"}}},
        {std::string("5002"), {{1, "101"}, {3, "1A2"}}},
        {std::string("*12"), {{1, "7"}}},
    };
    for (const fleet::Identity& id : cases) {
        const std::string words = fleet::describe(id);
        SCOPED_TRACE(words);
        const auto back = fleet::identities_described(words, d);
        // The reader gives back a list, so the original has to be among the results, not the sole
        // one.
        EXPECT_TRUE(has(back, id));
        // Each identity given back says the same words.
        for (const auto& b : back) EXPECT_EQ(fleet::describe(b), words);
    }
}

TEST(IdentitiesDescribed, WordsDescribeNeverGivesAreNone) {
    // These are near misses, such as a keyword without a value, a system that is not a number, or
    // ';' where describe() puts a comma.
    for (const char* words : {"unit", "unit ", "ANI", "unit 1: ", "unit x: 101", "unit 1: 101; 3: 102", "color red"})
        EXPECT_TRUE(fleet::identities_described(words, two_motorola()).empty()) << words;
}

}  // namespace
