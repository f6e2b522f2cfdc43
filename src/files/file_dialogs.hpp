#pragma once
// The file dialogs: load and save dialog, the data file list, Delete, the default path
// dialog; and the File, Load and File, Save commands built on them.
#include <string>

namespace files {

enum class DialogMode { load, save };

// 0 when the dialog ended with OK (data_file_name and data_path set), 1 when cancelled.
int file_dialog(DialogMode mode);

// The list of data files in the directory held in data_file_name; leaves the chosen full
// name, the empty text (cancelled or a directory error), "NO FILE" or "TOO MANY" there.
void choose_data_file();
constexpr int max_listed_files = 3000;

void delete_data_file();     // File, Delete
void default_path_dialog();  // SetUp, Default data path
void save_data_file();       // File, Save (F2)
void load_data_file();       // File, Load (F4)

// The name of the directory test file the default path dialog creates in each level.
inline constexpr const char* path_test_file = "th1.tst";

}  // namespace files
