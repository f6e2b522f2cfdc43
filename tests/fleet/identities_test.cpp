/*
 * Drives an IdentitySource through runs of several radios, fed either by a plan or by counting up
 * from a first unit number. A radio takes an identity, and settle() then tells the source what
 * became of it: unwritten, it goes to the next radio; written, it stays with that serial. The
 * source keeps this state between calls, so the steps inside a test build on each other.
 */
#include "fleet/identities.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

data::ProgrammingData motorola_data() {
    data::ProgrammingData d;
    d.common.system_count = 1;
    d.systems[1].system_type = 1;
    d.groups[1].size_code = 4;  // D: unit 000-1FF
    d.groups[1].unit_number = "001";
    return d;
}

std::unique_ptr<fleet::IdentitySource> plan_source(const std::string& text) {
    fleet::Plan plan;
    std::string error;
    EXPECT_TRUE(fleet::parse_plan(text, "p.csv", motorola_data(), plan, error)) << error;
    return std::make_unique<fleet::IdentitySource>(std::move(plan), "p.csv");
}

// Folds the result into one string, so a check sees either the identity's words or "none: " with
// the reason. A caller that must settle the handout gets it through out.
std::string taken(fleet::IdentitySource& s, const std::string& serial, std::optional<fleet::Handout>* out = nullptr) {
    std::string why;
    auto h = s.take("cable", serial, why);
    if (out) *out = h;
    return h ? fleet::describe(h->identity) : "none: " + why;
}

// Each source hands out, gets back what nothing was written with, and keeps what was.
TEST(IdentitySource, GivesBackOnlyWhatNoRadioWasWrittenWith) {
    struct Case {
        const char* name;
        std::unique_ptr<fleet::IdentitySource> source;
        std::vector<std::string> handed;  // first radio (given back), second (written), third
    };
    std::vector<Case> cases;
    cases.push_back({"counting", std::make_unique<fleet::IdentitySource>(motorola_data(), fleet::Counting{0x101, std::nullopt}),
                     {"unit 101", "unit 101", "unit 102"}});
    cases.push_back({"plan", plan_source("unit_number\n101\n102\n"), {"unit 101", "unit 101", "unit 102"}});
    for (Case& c : cases) {
        std::optional<fleet::Handout> h;
        EXPECT_EQ(taken(*c.source, "U000001", &h), c.handed[0]) << c.name;
        // Nothing was written, so unit 101 is free again and U000002 gets it next.
        c.source->settle(*h, "U000001", false, false);
        EXPECT_EQ(taken(*c.source, "U000002", &h), c.handed[1]) << c.name;
        // Written but not done ties unit 101 to U000002, so a new radio would now get 102.
        c.source->settle(*h, "U000002", true, false);
        EXPECT_EQ(c.source->preview("cable"), c.handed[2]) << c.name;
        // The radio written but not done comes back: its own identity again, nothing new.
        std::optional<fleet::Handout> back;
        EXPECT_EQ(taken(*c.source, "U000002", &back), c.handed[1]) << c.name;
        EXPECT_TRUE(back->again);
        c.source->settle(*back, "U000002", true, true);
        EXPECT_EQ(taken(*c.source, "U000002"), "none: U000002 was programmed in this run already") << c.name;
        EXPECT_EQ(taken(*c.source, "U000003"), c.handed[2]) << c.name;
    }
}

TEST(IdentitySource, APlanUsedUpSaysSoAndNamesTheRowsNoRadioTook) {
    // Row 3 is bound to the port "other", so "cable" is used up after row 2 although the plan
    // still holds a row.
    auto owned = plan_source("unit_number,port\n101,\n102,other\n");
    fleet::IdentitySource& source = *owned;
    std::string why;
    EXPECT_FALSE(source.used_up("cable", why));
    EXPECT_EQ(taken(source, ""), "unit 101");
    ASSERT_TRUE(source.used_up("cable", why));
    EXPECT_EQ(why, fleet::plan_left_for_other_ports);
    EXPECT_EQ(taken(source, ""), "none: ");
    EXPECT_EQ(source.rows_not_taken(), "p.csv: no radio took row 3");
}

TEST(IdentitySource, CountingChecksEveryRadioBeforeAnyIsTouched) {
    // Size code D ends at 1FF: radios 1 and 2 get 1FE and 1FF, and radio 3 would need 200.
    fleet::IdentitySource source(motorola_data(), {0x1FE, std::nullopt});
    std::string error;
    EXPECT_TRUE(source.check_counting(2, error)) << error;
    EXPECT_FALSE(source.check_counting(3, error));
    EXPECT_NE(error.find("radio 3"), std::string::npos) << error;
}

}  // namespace
