#pragma once
// The file dialogs: load and save dialog, the data file list, Delete, the default path
// dialog; and the File, Load and File, Save commands built on them.
#include <string>

#include "file_screens/report_file_error.hpp"

namespace file_screens {

enum class DialogMode { load, save };

// 0 when the dialog ended with OK (data_file_name and data_path set; a load with a blank
// name leaves data_file_name empty, for the list of data_path), 1 when cancelled.
int file_dialog(DialogMode mode);

// What the data file list gave.
struct FileChoice {
    enum Outcome { none_chosen, chosen, no_file, too_many } outcome = none_chosen;
    std::string name;  // the chosen file with its directory
};
// The list of the data files of a directory (empty: the working directory). none_chosen
// when cancelled or after a directory error (already shown); too_many after its message;
// no_file, with nothing shown, when the directory holds no data file.
FileChoice choose_data_file(const std::string& directory);
constexpr int max_listed_files = 3000;

void delete_data_file();     // File, Delete
void default_path_dialog();  // SetUp, Default data path
// File, Save (F2) and File, Load (F4); what was reported of the write or read (nothing
// when the dialog was left without one).
FileReport save_data_file();
FileReport load_data_file();

// The name of the directory test file the default path dialog creates in each level.
inline constexpr const char* path_test_file = "th1.tst";

}  // namespace file_screens
