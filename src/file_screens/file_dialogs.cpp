#include "file_screens/file_dialogs.hpp"

#include <cctype>
#include <cerrno>
#include <vector>

#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "files/file_format.hpp"
#include "files/file_paths.hpp"
#include "file_screens/report_file_error.hpp"
#include "platform/directory.hpp"
#include "platform/file_errors.hpp"
#include "ui/toolkit.hpp"

namespace file_screens {
namespace {

using dialogs::print_at;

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

void message(std::string_view msg, int r1, int c1, int r2, int c2, std::string_view button) {
    ui::message_box(ui::print_centred, msg, r1, c1, r2, c2, button);
}

void beep_message(std::string_view msg, int r1, int c1, int r2, int c2, std::string_view button) {
    ui::beep();
    message(msg, r1, c1, r2, c2, button);
}

// What the load and save dialog makes of probing a name. A fault of the disk or the path
// is shown as everywhere; the rest is the dialog's to explain.
enum class Probe { ok, reported, not_found, exists, other };

// Sorts a file condition into what the dialog has to decide on. It also has a side effect: a disk
// or path fault is shown here, so after reported the caller must stay silent, while other means
// nothing has been shown yet.
Probe probe_result(FileCondition c) {
    switch (c) {
    case FileCondition::ok: return Probe::ok;
    case FileCondition::file_not_found: return Probe::not_found;
    case FileCondition::already_exists: return Probe::exists;
    default: break;
    }
    if (const FileMessage* m = fault_message(c)) {
        show_file_message(*m);
        return Probe::reported;
    }
    return Probe::other;
}

// The default path dialog shows the fault messages at places of its own.
struct MessagePlace {
    FileCondition condition;
    int row1, col1, row2, col2;
};
// Box positions by condition. A condition missing here is not shown by report_default_path_fault,
// even if it has a fault message.
constexpr MessagePlace default_path_places[] = {
    {FileCondition::disk_full, 8, 32, 11, 48},      {FileCondition::write_protected, 8, 27, 11, 54},
    {FileCondition::not_ready, 8, 30, 11, 51},      {FileCondition::path_not_found, 8, 30, 11, 51},
    {FileCondition::access_error, 8, 30, 11, 51},   {FileCondition::drive_not_found, 8, 30, 11, 51},
};

// Takes the usual text of the fault but puts it at this dialog's position; conditions without a
// fault text are passed over.
void report_default_path_fault(FileCondition c) {
    const FileMessage* m = fault_message(c);
    if (!m) return;
    for (const MessagePlace& p : default_path_places)
        if (p.condition == c) show_file_message({m->text, p.row1, p.col1, p.row2, p.col2});
}

// Opens a name for reading and closes it again, the way the dialogs test for a file.
FileCondition probe_file(const std::string& name) {
    return platform::probe_file(files::native_path(name));
}

bool same_but_case(std::string_view a, std::string_view b) {
    // The lengths are compared first, so the loop can index both texts with one counter. The casts
    // to unsigned char are needed because toupper is undefined for negative values other than EOF.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The one plain file in the directory of `full` whose name is the name of `full` in
// another letter case; the empty text when there is none or more than one.
std::string only_case_match(const std::string& full) {
    const std::string wanted = files::last_part(full);
    const std::string dir = full.substr(0, full.size() - wanted.size());
    const std::string path = dir.empty() ? std::string(".") : files::native_path(dir);
    std::string found;
    int matches = 0;
    const FileCondition listed = platform::plain_files(
        path, [&](const std::string& n) { return same_but_case(n, wanted); },
        [&](const std::string& n) {
            found = n;
            ++matches;
            return true;
        });
    return listed == FileCondition::ok && matches == 1 ? dir + found : std::string();
}

// The field text without blanks around it and without anything from a "*" on.
std::string take_field(int handle) {
    // The handle is the number of an edit field in the open window: 1 for the directory and 2 for
    // the name in the load and save dialog. The asterisk warning does not refuse the input; the
    // shortened text is used.
    std::string s = std::string(data::trim_blanks(ui::edit_field_text(handle)));
    if (files::cut_at_asterisk(s)) {
        ui::beep();
        message(text::asterisk, 9, 14, 13, 65, "OK");
    }
    return s;
}

// The typed name made the file's full name: capitals, ".dat", in the directory typed or
// the data path. False after a refusal (already shown); full stays empty without a name.
bool full_name(bool save, const std::string& dir, std::string name, std::string& full) {
    if (!name.empty()) {
        // A leading separator is the absolute path that a drive letter began on DOS.
        if (files::is_separator(name.back())) {
            beep_message(text::invalid_name, 9, 40, 12, 73, "Cancel");
            return false;
        }
        // Names are kept in capitals; a directory typed with the name keeps its case.
        std::size_t stem = name.find_last_of("\\/");
        stem = stem == std::string::npos ? 0 : stem + 1;
        name = name.substr(0, stem) + data::upper(name.substr(stem)) + ".dat";
    } else if (save) {
        beep_message(text::invalid_name, 9, 40, 12, 73, "Cancel");
        return false;
    }

    if (!name.empty()) {
        // Without a directory anywhere the name goes into the working directory: the
        // file system root is no place a user can write to.
        full = files::has_separator(name) ? name
                                          : files::join_path(dir.empty() ? screens_state::state().data_path : dir, name);
        if (files::last_part(full).size() > 12) {
            beep_message(text::name_too_long, 9, 28, 12, 78, "Retry");
            return false;
        }
    }
    return true;
}

// Save: a file that is there only after the user chose Overwrite.
bool save_target_accepted(const std::string& full) {
    const Probe probe = probe_result(probe_file(full));
    if (probe == Probe::ok || probe == Probe::exists) {
        ui::beep();
        int b = ui::message_box(ui::print_centred, "File " + full + " already exists.|Overwrite or Abandon ?|", 9, 20,
                                13, 73, "Abandon", "Overwrite");
        return b == 2;
    }
    if (probe == Probe::reported) return false;
    if (probe != Probe::not_found) {
        beep_message("You have entered " + full + " .|" + text::check_path, 9, 20, 13, 73, "Retry");
        return false;
    }
    return true;
}

// Load: the file must be there; full becomes its name in another letter case when that
// is the one match.
bool load_target_found(std::string& full) {
    FileCondition c = probe_file(full);
    if (c == FileCondition::file_not_found) {
        // The file list finds data files in any letter case; so does a typed name
        // when it matches exactly one of them.
        if (std::string other = only_case_match(full); !other.empty()) {
            full = other;
            c = probe_file(full);
        }
    }
    const Probe probe = probe_result(c);
    if (probe == Probe::not_found) {
        beep_message(text::file_not_found, 6, 35, 9, 55, "Cancel");
        return false;
    }
    if (probe == Probe::reported) return false;
    if (probe != Probe::ok) {
        beep_message("You have entered " + full + " .|" + text::check_path_and_name, 9, 20, 13, 73, "Retry");
        return false;
    }
    return true;
}

// Load without a name: the directory alone must be one a file could be in.
bool directory_usable(const std::string& dir) {
    std::string probe = dir.empty() || files::ends_with_separator(dir) ? dir + "test.dat" : files::join_path(dir, "test.dat");
    const Probe result = probe_result(probe_file(probe));
    if (result == Probe::reported) return false;
    if (result != Probe::ok && result != Probe::not_found) {
        beep_message("You have entered " + dir + " .|" + text::check_path, 9, 20, 13, 73, "Retry");
        return false;
    }
    return true;
}

// The OK steps of the load and save dialog. False after a refusal (already shown).
bool accept_file_dialog(DialogMode mode) {
    const bool save = mode == DialogMode::save;
    std::string dir = take_field(1);
    std::string name = take_field(2);

    std::string full;
    if (!full_name(save, dir, name, full)) return false;
    const bool accepted = save ? save_target_accepted(full) : !name.empty() ? load_target_found(full) : directory_usable(dir);
    if (!accepted) return false;

    auto& st = screens_state::state();
    st.data_file_name = full;
    st.data_path = dir;
    if (files::has_separator(full)) st.data_path = files::directory_of(full);
    return true;
}

// The OK steps of the default path dialog: false after a refusal (already shown), true
// when the dialog ends (an empty path changes nothing).
bool accept_default_path() {
    auto& st = screens_state::state();
    std::string path = std::string(data::trim_blanks(ui::edit_field_text(1)));
    if (path.empty()) return true;
    if (files::cut_at_asterisk(path)) {
        ui::beep();
        message(text::asterisk, 9, 14, 13, 65, "OK");
    }
    if (path.empty()) path = " ";
    // An absolute path plays the part of the drive-qualified path.
    if (!files::is_absolute_path(path)) {
        beep_message(text::invalid_path, 8, 32, 11, 48, "Cancel");
        return false;
    }
    std::string p = files::ends_with_separator(path) ? path : files::join_path(path, "");
    for (const std::string& level : files::directory_levels(p)) {
        std::string test = files::native_path(level + path_test_file);
        const FileCondition c = platform::try_new_file(test);
        if (c == FileCondition::ok || c == FileCondition::already_exists) continue;
        report_default_path_fault(c);
        if (c == FileCondition::path_not_found || c == FileCondition::access_error)
            platform::make_directory(files::native_path(level.substr(0, level.size() - 1)));
    }
    st.default_path = path;
    st.data_path = path;
    return true;
}

bool read_directory(const std::string& dir, std::vector<std::string>& names, FileCondition& failure) {
    std::string path = dir.empty() ? std::string(".") : files::native_path(dir);
    // Only plain files count, as a "*.dat" search finds them.
    const FileCondition c = platform::plain_files(
        path, [](const std::string& n) { return files::matches_data_pattern(n); },
        [&](const std::string& n) {
            names.push_back(n);
            return names.size() <= static_cast<std::size_t>(max_listed_files);  // more is enough to refuse
        });
    if (c != FileCondition::ok) {
        failure = c;
        return false;
    }
    return true;
}

}  // namespace

int file_dialog(DialogMode mode) {
    auto& st = screens_state::state();
    const bool save = mode == DialogMode::save;
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, 5, 8, 12, 72);
    ui::window_line(7);
    print_at(0, 25, save ? "SAVE DATA FILE" : "LOAD DATA FILE");
    print_at(2, 2, save ? "Save the data file by using:" : "Load the data file by using:");
    print_at(4, 2, "Subdirectory  :");
    print_at(5, 2, "File name     :");

