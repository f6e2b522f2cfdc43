/*
 * Runs the default path dialog on scripted keys in a scratch directory, then compares the disk and
 * the two paths in the shared state. A path that is accepted goes into both default_path and
 * data_path; an invalid one or a Cancel leaves them alone. The dialog tries a directory by
 * creating a test file there and removing it. Where the dialog is expected to close, the script
 * must answer each message with an Enter; where it stays open, the screen is read as the script
 * ends.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include "file_screens/dialog_fixture.hpp"
#include "file_screens/file_dialogs.hpp"

namespace {

using dialog_test::DialogTest;
namespace fs = std::filesystem;

class DefaultPathTest : public DialogTest {
protected:
    void path_then_ok(std::string_view path) {
        keys(path);
        enter();  // to the buttons
        enter();  // OK
    }
};

TEST_F(DefaultPathTest, CreatesEachMissingLevelAfterItsMessage) {
    const fs::path target = dir_ / "RADIOS" / "NEW";
    path_then_ok(target.string());
    std::string screen = screen_when_script_ends([] { file_screens::default_path_dialog(); });
    EXPECT_NE(screen.find("Path is not found"), std::string::npos) << screen;

    // The first run stopped at an unanswered message and so created nothing, which is why this one
    // still meets two missing levels. The new backend starts its beep count from zero.
    backend_ = &ui::start_scripted();
    path_then_ok(target.string());
    enter();  // "Path is not found" for RADIOS
    enter();  // and for NEW
    file_screens::default_path_dialog();
    EXPECT_EQ(backend_->beep_count(), 2);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));  // the test file is gone again
    EXPECT_FALSE(fs::exists(dir_ / "RADIOS" / file_screens::path_test_file));
    EXPECT_EQ(screens_state::state().default_path, target.string());
    EXPECT_EQ(screens_state::state().data_path, target.string());
}

TEST_F(DefaultPathTest, ExistingPathIsTakenSilentlyAndKeepsLetterCase) {
    fs::create_directories(dir_ / "MixedCase" / "sub");
    const std::string typed = (dir_ / "MixedCase" / "sub").string() + "/";
    path_then_ok(typed);
    file_screens::default_path_dialog();
    EXPECT_EQ(backend_->beep_count(), 0);
    EXPECT_EQ(screens_state::state().default_path, typed);  // as typed, trailing separator and all
    EXPECT_TRUE(fs::is_empty(dir_ / "MixedCase" / "sub"));
}

// The dialog's trial must neither overwrite nor remove a file that already bears the test name, so
// the content is compared.
TEST_F(DefaultPathTest, AFileOfTheTestNameThatWasThereStays) {
    dialog_test::write_text(dir_ / file_screens::path_test_file, "mine");
    path_then_ok(dir_.string());
    file_screens::default_path_dialog();
    EXPECT_EQ(dialog_test::slurp(dir_ / file_screens::path_test_file), "mine");
}

TEST_F(DefaultPathTest, RelativePathIsInvalid) {
    screens_state::state().default_path = "/kept";
    path_then_ok("DATA");
    std::string screen = screen_when_script_ends([] { file_screens::default_path_dialog(); });
    EXPECT_NE(screen.find("Invalid path"), std::string::npos) << screen;
    EXPECT_FALSE(fs::exists(dir_ / "DATA"));
    EXPECT_EQ(screens_state::state().default_path, "/kept");
}

// Dropping the asterisk empties the field, and that is refused, while a field left empty from the
// start closes the dialog without a change.
TEST_F(DefaultPathTest, AsteriskOnlyLeavesNothingAndIsInvalid) {
    path_then_ok("*");
    enter();  // the asterisk message
    std::string screen = screen_when_script_ends([] { file_screens::default_path_dialog(); });
    EXPECT_NE(screen.find("Invalid path"), std::string::npos) << screen;
}

// One script serves three runs in turn; each takes keys until its dialog closes, so the order of
// keys and calls must match.
TEST_F(DefaultPathTest, EmptyFieldEscAndCancelChangeNothing) {
    screens_state::state().default_path = "/kept";
    screens_state::state().data_path = "/also";
    enter();
    enter();  // OK with an empty field
    file_screens::default_path_dialog();
    esc();
    file_screens::default_path_dialog();
    keys("/elsewhere");
    key(ui::key::tab);
    key(ui::key::tab);
    enter();  // Cancel
    file_screens::default_path_dialog();
    EXPECT_EQ(screens_state::state().default_path, "/kept");
    EXPECT_EQ(screens_state::state().data_path, "/also");
}

TEST_F(DefaultPathTest, ReadOnlyDirectoryIsReportedAsTheErrnoTableMapsIt) {
    fs::create_directories(dir_ / "ro");
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write regardless of the mode bits, so the guard takes that power away until the end
    // of the test.
    dialog_test::WithoutDacOverride guard;
    if (!guard.effective()) GTEST_SKIP() << "running as root without a way to drop the permission override";
    path_then_ok((dir_ / "ro").string());
    // EACCES is a path/file access error, which this dialog shows as "Path is not found".
    std::string screen = screen_when_script_ends([] { file_screens::default_path_dialog(); });
    EXPECT_NE(screen.find("Path is not found"), std::string::npos) << screen;
    EXPECT_TRUE(fs::is_empty(dir_ / "ro"));
}

}  // namespace
