// The fresh starts by kind: a run's, with default.def over the start-up values; File,
// Clear's and an import's blank, which no default.def reaches.
#include <gtest/gtest.h>

#include "data/operations.hpp"
#include "screens_state/operations.hpp"
#include "screens_state/state.hpp"
#include "files/fresh_start.hpp"
#include "files/settings_files.hpp"
#include "files/temp_dir.hpp"

namespace {

using files::FreshStart;

// The expected common values without system_count, which stays at its default in the comparison.
// Plain ints let the table use brace lists; the test narrows them to int16_t.
struct Common {
    int alert_tone, failsoft_alert, first_digit_delay, ani_speed;
    const char* ani_code;
};

struct FreshCase {
    const char* what;
    FreshStart kind;
    bool with_default_def;
    Common want;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of FreshCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const FreshCase& c, std::ostream* os) { *os << c.what; }

class FreshStarts : public ::testing::TestWithParam<FreshCase> {};

TEST_P(FreshStarts, HoldNoSystemAndTheCommonDataOfTheirKind) {
    const FreshCase& c = GetParam();
    testing_files::TempDir dir;
    // All five saved values differ from the start-up ones (0, 1, 3, 1 against 1, 0, 1, 2, and a
    // code against none), so each field shows whether default.def was applied.
    if (c.with_default_def) {
        data::CommonData saved;
        saved.alert_tone = 0;
        saved.failsoft_alert = 1;
        saved.first_digit_delay = 3;
        saved.ani_speed = 1;
        saved.ani_code = "5001";
        ASSERT_EQ(files::write_default_def(saved, dir.path().string()), platform::FileCondition::ok);
    }
    const data::ProgrammingData d = files::fresh_start(c.kind, dir.path().string());
    // A default-built structure supplies everything outside the common data, so the single
    // comparison also catches a system or group that is not blank.
    data::ProgrammingData want;
    want.common.alert_tone = static_cast<int16_t>(c.want.alert_tone);
    want.common.failsoft_alert = static_cast<int16_t>(c.want.failsoft_alert);
    want.common.first_digit_delay = static_cast<int16_t>(c.want.first_digit_delay);
    want.common.ani_speed = static_cast<int16_t>(c.want.ani_speed);
    want.common.ani_code = c.want.ani_code;
    EXPECT_EQ(d, want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FreshStarts,
    ::testing::Values(FreshCase{"a run without default.def", FreshStart::run_start, false, {1, 0, 1, 2, ""}},
                      FreshCase{"a run with default.def", FreshStart::run_start, true, {0, 1, 3, 1, "5001"}},
                      FreshCase{"File Clear", FreshStart::file_clear, false, {1, 0, 0, 0, ""}},
                      FreshCase{"File Clear never reads default.def", FreshStart::file_clear, true, {1, 0, 0, 0, ""}},
                      FreshCase{"an import's blank", FreshStart::import_blank, false, {1, 0, 0, 0, ""}},
                      FreshCase{"an import's blank is the same on every bench", FreshStart::import_blank, true,
                                {1, 0, 0, 0, ""}}));

TEST(FreshStarts, FileClearIsWhatTheClearCommandLeaves) {
    // The run state is global and this test has no fixture to reset it, so a copy is kept and put
    // back at the end.
    const screens_state::RunState was = screens_state::state();
    screens_state::state().data = files::fresh_start(FreshStart::run_start);
    // These values, and the start-up delay of 1 and speed of 2, differ from a blank start, so
    // clear_all_values has something to undo.
    screens_state::state().data.common.system_count = 3;
    screens_state::state().data.common.ani_code = "77";
    screens_state::clear_all_values();
    EXPECT_EQ(screens_state::state().data, files::fresh_start(FreshStart::file_clear));
    screens_state::state() = was;
}

}  // namespace
