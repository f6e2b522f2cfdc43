#pragma once
// The screens' run-wide state: the data being edited, the current system and its backups,
// the settings and the radio's texts. One instance for the whole run, reached through
// state(); the core never sees it, it is handed what it needs. Tests call reset_state() to
// start from a fresh instance.
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/programming_data.hpp"

namespace screens_state {

using data::CommonData;
using data::GroupRecord;
using data::ProgrammingData;
using data::SystemRecord;

struct RunState {
    ProgrammingData data;
    int16_t current_system = 1;
    SystemRecord system_backup;
    GroupRecord group_backup;

    // settings
    int16_t colour_monitor = 0;  // -1 colour, 0 monochrome
    int16_t com_port = 1;        // 1 COM1, 2 COM2, 0 none
    std::string default_path;
    std::string data_path;
    std::string data_file_name;
    // The data file the data were last loaded from or saved to, as the programming log
    // names it; empty after Clear and after a Read replaced the data.
    std::string data_file_in_use;

    // kt730r.cfg, the settings the DOS release never had (files/program_settings.hpp).
    // comN_device is the device chosen in SetUp for COMn, never a --comN or --demo path
    // given for one run; empty means the built-in device.
    bool verify_after_program = false;
    bool backup_before_program = false;
    std::string com1_device;
    std::string com2_device;

    std::string serial_number;
    std::string message_id;        // up to 23 characters
    std::string reading_password;  // up to 8 characters; never logged or written to a file

    // --records as an absolute path; empty: the default records directory.
    std::filesystem::path records_dir;
};

RunState& state();
void reset_state();

// Short hands for the current system and its group.
inline SystemRecord& current_system_record() { return state().data.systems[state().current_system]; }
inline GroupRecord& current_group_record() { return state().data.groups[state().current_system]; }

}  // namespace screens_state
