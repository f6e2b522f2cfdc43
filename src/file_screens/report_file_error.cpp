/*
 * Turns a file condition into at most one beep and message box, and tells the caller which kind of
 * outcome it was. report_file_error asks file_message for the text; file_message leaves the disk
 * and path faults to fault_message and falls back on a general text chosen by the task. The
 * messages are constants at namespace scope, so the returned pointers stay valid and nobody frees
 * them.
 */
#include "file_screens/report_file_error.hpp"

#include "ui/toolkit.hpp"

namespace file_screens {

using platform::FileCondition;

const FileMessage* fault_message(FileCondition condition) {
    switch (condition) {
    case FileCondition::disk_full: return &disk_full_message;
    case FileCondition::write_protected: return &write_protected_message;
    case FileCondition::not_ready: return &not_ready_message;
    case FileCondition::path_not_found:
    case FileCondition::access_error: return &path_not_found_message;
    case FileCondition::drive_not_found: return &drive_not_found_message;
    default: return nullptr;
    }
}

const FileMessage* file_message(FileCondition condition, FileTask task) {
    const bool saving = task == FileTask::saving;
    switch (condition) {
    case FileCondition::ok:
    case FileCondition::aborted:
    case FileCondition::file_not_found: return nullptr;
    // A full or write-protected disk can only be met while writing; when reading it is an
    // error like any other.
    case FileCondition::disk_full:
    case FileCondition::write_protected:
        // Example: disk_full while loading gives read_failed_message, while saving it gives
        // disk_full_message.
        return saving ? fault_message(condition) : &read_failed_message;
    case FileCondition::not_data_file: return &not_data_file_message;
    case FileCondition::damaged: return &damaged_file_message;
    default: break;
    }
    // From here on the answer is not nullptr: a condition without a text of its own, such as
    // already_exists, gets the general one.
    if (const FileMessage* m = fault_message(condition)) return m;
    return saving ? &write_failed_message : &read_failed_message;
}

void show_file_message(const FileMessage& m) {
    ui::beep();
    ui::message_box(ui::print_centred, m.text, m.row1, m.col1, m.row2, m.col2, file_message_button);
}

FileReport report_file_error(FileCondition condition, FileTask task) {
    // This test must come first: file_message answers nullptr for file_not_found as well as for
    // ok, so the caller would get nothing instead of not_found.
    if (condition == FileCondition::file_not_found) return FileReport::not_found;
    const FileMessage* m = file_message(condition, task);
    if (m == nullptr) return FileReport::nothing;
    show_file_message(*m);
    return condition == FileCondition::not_data_file || condition == FileCondition::damaged ? FileReport::refused
                                                                                            : FileReport::fault;
}

}  // namespace file_screens
