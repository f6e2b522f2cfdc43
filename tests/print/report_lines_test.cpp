/*
 * Checks the report builders on their own, with no printer and no screen. A report is a list of
 * steps, each a line to print or a point where Esc is looked for. Some tests join the steps with
 * printed_text and compare the result with a golden file, while others look at the lines or at the
 * order of the steps. The small formatting helpers have their own tables of values and texts.
 */
#include "print/report_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "print/report_data.hpp"

namespace {

using print::Report;
using print::ReportStep;

// Drops the Esc checks, so an index into the result counts printed lines only. A form feed is a
// line of its own here and takes up an index.
std::vector<std::string> lines_of(const Report& r) {
    std::vector<std::string> out;
    for (const auto& s : r)
        if (s.kind == ReportStep::line) out.push_back(s.text);
    return out;
}

// Golden printouts were written from the layout rules, not captured from this code.
struct GoldenCase {
    const char* file;
    data::ProgrammingData data;
    const char* serial;
    const char* title;
};

// The parameter is an index into golden_cases(), not a case itself.
class ProgrammingReportGolden : public ::testing::TestWithParam<int> {};

std::vector<GoldenCase> golden_cases() {
    return {
        {"report_no_systems.txt", data::ProgrammingData{}, "", " "},
        {"report_no_systems_title_serial.txt", data::ProgrammingData{}, "123456", "FLEET A"},
        {"report_switches_off.txt", print_test::switches_off(), "", " "},
        {"report_switches_on.txt", print_test::switches_on(), "123456", "FLEET A"},
    };
}

TEST_P(ProgrammingReportGolden, MatchesByteForByte) {
    // The row is copied because the vector it comes from is gone at the end of this statement.
    const GoldenCase c = golden_cases()[GetParam()];
    std::string expected = print_test::golden(c.file);
    // An empty golden text stops the test here, before it could show up as a puzzling difference
    // at byte 0.
    ASSERT_FALSE(expected.empty()) << c.file;
    std::string got = print::printed_text(print::programming_data_report(c.data, c.serial, c.title));
    if (got != expected) {
        // Point at the first differing line to make a failure readable.
        std::size_t i = 0;
        while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
        // Looks for the line end before the difference, starting one byte back so that a
        // difference at a line end still shows the line it closes. With "ab\ncd" expected and
        // "ab\ncx" printed, i is 4, the line end is found at 2 and start becomes 3, so the message
        // shows "cd" against "cx".
        std::size_t start = expected.rfind('\n', i == 0 ? 0 : i - 1);
        start = start == std::string::npos ? 0 : start + 1;
        ADD_FAILURE() << c.file << " differs at byte " << i << "\nexpected: "
                      << expected.substr(start, expected.find('\n', start) - start) << "\n     got: "
                      << got.substr(start, got.find('\n', start) - start);
    }
}

// The range leaves out its upper end, so it yields 0 to 3, one for each row of golden_cases(). A
// new row is not run until the 4 is raised.
INSTANTIATE_TEST_SUITE_P(Golden, ProgrammingReportGolden, ::testing::Range(0, 4));

TEST(ProgrammingReport, EmptyOrBlankTitleAndNoSerialPrintNeitherLine) {
    for (const char* title : {"", " "}) {
        auto lines = lines_of(print::programming_data_report(data::ProgrammingData{}, "", title));
        EXPECT_EQ(lines[4], "");
        // Indexes count from 0, so this is the sixth line. An empty title and a title of one blank
        // must both leave the banner there.
        EXPECT_EQ(lines[5], std::string(18, ' ') + "************ KT 730R ************") << '"' << title << '"';
    }
}

TEST(ProgrammingReport, DamagedSystemCountPrintsOnlyTheTenSlots) {
    data::ProgrammingData pd;
    pd.common.system_count = 99;
    auto lines = lines_of(print::programming_data_report(pd, "", " "));
    auto headers = std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("*******************  SYSTEM") != std::string::npos; });
    // A count of 99 is held to the ten system slots, so a damaged record cannot make the report
    // read past them.
    EXPECT_EQ(headers, 10);
    pd.common.system_count = -3;
    lines = lines_of(print::programming_data_report(pd, "", " "));
    // A negative count still gives a report that ends normally, with two form feeds in it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(print::form_feed)), 2);
}

