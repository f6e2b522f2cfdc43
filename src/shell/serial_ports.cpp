#include "shell/serial_ports.hpp"

#include "data/state.hpp"
#include "platform/serial_devices.hpp"
#include "platform/serial_port.hpp"
#include "shell/program_settings_state.hpp"

namespace shell {

namespace {

DeviceLister& lister() {
    static DeviceLister instance;
    return instance;
}

}  // namespace

std::vector<options::PortDevice> serial_devices_found() {
    if (lister()) return lister()();
    std::vector<options::PortDevice> out;
    for (const platform::SerialDevice& d : platform::list_serial_devices()) {
        options::PortDevice p;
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

void command_serial_ports() {
    auto& s = data::state();
    options::PortChoice choice{s.com1_device, s.com2_device};
    const options::PortChoice before = choice;
    if (!options::choose_serial_ports(serial_devices_found(), choice, built_in_com_path(1), built_in_com_path(2)))
        return;
    s.com1_device = choice.com1;
    s.com2_device = choice.com2;
    if (choice.com1 != before.com1)
        platform::set_com_path(1, choice.com1.empty() ? built_in_com_path(1) : choice.com1);
    if (choice.com2 != before.com2)
        platform::set_com_path(2, choice.com2.empty() ? built_in_com_path(2) : choice.com2);
}

}  // namespace shell