    int result = 1;
    dialogs::Dialog d;
    d.fields = {
        dialogs::plain(dialogs::Kind::path, 1, st.data_path.empty() ? std::string(" ") : st.data_path, 4, 19, 45, 45),
        // The name is typed in the capitals it is saved in; directories keep their case.
        dialogs::plain(dialogs::Kind::file_name, 2, " ", 5, 19, 45, 44),
    };
    d.first_focus = 2;
    d.help_button = 0;
    d.shift_tab_as_tab = true;
    d.after_press = dialogs::AfterPress::keep_default;
    d.open_buttons = [] {
        dialogs::open_push_button(1, ui::button_default, "OK", 8, 14);
        dialogs::open_push_button(2, ui::button_normal, "Cancel", 8, 26);
        dialogs::open_push_button(3, ui::button_normal, "Help", 8, 42);
    };
    d.press = [&](int b) {
        switch (b) {
        case 1:
            if (accept_file_dialog(mode)) {
                result = 0;
                d.done = true;
            } else {
                dialogs::focus_to(d, 1);  // after a refusal; OK keeps the default look
            }
            break;
        case 2: d.done = true; break;
        default:
            ui::message_box(ui::print_newline, save ? text::save_help : text::load_help, save ? 11 : 8,
                            save ? 27 : 28, save ? 23 : 20, 75, "OK");
            break;
        }
    };
    dialogs::run_dialog(d);
    ui::close_window(handle);
    return result;
}

// Lets the user pick a data file from a directory. An unreadable directory and too many files are
// reported here, whereas an empty list is left for the caller to explain.
FileChoice choose_data_file(const std::string& directory) {
    std::string dir = std::string(data::trim_blanks(directory));
    // The chosen name is appended directly at the end, so the directory must finish with a
    // separator: "/data" becomes "/data/". An empty directory stays empty and stands for the
    // working directory.
    if (!dir.empty() && !files::ends_with_separator(dir)) dir = files::join_path(dir, "");

    std::vector<std::string> names;
    FileCondition failure = FileCondition::ok;
    if (!read_directory(dir, names, failure)) {
        report_file_error(failure, FileTask::loading);
        return {};
    }
    if (names.size() > static_cast<std::size_t>(max_listed_files)) {
        message(text::too_many, 10, 30, 14, 50, "Cancel");
        return {FileChoice::too_many, {}};
    }
    if (names.empty()) return {FileChoice::no_file, {}};
    const int chosen = ui::list_box(names, 14);
    // The list box counts from 1. A number outside the list means nothing was chosen, and choice 3
    // picks names[2].
    if (chosen < 1 || chosen > static_cast<int>(names.size())) return {};
    return {FileChoice::chosen, dir + names[static_cast<std::size_t>(chosen - 1)]};
}

void delete_data_file() {
    auto& st = screens_state::state();
    ui::show_status_window(26, "....Loading file names....", "", "Please Wait");
    const FileChoice choice = choose_data_file(st.default_path);
    ui::close_status_window();
    if (choice.outcome == FileChoice::no_file) {
        beep_message(text::no_data_file, 6, 18, 9, 62, "Cancel");
        return;
    }
    if (choice.outcome != FileChoice::chosen) return;
    int b = ui::message_box(ui::print_centred, "Do you really want to delete|" + choice.name + " ?|", 6, 15, 10, 65,
                            "OK", "Cancel");
    if (b != 1) return;
    if (const FileCondition c = platform::remove_file(files::native_path(choice.name)); c != FileCondition::ok)
        report_file_error(c, FileTask::saving);
}

void default_path_dialog() {
    auto& st = screens_state::state();
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, 5, 8, 12, 72);
    ui::window_line(7);
    print_at(0, 24, "DEFAULT PATH");
    print_at(2, 2, "Please enter the path for data files:");
    print_at(4, 2, "Default Path  :");
    print_at(4, 19, st.default_path);
    print_at(5, 2, "New Path      :");

