/*
 * Gathers the serial devices for the ports dialog, takes the user's choice for COM1 and COM2 and
 * applies it. The choices go into the run state first; then a port whose choice changed is pointed
 * at its device and loses its run-only note. Those notes and the replaceable lister sit in
 * function-local statics, so they last as long as the program.
 */
#include "shell/serial_ports.hpp"

#include "screens_state/state.hpp"
#include "platform/serial_devices.hpp"
#include "platform/serial_port.hpp"
#include "shell/program_settings_state.hpp"

namespace shell {

namespace {

DeviceLister& lister() {
    static DeviceLister instance;
    return instance;
}

// Any number but 2 lands in COM1's slot, which is why set_run_device checks the port before it
// stores.
std::string& run_device(int port) {
    static std::string devices[2];
    return devices[port == 2 ? 1 : 0];
}

// "This run only: COM1 is the emulated radio (--demo)", a line for each port that does not
// use its choice.
std::vector<std::string> run_notes() {
    std::vector<std::string> notes;
    for (int p = 1; p <= 2; ++p)
        if (!run_device(p).empty()) notes.push_back("This run only: " + platform::com_name(p) + " is " + run_device(p));
    return notes;
}

}  // namespace

std::vector<option_screens::PortDevice> serial_devices_found() {
    // An empty std::function tests false, so without a replacement the platform's own list is
    // used.
    if (lister()) return lister()();
    std::vector<option_screens::PortDevice> out;
    for (const platform::SerialDevice& d : platform::list_serial_devices()) {
        option_screens::PortDevice p;
        p.path = d.path;
        p.by_id = d.by_id;
        if (!d.vendor_id.empty() || !d.product_id.empty()) p.usb = d.vendor_id + ":" + d.product_id;
        p.may_open = d.may_open;
        p.hint = platform::access_hint(d);
        out.push_back(std::move(p));
    }
    return out;
}

void set_device_lister(DeviceLister l) { lister() = std::move(l); }

void set_run_device(int port, std::string what) {
    if (port == 1 || port == 2) run_device(port) = std::move(what);
}

void command_serial_ports() {
    auto& s = screens_state::state();
    option_screens::PortChoice choice{s.com1_device, s.com2_device};
    const option_screens::PortChoice before = choice;
    if (!option_screens::choose_serial_ports(serial_devices_found(), choice, built_in_com_path(1), built_in_com_path(2),
                                      run_notes()))
        return;
    s.com1_device = choice.com1;
    s.com2_device = choice.com2;
    // Compared with the earlier choice, not with the device in use: confirming the dialog
    // unchanged leaves a run-only device in place.
    if (choice.com1 != before.com1) {
        platform::set_com_path(1, choice.com1.empty() ? built_in_com_path(1) : choice.com1);
        run_device(1).clear();
    }
    if (choice.com2 != before.com2) {
        platform::set_com_path(2, choice.com2.empty() ? built_in_com_path(2) : choice.com2);
        run_device(2).clear();
    }
}

}  // namespace shell
