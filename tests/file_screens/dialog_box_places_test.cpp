// Where each message of the file dialogs stands: the box's frame corners around the
// inside area, its text and its buttons.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "file_screens/dialog_fixture.hpp"
#include "file_screens/file_dialogs.hpp"

namespace {

using dialog_test::DialogTest;
using dialog_test::write_text;
namespace fs = std::filesystem;

// One message box: how to provoke it and where it must stand. The four numbers are the inside area
// in screen coordinates, without the frame; row2 is the button row.
struct BoxCase {
    const char* what;
    std::function<void(const fs::path& dir, DialogTest& t)> prepare;  // files, state and keys
    std::function<void()> command;
    const char* text;     // a line of the box
    const char* buttons;  // the button row, as far as it goes
    int row1, col1, row2, col2;
    // False for the two help texts and the delete question, true for the messages.
    bool beeps;
};

class DialogBoxPlaces : public DialogTest {};

void save() { file_screens::save_data_file(); }
void load() { file_screens::load_data_file(); }

std::vector<BoxCase> cases() {
    // Saving and loading work in data_path, deleting in default_path, so the delete cases set the
    // other member themselves. The lambdas below copy in_dir, since they run after cases() has
    // returned.
    auto in_dir = [](const fs::path& dir) { screens_state::state().data_path = dir.string(); };
    return {
        {"asterisk", [=](const fs::path& d, DialogTest& t) { in_dir(d); t.name_then_ok("CUST*1"); }, save,
         "String starts from the asterisk will be ignored", "< OK >", 9, 14, 13, 65, true},
        {"empty save name", [=](const fs::path& d, DialogTest& t) { in_dir(d); t.name_then_ok(""); }, save,
         "Invalid file name", "< Cancel >", 9, 40, 12, 73, true},
        {"nine characters", [=](const fs::path& d, DialogTest& t) { in_dir(d); t.name_then_ok("CUSTOMER1"); }, save,
         "File name cannot contain more than 8 characters", "< Retry >", 9, 28, 12, 78, true},
        {"overwrite",
         [=](const fs::path& d, DialogTest& t) {
             // The typed name has no extension; the dialog adds .dat, so the file written here is
             // the one that is in the way.
             in_dir(d);
             write_text(d / "CUST.dat", "x");
             t.name_then_ok("CUST");
         },
         save, "Overwrite or Abandon ?", "< Abandon >", 9, 20, 13, 73, true},
        {"save onto a directory",
         [=](const fs::path& d, DialogTest& t) {
             in_dir(d);
             // A directory of the file's name exists but can't be opened for writing, which leads
             // to the path message rather than to the overwrite question.
             fs::create_directory(d / "CUST.dat");
             t.name_then_ok("CUST");
         },
         save, "Please check the path then try again.", "< Retry >", 9, 20, 13, 73, true},
        {"save into a missing directory",
         [=](const fs::path& d, DialogTest& t) {
             in_dir(d / "missing");
             t.name_then_ok("CUST");
         },
         save, "Path is not found", "< Cancel >", 6, 35, 9, 55, true},
        {"load a missing file", [=](const fs::path& d, DialogTest& t) { in_dir(d); t.name_then_ok("NOSUCH"); }, load,
         "File is not found", "< Cancel >", 6, 35, 9, 55, true},
        {"load a directory",
         [=](const fs::path& d, DialogTest& t) {
             in_dir(d);
             fs::create_directory(d / "CUST.dat");
             t.name_then_ok("CUST");
         },
         load, "Please check the path and file name, then try again.", "< Retry >", 9, 20, 13, 73, true},
        {"load from an empty directory", [=](const fs::path& d, DialogTest& t) { in_dir(d); t.name_then_ok(""); },
         load, "No data file exist", "< Cancel >", 6, 18, 9, 62, true},
        {"file of another program",
         [=](const fs::path& d, DialogTest& t) {
             in_dir(d);
             // The content alone makes the file foreign: its name and extension are like those of
             // a real data file.
             write_text(d / "OTHER.dat", "SOMETHING\r\n");
             t.name_then_ok("OTHER");
         },
         load, "This is not data file of KT730R V1.8", "< Cancel >", 6, 25, 9, 72, true},
        {"save help",
         [](const fs::path&, DialogTest& t) {
             // Three Tabs go from the name field past two buttons to the one that opens the help.
             for (int i = 0; i < 3; ++i) t.key(ui::key::tab);
             t.enter();
         },
         save, " Note   :   1. Only valid DOS file names are", "< OK >", 11, 27, 23, 75, false},
        {"load help",
         [](const fs::path&, DialogTest& t) {
             for (int i = 0; i < 3; ++i) t.key(ui::key::tab);
             t.enter();
         },
         load, "               list of files will be displayed", "< OK >", 8, 28, 20, 75, false},
        {"delete question",
         [](const fs::path& d, DialogTest& t) {
             screens_state::state().default_path = d.string();
             write_text(d / "GONE.dat", "x");
             t.enter();  // the one file of the list
         },
         file_screens::delete_data_file, "Do you really want to delete", "< OK >", 6, 15, 10, 65, false},
        {"delete with no data file", [](const fs::path& d, DialogTest&) { screens_state::state().default_path = d.string(); },
         file_screens::delete_data_file, "No data file exist", "< Cancel >", 6, 18, 9, 62, true},
        {"relative default path",
         [](const fs::path&, DialogTest& t) {
             t.name_then_ok("DATA");
         },
         file_screens::default_path_dialog, "Invalid path", "< Cancel >", 8, 32, 11, 48, true},
        {"missing default path level",
         [](const fs::path& dir, DialogTest& t) {
             // The directory of this case exists, so NEW is the one missing level and its message
             // is the first to come up.
             t.name_then_ok((dir / "NEW").string());
         },
         file_screens::default_path_dialog, "Path is not found", "< Cancel >", 8, 30, 11, 51, true},
    };
}

// Each case runs its command until the script ends, with the box still up, and then reads the
// cells of the screen.
TEST_F(DialogBoxPlaces, EachMessageInItsBox) {
    int n = 0;
    for (const BoxCase& c : cases()) {
        SCOPED_TRACE(c.what);
        backend_ = &ui::start_scripted();
        // State and directory are renewed per case: a CUST.dat or a path left by one case would
        // change the message the next one gets.
        screens_state::reset_state();
        const fs::path d = dir_ / std::to_string(++n);
        fs::create_directory(d);
        c.prepare(d, *this);
        const std::string screen = screen_when_script_ends(c.command);
        // The corners lie one cell outside the area: for 9, 14, 13, 65 they are at (8, 13) and
        // (14, 66).
        EXPECT_EQ(backend_->cell(c.row1 - 1, c.col1 - 1).ch, U'\u250C') << screen;
        EXPECT_EQ(backend_->cell(c.row2 + 1, c.col2 + 1).ch, U'\u2518') << screen;
        bool text_inside = false;
        // Stops before row2, so that the text can't be matched by the button row.
        for (int r = c.row1; r < c.row2 && !text_inside; ++r)
            text_inside = backend_->row_text(r, c.col1, c.col2 - c.col1 + 1).find(c.text) != std::string::npos;
        EXPECT_TRUE(text_inside) << screen;
        EXPECT_NE(backend_->row_text(c.row2, c.col1, c.col2 - c.col1 + 1).find(c.buttons), std::string::npos)
            << screen;
        EXPECT_EQ(backend_->beep_count() > 0, c.beeps) << screen;
    }
}

}  // namespace
