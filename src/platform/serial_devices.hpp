#pragma once
// The serial devices of this machine: /dev/ttyUSB*, /dev/ttyACM* and /dev/ttyS* that are
// real ports, their /dev/serial/by-id names, what sysfs says of their USB device, and
// whether a given user may open them. The listing reads a directory tree (the root "/"
// in the program, a fake tree in tests); only the last-resort probe touches a device.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Who wants to open the device.
struct Identity {
    unsigned uid = 0;             // uid_t on Linux
    std::vector<unsigned> groups;  // gid_t: the effective group and the supplementary groups
    std::string user;           // the login name, for "log in again" hints
};
Identity current_identity();

struct SerialDevice {
    std::string path;                // "/dev/ttyUSB0"
    std::vector<std::string> by_id;  // "/dev/serial/by-id/usb-..."
    std::string driver;              // "ftdi_sio", "cdc_acm", "serial8250"; may be empty
    // From the USB device above the port in sysfs; empty for a port that is not on USB.
    std::string vendor_id, product_id, manufacturer, product, serial;
    bool may_open = false;
    std::string group;         // the device's group (a name where the tree has one)
    bool member_elsewhere = false;  // the user is in that group, but not in this session
    bool group_may_use = true;      // that group may read and write it: joining it helps
};

// Asked about a device that sysfs cannot tell about: true when it answers as a real port.
using PortProbe = std::function<bool(const std::string& device_path)>;
// TIOCGSERIAL on the device: a type other than PORT_UNKNOWN.
bool serial_type_known(const std::string& device_path);

// The devices under root, sorted by name (ttyACM, ttyS, ttyUSB; numbers in order).
std::vector<SerialDevice> list_serial_devices(const std::filesystem::path& root, const Identity& who,
                                              const PortProbe& probe = {});
// This machine, this user.
std::vector<SerialDevice> list_serial_devices();

// One line: path, USB vendor:product, maker, product, serial, driver, by-id names, access.
std::string device_line(const SerialDevice& device);
// What to do about a device this user may not open; empty when it may.
std::string access_hint(const SerialDevice& device);

}  // namespace platform
