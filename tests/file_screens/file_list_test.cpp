/*
 * Exercises the list of data files, both through the delete command and by calling
 * choose_data_file directly. Keys are queued first and used up by the call: Enter picks the
 * highlighted entry, and a second Enter or an Esc answers the question that follows. Where the
 * script ends early, the screen shows the box that was waiting.
 */
#include <gtest/gtest.h>

#include "file_screens/dialog_fixture.hpp"
#include "file_screens/file_dialogs.hpp"

namespace {

using dialog_test::DialogTest;
using dialog_test::write_text;
namespace fs = std::filesystem;

using FileListTest = DialogTest;

// The two directories hold different files, so the list shows which path was used. The command is
// run three times, each one key further: to the list, to the question, and through the deletion.
// The first two stop before anything is removed.
TEST_F(FileListTest, DeleteAlwaysListsTheDefaultPath) {
    fs::create_directories(dir_ / "default");
    fs::create_directories(dir_ / "last");
    write_text(dir_ / "default" / "KEEPME.dat", "x");
    write_text(dir_ / "last" / "OTHER.dat", "y");
    screens_state::state().default_path = (dir_ / "default").string();
    screens_state::state().data_path = (dir_ / "last").string();
    std::string screen = screen_when_script_ends([] { file_screens::delete_data_file(); });
    EXPECT_NE(screen.find("KEEPME.dat"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("OTHER.dat"), std::string::npos) << screen;
    EXPECT_NE(screen.find("....Loading file names...."), std::string::npos) << screen;  // under the list

    backend_ = &ui::start_scripted();
    enter();  // the file
    screen = screen_when_script_ends([] { file_screens::delete_data_file(); });
    EXPECT_NE(screen.find("Do you really want to delete"), std::string::npos) << screen;
    EXPECT_NE(screen.find((dir_ / "default" / "KEEPME.dat").string() + " ?"), std::string::npos) << screen;

    backend_ = &ui::start_scripted();
    enter();
    enter();  // OK
    file_screens::delete_data_file();
    EXPECT_FALSE(fs::exists(dir_ / "default" / "KEEPME.dat"));
    EXPECT_TRUE(fs::exists(dir_ / "last" / "OTHER.dat"));
}

TEST_F(FileListTest, DeleteCancelledKeepsTheFile) {
    write_text(dir_ / "KEEP.dat", "x");
    screens_state::state().default_path = dir_.string();
    enter();
    // Esc refuses the deletion and also ends the command, so the list does not come back for
    // another choice.
    esc();  // the question
    file_screens::delete_data_file();
    EXPECT_TRUE(fs::exists(dir_ / "KEEP.dat"));
}

TEST_F(FileListTest, DeleteWithNoDataFileSaysSo) {
    screens_state::state().default_path = dir_.string();
    std::string screen = screen_when_script_ends([] { file_screens::delete_data_file(); });
    EXPECT_NE(screen.find("No data file exist"), std::string::npos) << screen;
}

TEST_F(FileListTest, WordsLeftForTheCaller) {
    // An empty directory has no file; an empty name lists the working directory.
    using file_screens::FileChoice;
    fs::create_directories(dir_ / "empty");
    // No key is queued, so a message box here would run the script out and fail the test. Telling
    // the user about an empty directory is left to the caller.
    EXPECT_EQ(file_screens::choose_data_file((dir_ / "empty").string()).outcome, FileChoice::no_file);

    write_text(dir_ / "HERE.dat", "x");
    enter();
    // SetUp has made dir_ the working directory, so HERE.dat is the one file listed; the
    // subdirectory made above does not appear. The chosen name comes back without a path.
    FileChoice here = file_screens::choose_data_file("");
    EXPECT_EQ(here.outcome, FileChoice::chosen);
    EXPECT_EQ(here.name, "HERE.dat");

    enter();  // the directory error's message
    FileChoice missing = file_screens::choose_data_file((dir_ / "missing").string());
    EXPECT_EQ(missing.outcome, FileChoice::none_chosen);
    EXPECT_EQ(missing.name, "");
    // Nothing left over proves that the missing directory did raise a message and that it took the
    // last Enter.
    EXPECT_EQ(backend_->pending(), 0u);
}

TEST_F(FileListTest, MoreThanThreeThousandFilesAreTooMany) {
    fs::create_directories(dir_ / "many");
    // The bound is inclusive, so this makes one file more than the limit, the smallest number that
    // must be refused.
    for (int i = 0; i <= file_screens::max_listed_files; ++i) write_text(dir_ / "many" / (std::to_string(i) + ".dat"), "");
    std::string screen = screen_when_script_ends([&] { file_screens::choose_data_file((dir_ / "many").string()); });
    EXPECT_NE(screen.find("Too many files"), std::string::npos) << screen;

    backend_ = &ui::start_scripted();
    // Unlike an empty directory, too many files are reported by the chooser itself, so its message
    // has to be closed before the outcome is returned.
    enter();
    EXPECT_EQ(file_screens::choose_data_file((dir_ / "many").string()).outcome, file_screens::FileChoice::too_many);
}

}  // namespace
