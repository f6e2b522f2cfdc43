/*
 * Plays the save and load dialogs with scripted keys and checks the message shown, the files on
 * disk and the paths kept in the shared state. The keys are queued before the command is called,
 * because the command reads them while it runs. A test either lets the command return, or lets the
 * script run out while a box is up and reads the screen at that point. Some tests do both in turn
 * with a restarted backend; the state and the files carry over from the first run to the second.
 */
#include <gtest/gtest.h>

#include "file_screens/dialog_fixture.hpp"
#include "file_screens/file_dialogs.hpp"
#include "files/file_format.hpp"

namespace {

using dialog_test::DialogTest;
using dialog_test::slurp;
using dialog_test::write_text;
namespace fs = std::filesystem;

const fs::path samples = KT_SAMPLES_DIR;

class FileDialogTest : public DialogTest {
protected:
    // Counts the direct entries of the temporary directory, subdirectories included, so a leftover
    // temporary file of a save shows up as one too many.
    int count_files() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++n;
        return n;
    }
};

// CUSTOMER1 has nine characters, one over the limit. No key is queued for the message, so the
// script ends with the box still up and its text can be read.
TEST_F(FileDialogTest, NineCharacterNameIsRefused) {
    screens_state::state().data_path = dir_.string();
    name_then_ok("CUSTOMER1");
    std::string screen = screen_when_script_ends([] { file_screens::file_dialog(file_screens::DialogMode::save); });
    EXPECT_NE(screen.find("File name cannot contain more than 8 characters"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Retry"), std::string::npos);
    EXPECT_EQ(backend_->beep_count(), 1);
    EXPECT_EQ(count_files(), 0);
}

// The Enter on Retry must lead back to the dialog, where Esc then leaves it. A cancelled dialog
// returns 1 and leaves both the file name and the path in the state as they were.
TEST_F(FileDialogTest, RefusalKeepsTheDialogOpenUntilCancelled) {
    screens_state::state().data_path = dir_.string();
    screens_state::state().data_file_name = "unchanged";
    name_then_ok("CUSTOMER1");
    enter();  // Retry
    esc();
    EXPECT_EQ(file_screens::file_dialog(file_screens::DialogMode::save), 1);
    EXPECT_EQ(screens_state::state().data_file_name, "unchanged");
    EXPECT_EQ(screens_state::state().data_path, dir_.string());
}

TEST_F(FileDialogTest, AsteriskCutsTheNameAfterItsMessage) {
    screens_state::state().data_path = dir_.string();
    name_then_ok("CUST*1");
    // This run stops at the message, before anything is written. The second run therefore finds no
    // CUST.dat and is not asked about overwriting.
    std::string screen = screen_when_script_ends([] { file_screens::save_data_file(); });
    EXPECT_NE(screen.find("String starts from the asterisk will be ignored"), std::string::npos) << screen;

    backend_ = &ui::start_scripted();
    name_then_ok("CUST*1");
    enter();  // OK on the asterisk message
    file_screens::save_data_file();
    // The name is cut before the asterisk, so CUST*1 becomes CUST and the extension is added to
    // that.
    EXPECT_EQ(screens_state::state().data_file_name, (dir_ / "CUST.dat").string());
    std::string saved = slurp(dir_ / "CUST.dat");
    EXPECT_EQ(saved, files::serialise_data(screens_state::state().data));
    EXPECT_EQ(count_files(), 1);  // no temporary file left behind
}

TEST_F(FileDialogTest, LowerCaseNameIsSavedInCapitals) {
    screens_state::state().data_path = dir_.string();
    name_then_ok("fleet");
    file_screens::save_data_file();
    EXPECT_TRUE(fs::exists(dir_ / "FLEET.dat"));
}

TEST_F(FileDialogTest, EmptyNameOrNameEndingInASeparatorIsInvalid) {
    // None of these has a file part: the first is empty and the others stop at a separator of
    // either kind. This holds for saving; when loading, an empty name opens the list of files
    // instead.
    for (std::string_view name : {"", "OLD/", "OLD\\"}) {
        backend_ = &ui::start_scripted();
        screens_state::state().data_path = dir_.string();
        name_then_ok(name);
        std::string screen = screen_when_script_ends([] { file_screens::file_dialog(file_screens::DialogMode::save); });
        EXPECT_NE(screen.find("Invalid file name"), std::string::npos) << name << "\n" << screen;
    }
}

TEST_F(FileDialogTest, ExistingFileAsksAndEscThereWritesNothing) {
    screens_state::state().data_path = dir_.string();
    write_text(dir_ / "CUST.dat", "old content\r\n");
    name_then_ok("CUST");
    // The script ends on the question, so the old file is still in place for the second run to
    // meet.
    std::string screen = screen_when_script_ends([] { file_screens::save_data_file(); });
    EXPECT_NE(screen.find("File " + (dir_ / "CUST.dat").string() + " already exists."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Overwrite or Abandon ?"), std::string::npos);

    // Two Escs are needed, one for the question and one for the dialog beneath it. With only the
    // first, the dialog would wait for a key that never comes.
    backend_ = &ui::start_scripted();
    name_then_ok("CUST");
    esc();  // on the question: back to the dialog
    esc();  // leaves the dialog
    file_screens::save_data_file();
    EXPECT_EQ(slurp(dir_ / "CUST.dat"), "old content\r\n");
}

TEST_F(FileDialogTest, OverwriteReplacesTheFile) {
    screens_state::state().data_path = dir_.string();
    write_text(dir_ / "CUST.dat", "old content\r\n");
    name_then_ok("CUST");
    // The question opens with the focus on another button, so Enter alone would not overwrite.
    key(ui::key::tab);  // to "Overwrite"
    enter();
    file_screens::save_data_file();
    EXPECT_EQ(slurp(dir_ / "CUST.dat"), files::serialise_data(screens_state::state().data));
}

// The old file must survive an abort that comes after the user has agreed to overwrite it, so
// agreeing may not yet touch it.
TEST_F(FileDialogTest, EscDuringSaveLeavesTheOldFileByteForByte) {
    screens_state::state().data_path = dir_.string();
    const std::string old = slurp(samples / "FLEET7.dat");
    write_text(dir_ / "CUST.dat", old);
    name_then_ok("CUST");
    key(ui::key::tab);
    enter();  // Overwrite
    // Queued ahead because the save runs inside the call below, with no chance to feed a key in
    // between. It stays in the queue until the save looks for one.
    esc();    // seen by the save's abort check
    file_screens::save_data_file();
    EXPECT_EQ(slurp(dir_ / "CUST.dat"), old);
    // One entry means that the aborted save also removed whatever it had written so far.
    EXPECT_EQ(count_files(), 1);
}

// The typed name is an absolute path, far longer than eight characters; the limit counts only its
// last part, RADIO1. The directory part replaces data_path, so the next dialog starts from there.
TEST_F(FileDialogTest, NameWithAPathIgnoresTheSubdirectoryAndSetsDataPath) {
    fs::create_directories(dir_ / "OLD");
    fs::create_directories(dir_ / "other");
    screens_state::state().data_path = (dir_ / "other").string();
    name_then_ok((dir_ / "OLD" / "RADIO1").string());
    file_screens::save_data_file();
    EXPECT_TRUE(fs::exists(dir_ / "OLD" / "RADIO1.dat"));
    EXPECT_TRUE(fs::is_empty(dir_ / "other"));
    EXPECT_EQ(screens_state::state().data_path, (dir_ / "OLD").string());
}

TEST_F(FileDialogTest, BackslashPathsWorkToo) {
    fs::create_directories(dir_ / "OLD");
    // Mixes both separators: slashes up to OLD and a backslash before the name. The path kept in
    // the state ends without the separator.
    std::string typed = (dir_ / "OLD").string() + "\\RADIO2";
    name_then_ok(typed);
    file_screens::save_data_file();
    EXPECT_TRUE(fs::exists(dir_ / "OLD" / "RADIO2.dat"));
    EXPECT_EQ(screens_state::state().data_path, (dir_ / "OLD").string());
}

// After the reset data_path is empty, and SetUp has made the temporary directory the working one.
// The name is then stored bare, with no directory in front, and data_path stays empty.
TEST_F(FileDialogTest, FirstSaveWithoutAnyPathGoesToTheWorkingDirectory) {
    name_then_ok("FIRST");
    file_screens::save_data_file();
    EXPECT_TRUE(fs::exists(dir_ / "FIRST.dat"));
    EXPECT_EQ(screens_state::state().data_file_name, "FIRST.dat");
    EXPECT_EQ(screens_state::state().data_path, "");
}

TEST_F(FileDialogTest, SaveIntoAMissingDirectoryIsRefused) {
    screens_state::state().data_path = (dir_ / "missing").string();
    name_then_ok("CUST");
    std::string screen = screen_when_script_ends([] { file_screens::save_data_file(); });
    EXPECT_NE(screen.find("Path is not found"), std::string::npos) << screen;
    // The save may not create the directory to make room for the file.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(FileDialogTest, SaveIntoAReadOnlyDirectoryIsReportedAndWritesNothing) {
    const fs::path ro = dir_ / "ro";
    fs::create_directories(ro);
    write_text(ro / "OLD.dat", "old content\r\n");
    // Write permission goes only after OLD.dat is in place. Read and execute stay, since the
    // checks below list the directory and read the file.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    // Must live until the end of the test: both saves need the override gone, and it returns when
    // the guard is destroyed.
    dialog_test::WithoutDacOverride guard;
    if (!guard.effective()) GTEST_SKIP() << "running as root without a way to drop the permission override";
    screens_state::state().data_path = ro.string();
    // EACCES is a path/file access error, shown as "Path is not found".
    name_then_ok("NEW");
    std::string screen = screen_when_script_ends([] { file_screens::save_data_file(); });
    EXPECT_NE(screen.find("Path is not found"), std::string::npos) << screen;

    // OLD.dat itself can still be written, so a save that wrote straight into it would succeed.
    // The refusal shows that the save needs to create an entry in the directory.
    backend_ = &ui::start_scripted();
    name_then_ok("OLD");
    key(ui::key::tab);
    enter();  // Overwrite
    // Closing the message ends the command, which then returns the fault, so no further key is
    // needed.
    enter();  // the message
    EXPECT_EQ(file_screens::save_data_file(), file_screens::FileReport::fault);
    EXPECT_EQ(slurp(ro / "OLD.dat"), "old content\r\n");
    // count_files looks at the temporary directory, not at this subdirectory, so the entries are
    // counted here.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(ro)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(FileDialogTest, LoadByNameReadsTheFileAndTracksDataPath) {
    fs::create_directories(dir_ / "DATA");
    fs::copy_file(samples / "FLEET7.dat", dir_ / "DATA" / "FLEET7.dat");
    screens_state::state().data_path = (dir_ / "DATA").string();
    name_then_ok("FLEET7");
    file_screens::load_data_file();
    data::ProgrammingData expected;
    // An assertion rather than an expectation: if the sample cannot be read there is nothing valid
    // to compare with.
    ASSERT_EQ(files::read_data_file((samples / "FLEET7.dat").string(), expected), platform::FileCondition::ok);
    EXPECT_EQ(screens_state::state().data, expected);
    EXPECT_EQ(screens_state::state().data_path, (dir_ / "DATA").string());
}

TEST_F(FileDialogTest, LoadOfAMissingFileSaysSo) {
    screens_state::state().data_path = dir_.string();
    name_then_ok("NOSUCH");
    std::string screen = screen_when_script_ends([] { file_screens::load_data_file(); });
    EXPECT_NE(screen.find("File is not found"), std::string::npos) << screen;
}

TEST_F(FileDialogTest, FileOfAnotherProgramIsRefusedAndChangesNothing) {
    screens_state::state().data_path = dir_.string();
    write_text(dir_ / "OTHER.dat", "SOMETHING ELSE\r\n 1 \r\n");
    screens_state::state().data.common.alert_tone = 0;
    // Taken after the state is set up and before the load, so any field touched by a refused file
    // would show as a difference.
    const data::ProgrammingData before = screens_state::state().data;
    name_then_ok("OTHER");
    std::string screen = screen_when_script_ends([] { file_screens::load_data_file(); });
    EXPECT_NE(screen.find("This is not data file of KT730R V1.8"), std::string::npos) << screen;
    EXPECT_EQ(screens_state::state().data, before);
}

// The extension matches in either case, so beta.DAT is listed. notes.txt is left out for its
// extension, and dir.dat because it is a directory.
TEST_F(FileDialogTest, LoadWithEmptyNameListsTheDataFilesOfTheDirectory) {
    fs::create_directories(dir_ / "DATA");
    fs::copy_file(samples / "FLEET7.dat", dir_ / "DATA" / "ALPHA.dat");
    fs::copy_file(samples / "FLEET7.dat", dir_ / "DATA" / "beta.DAT");
    write_text(dir_ / "DATA" / "notes.txt", "x");
    fs::create_directories(dir_ / "DATA" / "dir.dat");
    screens_state::state().data_path = (dir_ / "DATA").string();
    // With nothing typed, the first Enter goes from the name field to the buttons and the second
    // presses OK.
    enter();
    enter();
    std::string screen = screen_when_script_ends([] { file_screens::load_data_file(); });
    EXPECT_NE(screen.find("ALPHA.dat"), std::string::npos) << screen;
    EXPECT_NE(screen.find("beta.DAT"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("notes.txt"), std::string::npos);
    EXPECT_EQ(screen.find("dir.dat"), std::string::npos);
}

TEST_F(FileDialogTest, ChoosingFromTheListLoadsThatFile) {
    fs::create_directories(dir_ / "DATA");
    fs::copy_file(samples / "FLEET42.dat", dir_ / "DATA" / "ONLY.dat");
    screens_state::state().data_path = (dir_ / "DATA").string();
    enter();
    enter();
    enter();  // the one entry of the list
    file_screens::load_data_file();
    data::ProgrammingData expected;
    ASSERT_EQ(files::read_data_file((samples / "FLEET42.dat").string(), expected), platform::FileCondition::ok);
    EXPECT_EQ(screens_state::state().data, expected);
    // The name is put together from the directory, a slash and the entry as it stands on disk.
    EXPECT_EQ(screens_state::state().data_file_name, (dir_ / "DATA").string() + "/ONLY.dat");
}

// The directory exists but has no entry, so the user gets a message in place of an empty list.
TEST_F(FileDialogTest, EmptyDirectoryEndsWithNoDataFile) {
    fs::create_directories(dir_ / "EMPTY");
    screens_state::state().data_path = (dir_ / "EMPTY").string();
    enter();
    enter();
    std::string screen = screen_when_script_ends([] { file_screens::load_data_file(); });
    EXPECT_NE(screen.find("No data file exist"), std::string::npos) << screen;
}

TEST_F(FileDialogTest, HelpBoxesDifferByMode) {
    struct Case {
        file_screens::DialogMode mode;
        const char* line;
    } cases[] = {{file_screens::DialogMode::save, "OK     : Save all data under chosen file name"},
                 {file_screens::DialogMode::load, "OK     : Load data from the chosen file name"}};
    for (const auto& c : cases) {
        // The run before ended inside a help box, so each mode starts with a new backend and the
        // focus back on the name field.
        backend_ = &ui::start_scripted();
        key(ui::key::tab);  // to OK
        key(ui::key::tab);  // to Cancel
        key(ui::key::tab);  // to Help
        enter();
        // A local copy, since a lambda can capture a variable by name but not a member of the
        // case.
        auto mode = c.mode;
        std::string screen = screen_when_script_ends([mode] { file_screens::file_dialog(mode); });
        EXPECT_NE(screen.find("HELP FILE"), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.line), std::string::npos) << screen;
    }
}

}  // namespace