TEST(ProgrammingReport, EscChecksSitBetweenSections) {
    Report r = print::programming_data_report(print_test::switches_off(), "", " ");
    // The first check comes after the banner, before the common data.
    auto first = std::find_if(r.begin(), r.end(), [](const ReportStep& s) { return s.kind == ReportStep::esc_check; });
    // The two asserts come before any use of the iterators. They also prove that the report has at
    // least two steps, which the end() - 2 below relies on.
    ASSERT_NE(first, r.end());
    ASSERT_NE(first + 1, r.end());
    EXPECT_EQ((first + 1)->text, std::string(29, ' ') + "COMMON DATA");
    // The last step is the final form feed, with no check after it.
    EXPECT_EQ(r.back().kind, ReportStep::line);
    EXPECT_EQ(r.back().text, print::form_feed);
    EXPECT_EQ((r.end() - 2)->kind, ReportStep::esc_check);
}

struct TextCase {
    int value;
    const char* expected;
};

// The value counts halves, so 3 prints as 1.5 and 255 as 127.5. Positive results keep a leading
// blank where a minus sign would stand.
TEST(ReportFormatting, HalfUnitTimes) {
    const TextCase cases[] = {{0, " 0.0"}, {1, " 0.5"}, {2, " 1.0"}, {3, " 1.5"}, {20, " 10.0"},
                              {255, " 127.5"}, {32767, " 16383.5"}, {-1, "-.5"}, {-4, "-1.5"}};
    for (const auto& c : cases) EXPECT_EQ(print::half_unit_text(c.value), c.expected) << c.value;
}

TEST(ReportFormatting, NumbersAndEntries) {
    EXPECT_EQ(print::integer_text(7), " 7 ");
    EXPECT_EQ(print::integer_text(0), " 0 ");
    EXPECT_EQ(print::integer_text(-3), "-3 ");
    // Padding fills up to three digits but never cuts, so 1234 stays whole. Text is stripped of
    // blanks first, which turns all blanks into 000.
    EXPECT_EQ(print::padded_number(5), "005");
    EXPECT_EQ(print::padded_number(123), "123");
    EXPECT_EQ(print::padded_number(1234), "1234");
    EXPECT_EQ(print::padded_text("   "), "000");
    EXPECT_EQ(print::padded_text(" 5 "), "005");
    // Channel 0 means an empty slot and prints as three blanks, as wide as a real entry, so the
    // columns stay aligned.
    EXPECT_EQ(print::channel_entry(0), "   ");
    EXPECT_EQ(print::channel_entry(42), "042");
    EXPECT_EQ(print::switch_text(0), " Disable");
    // A value other than 0, such as 2, reads as enabled. Both texts are eight characters long.
    EXPECT_EQ(print::switch_text(2), " Enable ");
}

TEST(FccCodeList, MatchesGolden) {
    EXPECT_EQ(print::printed_text(print::fcc_code_list_report()), print_test::golden("fcc_code_list.txt"));
}

TEST(FccCodeList, EightPagesTheLastWithTenLines) {
    auto lines = lines_of(print::fcc_code_list_report());
    std::vector<std::size_t> feeds;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == print::form_feed) feeds.push_back(i);
    ASSERT_EQ(feeds.size(), 8u);
    // The report ends with a form feed, so the line just before the last feed is the last channel
    // line.
    EXPECT_EQ(feeds.back(), lines.size() - 1);
    // 5 heading lines, then the channel lines.
    EXPECT_EQ(feeds[0], 5u + 50u);
    // The extra 1 takes away the form feed of page 7 itself. Seven pages of 50 rows and one of 10
    // make 360 rows, which agrees with 360 as the last number in the left column.
    EXPECT_EQ(feeds[7] - feeds[6] - 1, 5u + 10u);
    const std::string& last = lines[feeds[7] - 1];
    EXPECT_EQ(last.substr(0, 9), "      360");
    EXPECT_NE(last.find(std::string(12, ' ') + " 830  "), std::string::npos) << last;
    // The right column has a leading blank, not leading zeros.
    EXPECT_EQ(lines[5], "      001   851.0125   806.0125" + std::string(12, ' ') + " 361   860.0125   815.0125");
    Report r = print::fcc_code_list_report();
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const ReportStep& s) { return s.kind == ReportStep::esc_check; }), 40);
}

}  // namespace
