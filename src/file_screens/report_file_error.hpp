#pragma once
// Telling the user what went wrong with a file: a beep and a message box with the one
// button "Cancel". Every file message of the program is listed here; dialogs that show one
// at a place of their own take its text from here.
#include <string_view>

#include "platform/file_errors.hpp"

namespace file_screens {

struct FileMessage {
    std::string_view text;
    int row1, col1, row2, col2;
};

inline constexpr FileMessage disk_full_message{"Disk is full", 6, 35, 9, 59};
inline constexpr FileMessage write_protected_message{"Disk is write-protected", 6, 35, 9, 62};
inline constexpr FileMessage not_ready_message{"Disk is not ready", 6, 35, 9, 55};
inline constexpr FileMessage path_not_found_message{"Path is not found", 6, 35, 9, 55};
inline constexpr FileMessage drive_not_found_message{"Drive does not exist", 8, 30, 11, 51};
inline constexpr FileMessage not_data_file_message{"This is not data file of KT730R V1.8", 6, 25, 9, 72};
// A load is all or nothing, so a file that cannot be read whole is refused and said so.
inline constexpr FileMessage damaged_file_message{"Data file is damaged|Nothing was loaded", 6, 27, 9, 53};
// Errors without a message of their own: a failed save or load must never look like success.
inline constexpr FileMessage write_failed_message{"Cannot write the file|Nothing was saved", 6, 27, 9, 53};
inline constexpr FileMessage read_failed_message{"Cannot read the file|Nothing was loaded", 6, 27, 9, 53};
inline constexpr std::string_view file_message_button = "Cancel";

// The message of a fault of the disk or the path (full, write-protected, not ready, path
// not found or not accessible, no such drive), or nullptr for any other condition.
const FileMessage* fault_message(platform::FileCondition condition);

// What the program was doing with the file when the condition arose (a delete counts as
// saving: the disk is written).
enum class FileTask { saving, loading };

// The message for a condition, or nullptr when the condition is shown by no message
// (ok, aborted, file not found).
const FileMessage* file_message(platform::FileCondition condition, FileTask task);

// Beeps and shows the message in its box with the button "Cancel".
void show_file_message(const FileMessage& message);

// What report_file_error did.
enum class FileReport {
    nothing,    // ok or aborted
    not_found,  // the file is not there; no message
    fault,      // the message of a fault of the system or the disk
    refused,    // the message of a file the program refuses (not a data file, damaged)
};

// Beeps and shows the message of the condition.
FileReport report_file_error(platform::FileCondition condition, FileTask task);

}  // namespace file_screens