    dialogs::Dialog d;
    d.fields = {dialogs::plain(dialogs::Kind::path, 1, " ", 5, 19, 45, 45)};
    d.button_count = 2;
    d.shift_tab_as_tab = true;
    d.after_press = dialogs::AfterPress::keep_default;
    d.open_buttons = [] {
        dialogs::open_push_button(1, ui::button_default, "OK", 8, 20);
        dialogs::open_push_button(2, ui::button_normal, "Cancel", 8, 38);
    };
    d.press = [&](int b) {
        if (b == 1 && !accept_default_path()) {
            dialogs::focus_to(d, 1);  // OK keeps the default look
            return;
        }
        d.done = true;
    };
    dialogs::run_dialog(d);
    ui::close_window(handle);
}

FileReport save_data_file() {
    auto& st = screens_state::state();
    if (file_dialog(DialogMode::save) != 0) return FileReport::nothing;
    ui::show_status_window(14, "....Saving....", "Please Wait", "<ESC : Abort>");
    FileCondition c = files::write_data_file(files::native_path(st.data_file_name), st.data, [] { return ui::read_key_nowait() == ui::key::esc; });
    ui::close_status_window();
    if (c == FileCondition::ok) st.data_file_in_use = files::native_path(st.data_file_name);
    // Esc leaves the file as it was, without a message.
    return report_file_error(c, FileTask::saving);
}

FileReport load_data_file() {
    auto& st = screens_state::state();
    if (file_dialog(DialogMode::load) != 0) return FileReport::nothing;
    if (st.data_file_name.empty()) {
        const FileChoice choice = choose_data_file(st.data_path);
        if (choice.outcome == FileChoice::no_file) {
            beep_message(text::no_data_file, 6, 18, 9, 62, "Cancel");
            return FileReport::nothing;
        }
        if (choice.outcome != FileChoice::chosen) return FileReport::nothing;
        st.data_file_name = choice.name;
    }
    ui::show_status_window(15, "....Loading....", "", "Please Wait");
    FileCondition c = files::read_data_file(files::native_path(st.data_file_name), st.data);
    ui::close_status_window();
    if (c == FileCondition::ok) st.data_file_in_use = files::native_path(st.data_file_name);
    // A file of another program or a damaged one is refused whole: nothing has changed.
    return report_file_error(c, FileTask::loading);
}

}  // namespace file_screens
