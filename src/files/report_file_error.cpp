/*
 * Turns the condition a file operation ended with into what the user sees. file_message picks the
 * message, with saving deciding between the read and write wording, and report_file_error sets
 * error_flag in the shared run state, beeps and shows the box. The conditions ok and aborted show
 * nothing and leave the flag as it was.
 */
#include "files/report_file_error.hpp"

#include "data/state.hpp"
#include "ui/toolkit.hpp"

namespace files {

using platform::FileCondition;

const FileMessage* file_message(FileCondition condition, bool saving) {
    switch (condition) {
    case FileCondition::ok:
    case FileCondition::aborted:
    case FileCondition::file_not_found: return nullptr;
    // A full or write-protected disk can only be met while writing; when reading it is an
    // error like any other.
    case FileCondition::disk_full: return saving ? &disk_full_message : &read_failed_message;
    case FileCondition::write_protected:
        return saving ? &write_protected_message : &read_failed_message;
    case FileCondition::not_ready: return &not_ready_message;
    case FileCondition::path_not_found:
    case FileCondition::access_error: return &path_not_found_message;
    case FileCondition::drive_not_found: return &drive_not_found_message;
    case FileCondition::not_data_file: return &not_data_file_message;
    case FileCondition::damaged: return &damaged_file_message;
    case FileCondition::already_exists:
    case FileCondition::other: return saving ? &write_failed_message : &read_failed_message;
    }
    return nullptr;
}

void report_file_error(FileCondition condition, bool saving) {
    data::RunState& s = data::state();
    // This must come before the lookup: file_message gives null for a missing file, and the return
    // on null would leave the flag unset.
    if (condition == FileCondition::file_not_found) {
        s.error_flag = 2;
        return;
    }
    const FileMessage* m = file_message(condition, saving);
    if (m == nullptr) return;
    // These two conditions still show their message but leave error_flag untouched.
    if (condition != FileCondition::not_data_file && condition != FileCondition::damaged)
        s.error_flag = 1;
    ui::beep();
    ui::message_box(ui::print_centred, m->text, m->row1, m->col1, m->row2, m->col2,
                    file_message_button);
}

}  // namespace files
