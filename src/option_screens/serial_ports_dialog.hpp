#pragma once
// SetUp, Serial ports: the serial devices found, and the device COM1 and COM2 use. The
// dialog is given the devices (the shell lists them), so that it knows nothing of sysfs.
#include <string>
#include <string_view>
#include <vector>

namespace option_screens {

struct PortDevice {
    std::string path;                // "/dev/ttyUSB0"
    std::vector<std::string> by_id;  // its /dev/serial/by-id names, maybe none
    std::string usb;                 // "0403:6001"; empty when not on USB
    bool may_open = false;           // this user may open it
    std::string hint;                // what to do when it may not (join a group)
};

// The name a choice of d is kept by: its first by-id name, which survives replugging into
// another socket, else its device path.
std::string saved_name(const PortDevice& d);
// Whether a kept name (a by-id name or a device path) stands for d.
bool names_device(std::string_view name, const PortDevice& d);

// The kept names of the two ports; empty: the built-in device.
struct PortChoice {
    std::string com1, com2;
    bool operator==(const PortChoice&) const = default;
};

// One entry of a port's selector.
struct PortOption {
    std::string name;  // kept name, empty for the built-in device
    std::string text;  // as shown
};
// The built-in device (found among the devices or not), each other device found, and a
// kept name that no device answers to (shown as missing, so that OK does not lose it).
std::vector<PortOption> port_options(const std::vector<PortDevice>& devices, std::string_view built_in,
                                     std::string_view kept);

// Runs the dialog. OK: true with choice set; Cancel or Esc: false, choice unchanged.
// run_notes, a line each, are shown under the ports: what they use for this run only.
bool choose_serial_ports(const std::vector<PortDevice>& devices, PortChoice& choice,
                         std::string_view built_in_com1, std::string_view built_in_com2,
                         const std::vector<std::string>& run_notes = {});

// Texts and places the tests look for.
inline constexpr std::string_view serial_ports_title = "SERIAL PORTS";
inline constexpr std::string_view no_devices_text = "No serial devices found";
inline constexpr std::string_view missing_suffix = " (missing)";
inline constexpr std::string_view built_in_suffix = " (built-in)";

}  // namespace option_screens
