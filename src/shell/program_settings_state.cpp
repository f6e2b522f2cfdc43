/*
 * Moves the program settings between their file, the run-wide state and the serial ports. Loading
 * fills the state and points the ports at the chosen devices; saving builds the settings from the
 * state again.
 */
#include "shell/program_settings_state.hpp"

#include "screens_state/state.hpp"
#include "file_screens/report_file_error.hpp"
#include "platform/serial_port.hpp"

namespace shell {

void load_program_settings(const std::string& path) {
    const files::ProgramSettings ps = files::load_program_settings(path);
    auto& s = screens_state::state();
    s.verify_after_program = ps.verify_after_program;
    s.backup_before_program = ps.backup_before_program;
    s.com1_device = ps.com1;
    s.com2_device = ps.com2;
    // An empty device leaves the port's path alone, so the built-in one stays in force.
    if (!ps.com1.empty()) platform::set_com_path(1, ps.com1);
    if (!ps.com2.empty()) platform::set_com_path(2, ps.com2);
}

files::ProgramSettings program_settings_of_state() {
    const auto& s = screens_state::state();
    files::ProgramSettings ps;
    ps.verify_after_program = s.verify_after_program;
    ps.backup_before_program = s.backup_before_program;
    // The device comes from the state and not from the port, so a path given for one run is not
    // saved.
    ps.com1 = s.com1_device;
    ps.com2 = s.com2_device;
    return ps;
}

void save_program_settings(const std::string& path, bool report_failure) {
    const auto condition = files::save_program_settings(path, program_settings_of_state());
    // A failed save is silent unless the caller asked for a report.
    if (condition != platform::FileCondition::ok && report_failure) file_screens::report_file_error(condition, file_screens::FileTask::saving);
}

std::string built_in_com_path(int port) {
    return port == 2 ? platform::default_com2_path : platform::default_com1_path;
}

}  // namespace shell
