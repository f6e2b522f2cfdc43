#pragma once
// kt730r.cfg and the run: read before the command line's --com1/--com2/--demo take their
// turn, kept in the run state while SetUp changes it, written at exit beside display.cfg.
#include <string>

#include "files/program_settings.hpp"

namespace shell {

// Reads kt730r.cfg into the run state and points COM1/COM2 at the devices it names (a
// port it leaves empty keeps the device it has). A missing or damaged file gives the
// defaults.
void load_program_settings(const std::string& path = std::string(files::program_settings_name));

// The settings as the run state holds them.
files::ProgramSettings program_settings_of_state();

// Writes kt730r.cfg whole from the run state. A failure is reported (a beep and the save
// error's box) when report_failure is set.
void save_program_settings(const std::string& path = std::string(files::program_settings_name),
                           bool report_failure = true);

// The device COMn uses when nothing is chosen for it.
std::string built_in_com_path(int port);

}  // namespace shell
