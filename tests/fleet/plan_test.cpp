/*
 * Checks how CSV text becomes plan rows, how counting makes identities without a plan, and how an
 * Assigner deals rows to radios. Parsing needs the programming data, since the columns and unit
 * number ranges depend on its Motorola systems; fleet_data() therefore gives system 1 a wide range
 * and system 3 a narrow one. Rows are known by their line in the plan file, the header being row
 * 1, and both messages and the Assigner use those numbers. An Assigner remembers what was taken,
 * so the order of calls within a test matters.
 */
#include "check/fleet_map.hpp"
#include "fleet/plan.hpp"

#include <gtest/gtest.h>

namespace {

// Systems 1 and 3 Motorola (size codes D and A), system 2 LTR.
data::ProgrammingData fleet_data() {
    data::ProgrammingData d;
    d.common.system_count = 3;
    d.common.ani_code = "5550";
    d.systems[1].system_type = 1;
    d.groups[1].size_code = 4;  // D: unit 000-1FF
    d.systems[2].system_type = 2;
    d.systems[3].system_type = 1;
    d.groups[3].size_code = 1;  // A: unit 000-00F
    d.groups[1].unit_number = "001";
    d.groups[3].unit_number = "001";
    return d;
}

TEST(FleetPlan, RowsGiveEachRadioItsValues) {
    const auto d = fleet_data();
    fleet::Plan plan;
    std::string error;
    ASSERT_TRUE(fleet::parse_plan("ani_code,unit_number,system3.unit_number,port\r\n"
                                  "1001,101,5,\n"
                                  "\"1002\",  00a ,,/dev/ttyUSB1\n"
                                  "\n"
                                  ",,,\n",
                                  "plan.csv", d, plan, error))
        << error;
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].row, 2);
    EXPECT_EQ(plan.rows[0].identity.ani_code, "1001");
    // The unit_number column gives 101 to systems 1 and 3, then system 3's own column replaces its
    // value with 5. System 2 is LTR and gets none.
    EXPECT_EQ(plan.rows[0].identity.unit_numbers, (std::map<int, std::string>{{1, "101"}, {3, "5"}}));
    // System 3's own column is empty, so the all-systems column applies to both systems.
    EXPECT_EQ(plan.rows[1].identity.unit_numbers, (std::map<int, std::string>{{1, "00A"}, {3, "00A"}}));
    EXPECT_EQ(plan.rows[1].port, "/dev/ttyUSB1");
    EXPECT_TRUE(plan.rows[2].identity.empty()) << "empty cells keep the file's values";
    EXPECT_EQ(plan.rows[2].row, 5);

    // with_identity() returns changed data and leaves its input alone, so one set of data can
    // serve radio after radio.
    const auto radio = fleet::with_identity(d, plan.rows[0].identity);
    EXPECT_EQ(radio.common.ani_code.trimmed(), "1001");
    EXPECT_EQ(radio.groups[1].unit_number.trimmed(), "101");
    EXPECT_EQ(radio.groups[3].unit_number.trimmed(), "5");
    EXPECT_EQ(fleet::describe(plan.rows[0].identity), "ANI 1001, unit 1: 101, 3: 5");
    EXPECT_EQ(d.groups[1].unit_number.trimmed(), "001") << "the file's data stay as they were";
}

