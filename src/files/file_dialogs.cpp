/*
 * Runs the load, save, delete and default path dialogs and carries out what they decide. The steps
 * hand their results on through the run state: file_dialog leaves a checked name and directory
 * there, choose_data_file replaces a directory by a file picked from its list, and the commands
 * then write, read or unlink that file. Names are tested by opening them, and the resulting
 * conditions become small numeric flags by one of two tables, whose numbers differ. Each command
 * has to rule out the special values of data_file_name before using it as a path.
 */
#include "files/file_dialogs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "data/state.hpp"
#include "dialogs/dialog_helpers.hpp"
#include "files/file_format.hpp"
#include "files/file_paths.hpp"
#include "files/report_file_error.hpp"
#include "platform/file_errors.hpp"
#include "ui/toolkit.hpp"

namespace files {
namespace {

using platform::FileCondition;

namespace text {
constexpr const char* asterisk = "String starts from the asterisk will be ignored";
constexpr const char* invalid_name = "Invalid file name";
constexpr const char* name_too_long = "File name cannot contain more than 8 characters|";
constexpr const char* file_not_found = "File is not found";
constexpr const char* check_path = "Please check the path then try again.|";
constexpr const char* check_path_and_name = "Please check the path and file name, then try again.|";
constexpr const char* no_data_file = "No data file exist";
constexpr const char* too_many = "Too many files";
constexpr const char* invalid_path = "Invalid path";

constexpr const char* save_help =
    "                 HELP FILE||"
    " OK     : Save all data under chosen file name|"
    " Cancel : Go back to main menu without saving|"
    "          any data|"
    " Help   : Display this help file|"
    " Note   :   1. Only valid DOS file names are|"
    "               allowed without an extension|"
    "            2. If path is not given then data|"
    "               will be saved under default path";
constexpr const char* load_help =
    "                 HELP FILE||"
    " OK     : Load data from the chosen file name|"
    " Cancel : Cancel loading process.|"
    " Help   : Display this help file.|"
    " Note   :   1. Only valid DOS file names are|"
    "               allowed without an extension|"
    "            2. If path is not given then a|"
    "               list of files will be displayed|"
    "               from the default path";
}  // namespace text

// The words the file list leaves in data_file_name instead of a name.
constexpr const char* no_file_word = "NO FILE";
// Both words share data_file_name with real names, so callers compare with them before they treat
// the field as a path.
constexpr const char* too_many_word = "TOO MANY";

void message(std::string_view msg, int r1, int c1, int r2, int c2, std::string_view button) {
    ui::message_box(ui::print_centred, msg, r1, c1, r2, c2, button);
}

void beep_message(std::string_view msg, int r1, int c1, int r2, int c2, std::string_view button) {
    ui::beep();
    message(msg, r1, c1, r2, c2, button);
}

// The file error table while the load and save dialog runs; gives error_flag.
int dialog_file_error(FileCondition c) {
    // The callers rely on these numbers: 0 fine, 1 a message was already shown, 2 the file is not
    // there, 3 it exists, 9 anything else. After 1 they return without a second box; 9 leaves the
    // message to them.
    int flag = 9;
    switch (c) {
        case FileCondition::ok: flag = 0; break;
        case FileCondition::disk_full: beep_message("Disk is full", 6, 35, 9, 59, "Cancel"); flag = 1; break;
        case FileCondition::write_protected:
            beep_message("Disk is write-protected", 6, 35, 9, 62, "Cancel");
            flag = 1;
            break;
        case FileCondition::not_ready: beep_message("Disk is not ready", 6, 35, 9, 55, "Cancel"); flag = 1; break;
        case FileCondition::path_not_found:
        case FileCondition::access_error:
            beep_message("Path is not found", 6, 35, 9, 55, "Cancel");
            flag = 1;
            break;
        case FileCondition::drive_not_found:
            beep_message("Drive does not exist", 8, 30, 11, 51, "Cancel");
            flag = 1;
            break;
        case FileCondition::file_not_found: flag = 2; break;
        case FileCondition::already_exists: flag = 3; break;
        default: flag = 9; break;
    }
    data::state().error_flag = static_cast<int16_t>(flag);
    return flag;
}

// The file error table while the default path dialog runs; gives error_flag.
int default_path_file_error(FileCondition c) {
    // Here each group of faults has a number of its own, unlike the table above where they share
    // 1. The default path dialog acts on 4, which stands for a path not found or not accessible.
    int flag = 9;
    switch (c) {
        case FileCondition::ok: flag = 0; break;
        case FileCondition::disk_full: beep_message("Disk is full", 8, 32, 11, 48, "Cancel"); flag = 1; break;
        case FileCondition::write_protected:
            beep_message("Disk is write-protected", 8, 27, 11, 54, "Cancel");
            flag = 2;
            break;
        case FileCondition::not_ready: beep_message("Disk is not ready", 8, 30, 11, 51, "Cancel"); flag = 3; break;
        case FileCondition::path_not_found:
        case FileCondition::access_error:
            beep_message("Path is not found", 8, 30, 11, 51, "Cancel");
            flag = 4;
            break;
        case FileCondition::file_not_found: flag = 5; break;
        case FileCondition::drive_not_found:
            beep_message("Drive does not exist", 8, 30, 11, 51, "Cancel");
            flag = 6;
            break;
        default: flag = 9; break;
    }
    data::state().error_flag = static_cast<int16_t>(flag);
    return flag;
}

// Opens a name for reading and closes it again, the way the dialogs test for a file.
FileCondition probe_file(const std::string& name) {
    std::string path = native_path(name);
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO. Reading mode
    // without O_CREAT means that the test creates nothing.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return platform::file_condition_for_path(errno, path);
    struct stat st {};
    // A directory can be opened for reading too, so success alone does not prove a file. The
    // condition other becomes 9 in the dialog's table and ends in the message that asks to check
    // the path.
    bool is_dir = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return is_dir ? FileCondition::other : FileCondition::ok;  // a directory is no data file
}

std::string upper_case(std::string s) {
    // toupper is defined for values of unsigned char and EOF; a negative char passed without the
    // cast would be undefined behaviour.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The field text without blanks around it and without anything from a "*" on.
std::string take_field(int handle) {
    std::string s = trim_blanks(ui::edit_field_text(handle));
    // The call shortens s itself and tells whether it did. A field that begins with "*" comes back
    // empty and then counts as blank.
    if (cut_at_asterisk(s)) {
        ui::beep();
        message(text::asterisk, 9, 14, 13, 65, "OK");
    }
    return s;
}

void print_at(int row, int col, std::string_view s) {
    ui::window_locate(row, col);
    ui::window_print(ui::print_same_line, s);
}

void open_push_button(int handle, int state, std::string_view label, int row, int col) {
    // The button is three columns wider than its label: "OK" at column 14 reaches to column 19.
    ui::open_button(handle, state, label, row, col, row, col + static_cast<int>(label.size()) + 3, ui::button_push);
}

// The OK steps of the load and save dialog. False after a refusal (already shown).
bool accept_file_dialog(DialogMode mode) {
    // data_file_name and data_path are set after the last check, so a refusal leaves both as they
    // were. error_flag may have changed by then.
    auto& st = data::state();
    const bool save = mode == DialogMode::save;
    std::string dir = take_field(1);
    std::string name = take_field(2);

    std::string full;
    if (!name.empty()) {
        // A leading separator is the absolute path that a drive letter began on DOS.
        if (is_separator(name.back())) {
            // A name that ends in a separator gives a directory and no file.
            beep_message(text::invalid_name, 9, 40, 12, 73, "Cancel");
            return false;
        }
        // Names are kept in capitals; a directory typed with the name keeps its case.
        std::size_t stem = name.find_last_of("\\/");
        stem = stem == std::string::npos ? 0 : stem + 1;
        // Example: "sub/abc" becomes "sub/ABC.dat". The stem starts after the last separator of
        // either kind, or at 0 without one.
        name = name.substr(0, stem) + upper_case(name.substr(stem)) + ".dat";
    } else if (save) {
        // Saving needs a name. A load goes on with an empty one, which asks for the file list.
        beep_message(text::invalid_name, 9, 40, 12, 73, "Cancel");
        return false;
    }

    // A name with a separator of its own is taken as it stands and the directory field is passed
    // over. Otherwise a blank directory field falls back on the current data_path.
    if (!name.empty()) {
        // Without a directory anywhere the name goes into the working directory: the
        // file system root is no place a user can write to.
        full = has_separator(name) ? name : join_path(dir.empty() ? st.data_path : dir, name);
        // 12 is eight characters plus ".dat": eight typed letters pass, nine make 13 and are
        // refused. Directories before the last part do not count.
        if (last_part(full).size() > 12) {
            beep_message(text::name_too_long, 9, 28, 12, 78, "Retry");
            return false;
        }
    }

    if (save) {
        FileCondition c = probe_file(full);
        // Success bypasses the table, so error_flag keeps its earlier value in that case.
        int flag = c == FileCondition::ok ? 0 : dialog_file_error(c);
        // For a save an existing file needs the user's consent, while flag 2 is the normal case of
        // a new file and falls through to acceptance.
        if (flag == 0 || flag == 3) {
            ui::beep();
            int b = ui::message_box(ui::print_centred, "File " + full + " already exists.|Overwrite or Abandon ?|", 9,
                                    20, 13, 73, "Abandon", "Overwrite");
            // Buttons count from 1, so 2 is Overwrite. Any other answer keeps the existing file
            // and returns to the dialog.
            if (b != 2) return false;
        } else if (flag == 1) {
            return false;
        } else if (flag != 2) {
            beep_message("You have entered " + full + " .|" + text::check_path, 9, 20, 13, 73, "Retry");
            return false;
        }
    } else if (!name.empty()) {
        // For a load the file has to be there, so flag 2, welcome when saving, is a refusal here.
        FileCondition c = probe_file(full);
        int flag = c == FileCondition::ok ? 0 : dialog_file_error(c);
        if (flag == 2) {
            beep_message(text::file_not_found, 6, 35, 9, 55, "Cancel");
            return false;
        }
        if (flag == 1) return false;
        if (flag != 0) {
            beep_message("You have entered " + full + " .|" + text::check_path_and_name, 9, 20, 13, 73, "Retry");
            return false;
        }
    } else {
        // With no name there is just the directory to test, by probing for test.dat in it. Flags 0
        // and 2 both pass, as it does not matter whether that file exists. A blank directory
        // probes the working directory, the same one the list will show.
        std::string probe = dir.empty() || ends_with_separator(dir) ? dir + "test.dat" : join_path(dir, "test.dat");
        FileCondition c = probe_file(probe);
        int flag = c == FileCondition::ok ? 0 : dialog_file_error(c);
        if (flag == 1) return false;
        if (flag != 0 && flag != 2) {
            beep_message("You have entered " + dir + " .|" + text::check_path, 9, 20, 13, 73, "Retry");
            return false;
        }
    }

    st.data_file_name = full;
    // For a load without a name this is the directory that load_data_file lists next, empty
    // meaning the working directory.
    st.data_path = dir;
    // Has to come after the line above. With a blank directory field, data_path "/d" and the name
    // "x", full is "/d/X.dat"; dir alone would have emptied data_path, and this puts the directory
    // back.
    if (has_separator(full)) st.data_path = directory_of(full);
    return true;
}

// Puts the default look back on OK and the focus into the first field after a refusal.
void refocus_first_field(int& field, int& button, int button_count) {
    // The default look is taken from whichever button has it before OK gets it, so that two
    // buttons do not show it at once.
    dialogs::take_default_button(button_count);
    ui::set_button_state(1, ui::button_default);
    field = 1;
    button = 0;
}

bool read_directory(const std::string& dir, std::vector<std::string>& names, FileCondition& failure) {
    std::string path = dir.empty() ? std::string(".") : native_path(dir);
    DIR* d = ::opendir(path.c_str());
    if (!d) {
        // errno is read straight after the failed opendir, before another call can change it.
        failure = platform::file_condition_from_errno(errno, platform::PathPart::directory);
        return false;
    }
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (!matches_data_pattern(n)) continue;
        // Only plain files count, as a "*.dat" search finds them.
        struct stat st {};
        std::string entry = path + "/" + n;
        // stat follows symbolic links, so a link to a plain file is listed; a link that leads
        // nowhere is skipped.
        if (::stat(entry.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Names are kept in the order readdir gives them, without sorting.
        names.push_back(n);
        // Stops at 3001 names, one over the limit, which is how the caller recognises too many.
        // The break still passes through closedir.
        if (names.size() > static_cast<std::size_t>(max_listed_files)) break;  // enough to refuse
    }
    ::closedir(d);
    return true;
}

}  // namespace

int file_dialog(DialogMode mode) {
    auto& st = data::state();
    const bool save = mode == DialogMode::save;
    // The handle is kept because the same window has to be closed after the loop.
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, 5, 8, 12, 72);
    ui::window_line(7);
    print_at(0, 25, save ? "SAVE DATA FILE" : "LOAD DATA FILE");
    print_at(2, 2, save ? "Save the data file by using:" : "Load the data file by using:");
    print_at(4, 2, "Subdirectory  :");
    print_at(5, 2, "File name     :");
    const int fg = ui::window_text_fg(), bg = ui::window_text_bg();
    // An empty path is shown as one blank; take_field trims it away again when OK is pressed.
    ui::open_edit_field(1, st.data_path.empty() ? std::string(" ") : st.data_path, 4, 19, fg, bg, 45, 45);
    ui::open_edit_field(2, " ", 5, 19, fg, bg, 45, 44);
    open_push_button(1, ui::button_default, "OK", 8, 14);
    open_push_button(2, ui::button_normal, "Cancel", 8, 26);
    open_push_button(3, ui::button_normal, "Help", 8, 42);

    // The focus is held in this pair: field above 0 means an edit field, otherwise button tells
    // which button. The dialog starts in the file name, as the directory is already filled in.
    int field = 2, button = 0;
    // -1 keeps the loop running; 0 and 1 are the answers of the dialog.
    int result = -1;
    while (result < 0) {
        int ev = field > 0 ? ui::wait_for_dialog_event(0, field, ui::mode_path, 0)
                           : ui::wait_for_dialog_event(button, 0, ui::mode_none, 0);
        // Cleared for each event, so a press is acted on once.
        int press = 0;
        switch (ev) {
            case ui::ev_enter:
                if (field == 1) {
                    field = 2;
                } else if (field == 2) {
                    // Enter in the file name moves the focus to OK without pressing it; a second
                    // Enter then presses it.
                    dialogs::take_default_button(3);
                    ui::set_button_state(1, ui::button_default);
                    field = 0;
                    button = 1;
                } else {
                    press = dialogs::take_default_button(3);
                }
                break;
            case ui::ev_up:
            case ui::ev_down:
                // With two fields, up and down do the same: they switch to the other one. With the
                // focus on a button they do nothing.
                if (field > 0) field = field == 1 ? 2 : 1;
                break;
            case ui::ev_tab:
            case ui::ev_shift_tab:
                dialogs::tab_focus(field, button, 3, 1, 1);
                break;
            case ui::ev_field: {
                int f = ui::dialog_query(2);
                // Any other number is ignored and the focus stays where it was.
                if (f == 1 || f == 2) {
                    field = f;
                    button = 0;
                }
                break;
            }
            case ui::ev_button:
                press = ui::dialog_query(1);
                dialogs::take_default_button(3);
                break;
            case ui::ev_esc:
                result = 1;
                break;
            default:
                break;
        }
        if (press == 1) {
            // A refusal keeps the dialog open with the typed text still in its fields.
            if (accept_file_dialog(mode)) result = 0;
            else refocus_first_field(field, button, 3);
        } else if (press == 2) {
            result = 1;
        } else if (press == 3) {
            ui::message_box(ui::print_newline, save ? text::save_help : text::load_help, save ? 11 : 8,
                            save ? 27 : 28, save ? 23 : 20, 75, "OK");
            // take_default_button ran on the way here, whether Help was pressed by Enter or by a
            // button event, so Help gets the default look back before the loop waits again.
            ui::set_button_state(3, ui::button_default);
        }
    }
    ui::close_window(handle);
    return result;
}

// data_file_name is both input and output: a directory on entry; afterwards the chosen file, one
// of the two marker words, or empty after a cancel or a directory error. The caller has to put the
// directory there first.
void choose_data_file() {
    auto& st = data::state();
    std::string dir = trim_blanks(st.data_file_name);
    // Joining with an empty name adds the closing separator, so that dir + name below forms a
    // path. An empty dir stays empty and gives bare names in the working directory.
    if (!dir.empty() && !ends_with_separator(dir)) dir = join_path(dir, "");

    std::vector<std::string> names;
    FileCondition failure = FileCondition::ok;
    if (!read_directory(dir, names, failure)) {
        report_file_error(failure, false);
        st.data_file_name.clear();
        return;
    }
    // Exactly 3000 names are still listed; the reader stops at 3001.
    if (names.size() > static_cast<std::size_t>(max_listed_files)) {
        message(text::too_many, 10, 30, 14, 50, "Cancel");
        st.data_file_name = too_many_word;
        return;
    }
    if (names.empty()) {
        st.data_file_name = no_file_word;
        return;
    }
    int chosen = ui::list_box(names, 14);
    // The list counts from 1, so choice 1 is names[0]. A number outside the list counts as no
    // choice and empties the name.
    st.data_file_name = chosen >= 1 && chosen <= static_cast<int>(names.size()) ? dir + names[chosen - 1] : std::string();
}

void delete_data_file() {
    auto& st = data::state();
    ui::show_status_window(26, "....Loading file names....", "", "Please Wait");
    // Lends data_file_name to the list as its directory. Delete starts from the default path, not
    // from the directory last used.
    st.data_file_name = st.default_path;
    choose_data_file();
    ui::close_status_window();
    // An empty directory is reported here because the list is silent about it.
    if (st.data_file_name == no_file_word) {
        beep_message(text::no_data_file, 6, 18, 9, 62, "Cancel");
        return;
    }
    // Too many files and a directory error have had their message, and a cancel needs none.
    if (st.data_file_name.empty() || st.data_file_name == too_many_word) return;
    int b = ui::message_box(ui::print_centred, "Do you really want to delete|" + st.data_file_name + " ?|", 6, 15, 10, 65,
                            "OK", "Cancel");
    // 1 is OK; any other answer leaves the file alone.
    if (b != 1) return;
    std::string path = native_path(st.data_file_name);
    if (::unlink(path.c_str()) != 0) report_file_error(platform::file_condition_for_path(errno, path), true);
}

void default_path_dialog() {
    auto& st = data::state();
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, 5, 8, 12, 72);
    ui::window_line(7);
    print_at(0, 24, "DEFAULT PATH");
    print_at(2, 2, "Please enter the path for data files:");
    print_at(4, 2, "Default Path  :");
    print_at(4, 19, st.default_path);
    print_at(5, 2, "New Path      :");
    ui::open_edit_field(1, " ", 5, 19, ui::window_text_fg(), ui::window_text_bg(), 45, 45);
    open_push_button(1, ui::button_default, "OK", 8, 20);
    open_push_button(2, ui::button_normal, "Cancel", 8, 38);

