/*
 * Checks how a file condition and the task in hand turn into a message box and a report for the
 * caller, and that the save routine uses the same boxes. The tests run on a scripted backend,
 * without the dialogs: a key is queued to close each expected box, and the beeps, the leftover
 * keys and the drawn cells are examined afterwards. Conditions that should be silent get no key,
 * so an unexpected box cannot pass unnoticed.
 */
#include <gtest/gtest.h>

#include "screens_state/state.hpp"
#include "file_screens/report_file_error.hpp"
#include "file_screens/save_routine.hpp"
#include "files/temp_dir.hpp"
#include "ui/toolkit.hpp"

namespace {

using platform::FileCondition;

class ReportFileError : public ::testing::Test {
protected:
    // Also called by hand from the table test, so it must give a full fresh start each time.
    void SetUp() override {
        screens_state::reset_state();
        backend = &ui::start_scripted();
    }
    void TearDown() override { ui::stop(); }
    ui::ScriptedBackend* backend = nullptr;
};

// The box as last shown: its first text line, and the button on its last row.
TEST_F(ReportFileError, MessagesBoxesAndFlags) {
    constexpr auto fault = file_screens::FileReport::fault;
    constexpr auto refused = file_screens::FileReport::refused;
    constexpr auto saving = file_screens::FileTask::saving, loading = file_screens::FileTask::loading;
    struct Case {
        FileCondition condition;
        file_screens::FileTask task;
        const char* first_line;
        // The inside of the box in screen cells, with both corners included.
        int row1, col1, row2, col2;
        file_screens::FileReport report;
    };
    // The task matters as well as the condition: a full disk has its own message when saving but
    // falls back to "Cannot read the file" when loading. Trouble with the contents of a file is
    // reported as refused, trouble in reaching or writing it as a fault.
    const Case cases[] = {
        {FileCondition::disk_full, saving, "Disk is full", 6, 35, 9, 59, fault},
        {FileCondition::write_protected, saving, "Disk is write-protected", 6, 35, 9, 62, fault},
        {FileCondition::not_ready, loading, "Disk is not ready", 6, 35, 9, 55, fault},
        {FileCondition::path_not_found, saving, "Path is not found", 6, 35, 9, 55, fault},
        {FileCondition::access_error, loading, "Path is not found", 6, 35, 9, 55, fault},
        {FileCondition::drive_not_found, saving, "Drive does not exist", 8, 30, 11, 51, fault},
        {FileCondition::not_data_file, loading, "This is not data file of KT730R V1.8", 6, 25, 9, 72, refused},
        {FileCondition::damaged, loading, "Data file is damaged", 6, 27, 9, 53, refused},
        {FileCondition::other, saving, "Cannot write the file", 6, 27, 9, 53, fault},
        {FileCondition::other, loading, "Cannot read the file", 6, 27, 9, 53, fault},
        {FileCondition::disk_full, loading, "Cannot read the file", 6, 27, 9, 53, fault},
    };
    for (const auto& c : cases) {
        // A new backend for each row sets the beep count back to zero and clears the screen, so an
        // earlier box cannot satisfy the checks.
        SetUp();
        backend->feed_key('\r');
        EXPECT_EQ(file_screens::report_file_error(c.condition, c.task), c.report) << c.first_line;
        EXPECT_EQ(backend->beep_count(), 1) << c.first_line;
        EXPECT_EQ(backend->pending(), 0u) << c.first_line;
        // Both columns belong to the box, so 35 to 55 gives 55 - 35 + 1 = 21 cells.
        const int width = c.col2 - c.col1 + 1;
        const std::string top = backend->row_text(c.row1, c.col1, width);
        EXPECT_NE(top.find(c.first_line), std::string::npos) << '"' << top << '"';
        EXPECT_NE(backend->row_text(c.row2, c.col1, width).find("< Cancel >"), std::string::npos)
            << c.first_line;
        // The frame lies one cell outside the given rectangle.
        EXPECT_EQ(backend->row_text(c.row1 - 1, c.col1 - 1, 1), "+") << c.first_line;
        // The framework calls this once more after the last row, so stopping the interface twice
        // must do no harm.
        TearDown();
    }
}

TEST_F(ReportFileError, SilentConditions) {
    using file_screens::FileReport;
    // A missing file is still reported to the caller, who decides what to say, while success and
    // an abort give nothing to act on.
    const std::pair<FileCondition, FileReport> cases[] = {{FileCondition::file_not_found, FileReport::not_found},
                                                          {FileCondition::ok, FileReport::nothing},
                                                          {FileCondition::aborted, FileReport::nothing}};
    for (const auto& [condition, report] : cases) {
        // No input is queued: a box would wait for it and fail the test.
        EXPECT_EQ(file_screens::report_file_error(condition, file_screens::FileTask::saving), report);
        EXPECT_EQ(backend->beep_count(), 0);
    }
}

TEST_F(ReportFileError, SaveRoutineWritesTheChosenFileOrSaysWhy) {
    testing_files::TempDir dir;
    auto& s = screens_state::state();
    s.colour_monitor = -1;
    s.data.common.ani_code = "555";

    EXPECT_EQ(file_screens::save_routine(file_screens::SettingsFile::display_cfg, dir.path().string()), FileCondition::ok);
    // Numbers end in a blank, and one that is not negative has a blank where the sign would be: -1
    // gives "-1 " and 1 gives " 1 ".
    EXPECT_EQ(testing_files::slurp(dir.file("display.cfg")), "-1 \r\n 1 \r\n\r\n");
    EXPECT_EQ(file_screens::save_routine(file_screens::SettingsFile::default_def, dir.path().string()), FileCondition::ok);
    // Skips the first 20 bytes, which this test leaves unchecked. The code that follows is filled
    // out with trailing blanks.
    EXPECT_EQ(testing_files::slurp(dir.file("default.def")).substr(20), "555             \r\n");
    EXPECT_EQ(backend->beep_count(), 0);

    // Only the failing save needs a key, as the routine shows the message itself before it returns
    // the condition.
    backend->feed_key('\r');
    EXPECT_EQ(file_screens::save_routine(file_screens::SettingsFile::display_cfg, dir.file("gone")), FileCondition::path_not_found);
    EXPECT_EQ(backend->beep_count(), 1);
    EXPECT_NE(backend->row_text(6, 35, 21).find("Path is not found"), std::string::npos);
    // The two files saved above and nothing else: the failed save did not create its directory.
    EXPECT_EQ(dir.entry_count(), 2u);
}

}  // namespace
