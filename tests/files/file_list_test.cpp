/*
 * Drives the file list behind the delete and choose dialogs with scripted keys against real
 * directories below dir_. A test puts paths or a name into data::state(), queues keys, runs the
 * dialog, and then judges the screen text, the disk or data_file_name. choose_data_file uses
 * data_file_name both ways: it goes in as the directory to list and comes back as the answer or as
 * a word such as "NO FILE".
 */
#include <gtest/gtest.h>

#include "files/dialog_fixture.hpp"
#include "files/file_dialogs.hpp"

namespace {

using dialog_test::DialogTest;
using dialog_test::write_text;
namespace fs = std::filesystem;

using FileListTest = DialogTest;

TEST_F(FileListTest, DeleteAlwaysListsTheDefaultPath) {
    fs::create_directories(dir_ / "default");
    fs::create_directories(dir_ / "last");
    // One distinct file in each directory, so the name on the screen proves which of the two paths
    // was listed.
    write_text(dir_ / "default" / "KEEPME.dat", "x");
    write_text(dir_ / "last" / "OTHER.dat", "y");
    data::state().default_path = (dir_ / "default").string();
    data::state().data_path = (dir_ / "last").string();
    std::string screen = screen_when_script_ends([] { files::delete_data_file(); });
    EXPECT_NE(screen.find("KEEPME.dat"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("OTHER.dat"), std::string::npos) << screen;
    EXPECT_NE(screen.find("....Loading file names...."), std::string::npos) << screen;  // under the list

    // The first script has run out, so a new one must start before more keys are queued. It stops
    // one key later, with the question still showing.
    backend_ = &ui::start_scripted();
    enter();  // the file
    screen = screen_when_script_ends([] { files::delete_data_file(); });
    EXPECT_NE(screen.find("Do you really want to delete"), std::string::npos) << screen;
    EXPECT_NE(screen.find((dir_ / "default" / "KEEPME.dat").string() + " ?"), std::string::npos) << screen;

    backend_ = &ui::start_scripted();
    enter();
    enter();  // OK
    files::delete_data_file();
    EXPECT_FALSE(fs::exists(dir_ / "default" / "KEEPME.dat"));
    EXPECT_TRUE(fs::exists(dir_ / "last" / "OTHER.dat"));
}

TEST_F(FileListTest, DeleteCancelledKeepsTheFile) {
    write_text(dir_ / "KEEP.dat", "x");
    data::state().default_path = dir_.string();
    enter();
    esc();  // the question
    files::delete_data_file();
    EXPECT_TRUE(fs::exists(dir_ / "KEEP.dat"));
}

TEST_F(FileListTest, DeleteWithNoDataFileSaysSo) {
    data::state().default_path = dir_.string();
    std::string screen = screen_when_script_ends([] { files::delete_data_file(); });
    EXPECT_NE(screen.find("No data file exist"), std::string::npos) << screen;
}

TEST_F(FileListTest, WordsLeftForTheCaller) {
    // An empty directory gives "NO FILE"; an empty name lists the working directory.
    fs::create_directories(dir_ / "empty");
    data::state().data_file_name = (dir_ / "empty").string();
    files::choose_data_file();
    EXPECT_EQ(data::state().data_file_name, "NO FILE");

    // An empty name finds this file, so the test depends on dir_ being the working directory.
    write_text(dir_ / "HERE.dat", "x");
    data::state().data_file_name = "";
    enter();
    files::choose_data_file();
    EXPECT_EQ(data::state().data_file_name, "HERE.dat");

    data::state().data_file_name = (dir_ / "missing").string();
    enter();  // the directory error's message
    files::choose_data_file();
    EXPECT_EQ(data::state().data_file_name, "");
}

TEST_F(FileListTest, MoreThanThreeThousandFilesAreTooMany) {
    fs::create_directories(dir_ / "many");
    // The <= writes one file more than the limit, 0.dat up to the limit's own number, which is the
    // smallest count that must be refused.
    for (int i = 0; i <= files::max_listed_files; ++i) write_text(dir_ / "many" / (std::to_string(i) + ".dat"), "");
    data::state().data_file_name = (dir_ / "many").string();
    std::string screen = screen_when_script_ends([] { files::choose_data_file(); });
    EXPECT_NE(screen.find("Too many files"), std::string::npos) << screen;

    backend_ = &ui::start_scripted();
    // Set again because the dialog overwrites the name it was given.
    data::state().data_file_name = (dir_ / "many").string();
    enter();
    files::choose_data_file();
    EXPECT_EQ(data::state().data_file_name, "TOO MANY");
}

}  // namespace