TEST(FleetPlan, BadCellsAreRefusedWithRowColumnAndTheEditorsMessage) {
    const auto d = fleet_data();
    // Some cases fail on the header (row 1), the others on a cell. Unit number 010 shows the check
    // per system: it fits system 1, whose size code D allows 000-1FF, but not system 3, whose size
    // code A ends at 00F. The 001 in the row above fits both, so the message names row 3.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"ani_code\n12A4\n", "p.csv: row 2, column ani_code: Invalid ANI Code / ANI code should only contain 0-9, *, #, P"},
        {"ani_code\n12345678901234567\n", "p.csv: row 2, column ani_code: ANI code holds up to 16 characters"},
        {"ani_code,serial\n5001,123457\n5002,X12\n", "p.csv: row 3, column serial: a serial number is six hexadecimal "
                                                  "digits, with or without the U in front (U123456): X12"},
        {"serial\nU12345\n", "p.csv: row 2, column serial: a serial number is six hexadecimal digits, with or without "
                              "the U in front (U123456): U12345"},
        {"serial\n1234567\n", "p.csv: row 2, column serial: a serial number is six hexadecimal digits, with or without "
                               "the U in front (U123456): 1234567"},
        {"serial\nV123456\n", "p.csv: row 2, column serial: a serial number is six hexadecimal digits, with or without "
                               "the U in front (U123456): V123456"},
        {"ani_code\n5001\n12 34\n", "p.csv: row 3, column ani_code: a blank inside the ANI code: the radio would end "
                                    "the code at the blank (12 34 would read back as 12)"},
        {"unit_number\n001\n010\n", "p.csv: row 3, column unit_number: system 3: In Motorola Group, with fleet type A : / "
                                    "1st unit number must be 0 / 2nd unit number must be 0 / 3rd unit number must be 0-F"},
        {"system1.unit_number\n200\n", "p.csv: row 2, column system1.unit_number: In Motorola Group, with fleet type D : / "
                                       "1st unit number must be 0-1 / 2nd unit number must be 0-F / 3rd unit number must be 0-F"},
        {"system1.unit_number\n1G\n", "p.csv: row 2, column system1.unit_number: Unit number must be one to three hexadecimal digits"},
        {"system2.unit_number\n1\n", "p.csv: row 1, column system2.unit_number: system 2 is no Motorola system in use"},
        {"system4.unit_number\n1\n", "p.csv: row 1, column system4.unit_number: system 4 is no Motorola system in use"},
        {"ani,unit\n1,2\n", "p.csv: row 1, column ani: unknown column"},
        {"ani_code,ani_code\n1,2\n", "p.csv: row 1, column ani_code: column given twice"},
        {"ani_code\n1,2\n", "p.csv: row 2: more cells than the header names"},
        {"ani_code,port\n1,/dev/a\n2,/dev/a\n", "p.csv: row 3, column port: port bound twice: /dev/a"},
        {"ani_code\n\"12\n", "p.csv: row 2: a quote is not closed"},
        {"ani_code\n", "p.csv: row 2: the plan has no rows"},
        {"", "p.csv: row 1: the plan has no header"},
    };
    for (const auto& c : cases) {
        fleet::Plan plan;
        std::string error;
        EXPECT_FALSE(fleet::parse_plan(c.text, "p.csv", d, plan, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A refused plan leaves no rows behind, not even good ones read before the bad cell, so a
        // caller cannot start on half a plan.
        EXPECT_TRUE(plan.rows.empty());
    }
    data::ProgrammingData no_motorola;
    no_motorola.common.system_count = 1;
    // With the one system not being Motorola, the unit_number column has nothing to apply to and
    // is refused at the header, before its cell is looked at.
    no_motorola.systems[1].system_type = 0;
    fleet::Plan plan;
    std::string error;
    EXPECT_FALSE(fleet::parse_plan("unit_number\n1\n", "p.csv", no_motorola, plan, error));
    EXPECT_EQ(error, "p.csv: row 1, column unit_number: the data hold no Motorola system");
}

// Plans as spreadsheets save them: a byte order mark first ("CSV UTF-8"), header names in
// any letter case, ';' between the cells where the decimal mark is a comma.
TEST(FleetPlan, PlansAsSpreadsheetsSaveThemAreRead) {
    const auto d = fleet_data();
    // These three bytes are the UTF-8 byte order mark. Left in place, they would become part of
    // the first column's name and make it unknown.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"byte order mark", bom + "ani_code,system3.unit_number,port\r\n1001,5,/dev/a\r\n"},
        {"upper case", "ANI_CODE,System3.Unit_Number,Port\n1001,5,/dev/a\n"},
        {"semicolons", "ani_code;system3.unit_number;port\n1001;5;/dev/a\n"},
        {"all three", bom + "\"Ani_Code\";SYSTEM3.UNIT_NUMBER;PORT\r\n\"1001\";5;/dev/a\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fleet::Plan plan;
        std::string error;
        ASSERT_TRUE(fleet::parse_plan(c.text, "p.csv", d, plan, error)) << error;
        // All four spellings must give the same single row; only the form of the text differs.
        ASSERT_EQ(plan.rows.size(), 1u);
        EXPECT_EQ(plan.rows[0].identity.ani_code, "1001");
        EXPECT_EQ(plan.rows[0].identity.unit_numbers, (std::map<int, std::string>{{3, "5"}}));
        EXPECT_EQ(plan.rows[0].port, "/dev/a");
    }

    // Messages name a column as the file spells it, without the byte order mark; a ';' in a
    // file that separates by ',' stays in its cell.
    const struct {
        // The two serial cells differ in their U and letter case but both become U00000A, which is
        // why they count as bound twice. In the comma-separated file, "1;2" stays one cell and
        // fails as an ANI code.
        std::string text;
        const char* error;
    } refused[] = {
        {bom + "ani,unit\n1,2\n", "p.csv: row 1, column ani: unknown column"},
        {"ANI_CODE\n12A4\n", "p.csv: row 2, column ANI_CODE: Invalid ANI Code / ANI code should only contain 0-9, *, #, P"},
        {"Unit_Number;ani_code\n010;1\n", "p.csv: row 2, column Unit_Number: system 3: In Motorola Group, with fleet type A : / "
                                         "1st unit number must be 0 / 2nd unit number must be 0 / 3rd unit number must be 0-F"},
        {"ani_code,ANI_Code\n1,2\n", "p.csv: row 1, column ANI_Code: column given twice"},
        {"Port;ani_code\n/dev/a;1\n/dev/a;2\n", "p.csv: row 3, column Port: port bound twice: /dev/a"},
        {"SERIAL\nU00000a\n00000A\n", "p.csv: row 3, column SERIAL: serial bound twice: U00000A"},
        {"ani_code,port\n1;2,/dev/a\n", "p.csv: row 2, column ani_code: Invalid ANI Code / ANI code should only contain 0-9, *, #, P"},
        {bom, "p.csv: row 1: the plan has no header"},
    };
    for (const auto& c : refused) {
        fleet::Plan plan;
        std::string error;
        EXPECT_FALSE(fleet::parse_plan(c.text, "p.csv", d, plan, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(FleetCounting, UnitAndAniCountUpFromTheFirstRadio) {
    auto d = fleet_data();
    // System 3 normally has size code A, which ends at 00F and would refuse the 100 and 10F
    // counted below.
    d.groups[3].size_code = 4;  // both D
    const struct {
        std::optional<int> unit;
        std::optional<std::string> ani;
        // The radio's number in the run, starting at 1: the first radio gets the start value
        // itself, so 0x100 with k 16 gives 0x100 + 15 = 10F.
        int k;
        const char* unit_out;  // nullptr: no unit numbers
        const char* ani_out;   // nullptr: the file's
    } cases[] = {
        {0x100, std::nullopt, 1, "100", nullptr},
        {0x100, std::nullopt, 16, "10F", nullptr},
        {std::nullopt, "P1009", 1, nullptr, "P1009"},
        {std::nullopt, "P1009", 2, nullptr, "P1010"},
        {std::nullopt, "*0099", 2, nullptr, "*0100"},
        {std::nullopt, "99", 2, nullptr, "100"},
        {0x1, "1", 3, "003", "3"},
    };
    // Only the digits at the end of an ANI code count, and what stands before them is kept. P1009
    // becomes P1010, *0099 keeps its leading zero as *0100, and 99 grows a digit to 100. Unit
    // numbers come out as three hexadecimal digits, so 0x1 for the third radio is 003.
    for (const auto& c : cases) {
        fleet::Identity id;
        std::string error;
        ASSERT_TRUE(fleet::counted_identity(d, {c.unit, c.ani}, c.k, id, error)) << error;
        if (c.unit_out) {
            // Each Motorola system gets the same counted number; the LTR system 2 has no entry.
            EXPECT_EQ(id.unit_numbers, (std::map<int, std::string>{{1, c.unit_out}, {3, c.unit_out}}));
        } else {
            EXPECT_TRUE(id.unit_numbers.empty());
        }
        // Without an ANI start the code stays unset, which is different from an empty code: the
        // file's own value then remains.
        EXPECT_EQ(id.ani_code, c.ani_out ? std::optional<std::string>(c.ani_out) : std::nullopt);
    }
}

// Where a serial binds a row it is the radio's own form, with or without its U, any case.
TEST(FleetPlan, SerialCellsReadAsTheRadioGivesThem) {
    fleet::Plan plan;
    std::string error;
    ASSERT_TRUE(fleet::parse_plan("ani_code,serial\n5001,123457\n5002,\n5003,u00ab0c\n", "p.csv", fleet_data(), plan, error))
        << error;
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].serial, "U123457");
    EXPECT_EQ(plan.rows[1].serial, "");
    EXPECT_EQ(plan.rows[2].serial, "U00AB0C");
    fleet::Assigner a(plan);
    // No row names U123456, so it gets the unbound row 3. Row 2 stands earlier but is kept for
    // U123457, which takes it next from another port.
    EXPECT_EQ(a.take("demo1", "U123456")->row, 3);
    EXPECT_EQ(a.take("demo2", "U123457")->row, 2);
}

TEST(AniBlank, OnlyABlankBeforeTheLastCharacterIsRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234", ""},
        {"", ""},
        {"1234  ", ""},
        {"12 34", "a blank inside the ANI code: the radio would end the code at the blank (12 34 would read back as 12)"},
        {" 12", "a blank inside the ANI code: the radio would end the code at the blank ( 12 would read back as no code)"},
    };
    // Blanks at the end are allowed, since no character after them would be lost. A blank in front
    // is the worst case: the code would end before it began.
    for (const auto& [code, why] : cases) EXPECT_EQ(check::ani_blank_problem(code), why) << code;
}

TEST(FleetCounting, OutOfRangeIsRefused) {
    const auto d = fleet_data();  // system 3 size code A: units 000-00F
    fleet::Identity id;
    std::string error;
    // Radio 2 would get 00F + 1 = 010. That fits system 1, but one system out of range is enough
    // to refuse the radio.
    EXPECT_FALSE(fleet::counted_identity(d, {0x00F, std::nullopt}, 2, id, error));
    // Position 0 means the message begins with this text; the rest of the range message is not
    // compared here.
    EXPECT_EQ(error.rfind("radio 2, system 3: unit number 010: In Motorola Group", 0), 0u) << error;
    EXPECT_FALSE(fleet::counted_identity(d, {std::nullopt, "PPP"}, 1, id, error));
    EXPECT_EQ(error, "--ani-start: the ANI code must end in digits to count up");
    EXPECT_FALSE(fleet::counted_identity(d, {std::nullopt, "90 3"}, 1, id, error));
    EXPECT_EQ(error, "--ani-start: a blank inside the ANI code: the radio would end the code at the blank (90 3 would "
                     "read back as 90)");
    // Sixteen nines fill the code exactly, so radio 1 would fit, and adding one for radio 2 makes
    // seventeen characters.
    EXPECT_FALSE(fleet::counted_identity(d, {std::nullopt, "9999999999999999"}, 2, id, error));
    EXPECT_EQ(error, "radio 2: the ANI code outgrows 16 characters");

    // A start needs one to three hexadecimal digits, with no sign; small letters are accepted, as
    // the next check shows.
    for (const char* bad : {"", "1000", "G", "-1"}) EXPECT_FALSE(fleet::parse_unit_start(bad)) << bad;
    EXPECT_EQ(fleet::parse_unit_start("1ff"), 0x1FF);
}

TEST(FleetAssigner, PortThenSerialThenInOrder) {
    fleet::Plan plan;
    for (auto [port, serial] : {std::pair{"", ""}, {"/dev/b", ""}, {"", "U000002"}, {"", ""}}) {
        fleet::PlanRow r;
        // The header is row 1, so the first plan row is 2. Here that makes 2 and 5 unbound, 3
        // bound to /dev/b and 4 bound to U000002.
        r.row = static_cast<int>(plan.rows.size()) + 2;
        r.port = port;
        r.serial = serial;
        plan.rows.push_back(r);
    }
    fleet::Assigner a(plan);
    // No row names /dev/a, so the serial decides, and row 4 goes out ahead of the unbound row 2.
    EXPECT_EQ(a.take("/dev/a", "u000002")->row, 4) << "a serial binding matches in any case";
    EXPECT_EQ(a.rows_left(), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(a.take("/dev/b", "U000009")->row, 3);
    // Neither this port nor this serial is named by a row, so the first unbound row still left is
    // taken.
    EXPECT_EQ(a.take("/dev/c", "U000003")->row, 2);
    EXPECT_EQ(a.take("/dev/d", "")->row, 5);
    EXPECT_EQ(a.left(), 0u);
    EXPECT_FALSE(a.take("/dev/e", "")) << "more radios than rows";
}

// Rows 2: /dev/a and U000001, 3: /dev/b, 4: U000002, 5 and 6: unbound.
fleet::Plan bound_plan() {
    fleet::Plan plan;
    for (auto [port, serial] : {std::pair{"/dev/a", "U000001"}, {"/dev/b", ""}, {"", "U000002"}, {"", ""}, {"", ""}}) {
        fleet::PlanRow r;
        r.row = static_cast<int>(plan.rows.size()) + 2;
        r.port = port;
        r.serial = serial;
        plan.rows.push_back(r);
    }
    return plan;
}

TEST(FleetAssigner, ARowBoundToPortAndSerialGoesOnlyToThatRadioOnThatPort) {
    using Radio = std::pair<const char*, const char*>;  // port, serial
    // Radios without a serial on ports no row names. Each uses up one unbound row, first 5 and
    // then 6.
    const Radio unbound_a{"/dev/x", ""}, unbound_b{"/dev/y", ""};
    const struct {
        const char* name;
        // These takes put the Assigner into the state the case is named for.
        std::vector<Radio> before;  // radios that took their rows first
        Radio radio;
        int row;  // 0: none
        // Filled only where a row bound to both port and serial matches the radio by half. An
        // empty reason with row 0 means that the rows ran out for this radio.
        const char* why;
    } cases[] = {
        {"port and serial", {}, {"/dev/a", "U000001"}, 2, ""},
        {"its port, another serial", {}, {"/dev/a", "U999999"}, 0,
         "plan row 2 is for U000001 on /dev/a, this radio is U999999"},
        {"its port, no serial", {}, {"/dev/a", ""}, 0, "plan row 2 is for U000001 on /dev/a, this radio gave no serial"},
        {"its serial, another port", {}, {"/dev/c", "u000001"}, 0,
         "plan row 2 is for U000001 on /dev/a, this radio is on /dev/c"},
        {"port only", {}, {"/dev/b", "U999999"}, 3, ""},
        {"serial only, any case", {}, {"/dev/c", "u000002"}, 4, ""},
        {"neither", {}, {"/dev/c", ""}, 5, ""},
        {"its port taken", {{"/dev/b", ""}}, {"/dev/b", ""}, 5, ""},
        {"unbound rows taken in order", {unbound_a}, {"/dev/c", ""}, 6, ""},
        {"nothing names it, nothing left", {unbound_a, unbound_b}, {"/dev/c", "U777777"}, 0, ""},
        {"the bound row taken by its radio", {{"/dev/a", "U000001"}}, {"/dev/a", "U999999"}, 5, ""},
    };
    // A half match ends without a row even though 5 and 6 are free, so a radio plugged into the
    // wrong port does not quietly get another identity. Once row 2 has been taken by its own radio
    // it no longer blocks /dev/a, and a different serial there gets row 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fleet::Assigner a(bound_plan());
        for (auto [port, serial] : c.before) EXPECT_TRUE(a.take(port, serial));
        const std::vector<int> left = a.rows_left();
        // Having no row is read as row 0, which relies on a default PlanRow having row 0; real
        // rows begin at 2. peek() must name the same row that take() hands out below.
        EXPECT_EQ(a.peek(c.radio.first, c.radio.second).value_or(fleet::PlanRow{}).row, c.row);
        EXPECT_EQ(a.rows_left(), left) << "peek takes nothing";
        // Text left from an earlier call must be cleared by take() too, so the cases with an empty
        // reason begin with a filled string.
        std::string why = "stale";
        const auto got = a.take(c.radio.first, c.radio.second, &why);
        EXPECT_EQ(got.value_or(fleet::PlanRow{}).row, c.row);
        EXPECT_EQ(why, c.why);
        // Exactly one row goes when one was handed out, and none when the radio was turned away.
        EXPECT_EQ(a.left(), left.size() - (c.row ? 1 : 0));
    }
}

TEST(FleetAssigner, ARowGivenBackGoesToTheNextRadio) {
    fleet::Assigner a(bound_plan());
    EXPECT_TRUE(a.open_for("/dev/c"));
    EXPECT_EQ(a.take("/dev/c", "")->row, 5);
    // Rows are given back by their plan row number, not by their position in the list.
    a.give_back(5);
    EXPECT_EQ(a.take("/dev/c", "")->row, 5) << "the row keeps its place";
    EXPECT_EQ(a.take("/dev/c", "")->row, 6);
    EXPECT_EQ(a.rows_left(), (std::vector<int>{2, 3, 4}));
    // Left: rows bound to /dev/a and /dev/b, and one bound to a serial any radio may have.
    EXPECT_TRUE(a.open_for("/dev/c"));
    // Row 4 is bound to a serial alone, so it kept /dev/c open. With it gone, only rows 2 and 3
    // remain, both bound to other ports, and /dev/c closes.
    EXPECT_EQ(a.take("/dev/c", "U000002")->row, 4);
    EXPECT_FALSE(a.open_for("/dev/c"));
    EXPECT_TRUE(a.open_for("/dev/a"));
    EXPECT_TRUE(a.open_for("/dev/b"));
}

}  // namespace
