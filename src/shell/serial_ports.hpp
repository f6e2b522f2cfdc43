#pragma once
// SetUp, Serial ports: the devices found, and the device chosen for COM1 and COM2, kept in
// the run state (kt730r.cfg at exit) and used by Program and Read from then on.
#include <functional>
#include <string>
#include <vector>

#include "option_screens/serial_ports_dialog.hpp"

namespace shell {

using DeviceLister = std::function<std::vector<option_screens::PortDevice>()>;
// The serial devices of this machine, for this user.
std::vector<option_screens::PortDevice> serial_devices_found();
// Tests give a fake list; an empty function goes back to this machine's.
void set_device_lister(DeviceLister lister);

// What port (1, 2) uses for this run only instead of its choice ("the emulated radio
// (--demo)", "/dev/ttyUSB7 (--com2)"); empty: its choice. The dialog tells it.
void set_run_device(int port, std::string what);

// The command. After OK a port whose choice changed uses the new device at once; a port
// left as it was keeps the device it has (a --com1, --com2 or --demo device of this run).
void command_serial_ports();

}  // namespace shell