    // The same focus pair as in file_dialog, here with one field and two buttons.
    int field = 1, button = 0;
    bool done = false;
    while (!done) {
        int ev = field > 0 ? ui::wait_for_dialog_event(0, field, ui::mode_path, 0)
                           : ui::wait_for_dialog_event(button, 0, ui::mode_none, 0);
        int press = 0;
        switch (ev) {
            case ui::ev_enter:
                if (field > 0) {
                    // As in the other dialog, the first Enter goes to OK and the next one presses
                    // it.
                    dialogs::take_default_button(2);
                    ui::set_button_state(1, ui::button_default);
                    field = 0;
                    button = 1;
                } else {
                    press = dialogs::take_default_button(2);
                }
                break;
            case ui::ev_tab:
            case ui::ev_shift_tab:
                dialogs::tab_focus(field, button, 2, 1, 1);
                break;
            case ui::ev_field:
                // There is a single field, so the event needs no query for its number.
                field = 1;
                button = 0;
                break;
            case ui::ev_button:
                press = ui::dialog_query(1);
                dialogs::take_default_button(2);
                break;
            case ui::ev_esc:
                done = true;
                break;
            default:
                break;
        }
        if (press == 2) done = true;
        // Cancel and Esc have set done by now, so this continue ends the loop for them and waits
        // again after other events.
        if (press != 1) continue;

        std::string path = trim_blanks(ui::edit_field_text(1));
        // A blank entry keeps the old default path. The break still reaches close_window below.
        if (path.empty()) break;
        if (cut_at_asterisk(path)) {
            ui::beep();
            message(text::asterisk, 9, 14, 13, 65, "OK");
        }
        // An entry that began with "*" is empty now, but it does not leave the dialog like a blank
        // one: it goes on to the check for an absolute path.
        if (path.empty()) path = " ";
        // An absolute path plays the part of the drive-qualified path.
        if (!is_absolute_path(path)) {
            beep_message(text::invalid_path, 8, 32, 11, 48, "Cancel");
            refocus_first_field(field, button, 2);
            continue;
        }
        // Each level is used with its closing separator, so the path gets one before it is split:
        // "/a/b" becomes "/a/b/".
        std::string p = ends_with_separator(path) ? path : join_path(path, "");
        for (const std::string& level : directory_levels(p)) {
            std::string test = native_path(level + path_test_file);
            // O_EXCL: a file of that name that was already there is the user's, not ours.
            int fd = ::open(test.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            // Creating the test file shows that the level exists and can be written to; the file
            // is removed at once.
            if (fd >= 0) {
                ::close(fd);
                ::unlink(test.c_str());
                continue;
            }
            int err = errno;
            // A file of that name shows that the level exists, and it is left untouched.
            if (err == EEXIST) continue;
            // The table shows its message first. Just 4 leads to creating the directory; after
            // other faults the loop goes on with the next level.
            if (default_path_file_error(platform::file_condition_for_path(err, test)) == 4) {
                // Drops the closing separator, "/a/b/" to "/a/b". mkdir makes the last directory
                // of a path alone, so the parent has to exist by the time a level is reached.
                std::string d = native_path(level.substr(0, level.size() - 1));
                ::mkdir(d.c_str(), 0777);
            }
        }
        // The path is kept as typed, without the added separator. data_path follows it, so the
        // next load or save dialog opens with the new directory.
        st.default_path = path;
        st.data_path = path;
        done = true;
    }
    ui::close_window(handle);
}

void save_data_file() {
    auto& st = data::state();
    st.error_flag = 0;
    if (file_dialog(DialogMode::save) != 0) return;
    ui::show_status_window(14, "....Saving....", "Please Wait", "<ESC : Abort>");
    // The callback answers true once Esc has been pressed. It looks for a key without waiting, so
    // asking it does not hold up the write.
    FileCondition c = write_data_file(native_path(st.data_file_name), [] { return ui::read_key_nowait() == ui::key::esc; });
    // The condition is kept in c so that the status window is gone before a message box appears.
    ui::close_status_window();
    // Esc leaves the file as it was, without a message.
    report_file_error(c, true);
}

void load_data_file() {
    auto& st = data::state();
    st.error_flag = 0;
    if (file_dialog(DialogMode::load) != 0) return;
    if (st.data_file_name.empty()) {
        // A blank name in the dialog means choosing from the list, which expects its directory in
        // data_file_name.
        st.data_file_name = st.data_path;
        choose_data_file();
    }
    if (st.data_file_name == no_file_word) {
        beep_message(text::no_data_file, 6, 18, 9, 62, "Cancel");
        return;
    }
    // Leaves without a message, since the list has shown its own or the user cancelled.
    if (st.data_file_name.empty() || st.data_file_name == too_many_word) return;
    // The dialog's probes can leave a flag behind: looking for a missing test.dat sets 2 although
    // the directory was accepted. The load itself starts from 0.
    st.error_flag = 0;
    ui::show_status_window(15, "....Loading....", "", "Please Wait");
    FileCondition c = read_data_file(native_path(st.data_file_name));
    ui::close_status_window();
    // A file of another program or a damaged one is refused whole: nothing has changed.
    report_file_error(c, false);
}

}  // namespace files
