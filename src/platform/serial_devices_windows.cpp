/*
 * Lists COM ports by merging two sources in a map keyed by port number: the registry's device map
 * gives the name and driver device, and the Ports setup class gives the friendly name. Either
 * source can add a port the other lacks. Access is not examined here, so each listed port is
 * marked as one that may be opened and the hint is empty.
 */
#include "platform/serial_devices.hpp"

#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <map>

#include "platform/windows_text.hpp"

namespace platform {

namespace {

// Gives 0 for anything but "COM" and digits, and the callers skip 0. "COM12" runs 1, then 1 * 10 +
// 2 = 12.
int com_number(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return 0;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

std::wstring registry_text(HKEY key, const wchar_t* value) {
    wchar_t buf[256];
    // One character is held back because registry text need not end in a null; the terminator is
    // then set at size / 2, at most index 255. Longer text makes the query fail and gives an empty
    // string.
    DWORD size = sizeof buf - sizeof(wchar_t), type = 0;
    if (::RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS || type != REG_SZ)
        return {};
    buf[size / sizeof(wchar_t)] = 0;
    return buf;
}

// The ports the serial drivers registered: HARDWARE\DEVICEMAP\SERIALCOMM, value data "COMn".
void registered_ports(std::map<int, SerialDevice>& ports) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        wchar_t value[256], data[64];
        // value_len counts characters but data_size counts bytes. Both are set anew on each turn
        // because the call overwrites them with the lengths it found.
        DWORD value_len = 256, data_size = sizeof data - sizeof(wchar_t), type = 0;
        if (::RegEnumValueW(key, i, value, &value_len, nullptr, &type, reinterpret_cast<BYTE*>(data), &data_size) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ) continue;
        data[data_size / sizeof(wchar_t)] = 0;
        const std::string name = narrow(data);
        if (const int n = com_number(name)) {
            SerialDevice& d = ports[n];
            d.path = name;
            d.driver = narrow(value);  // "\Device\Serial0", "\Device\VCP0"
        }
    }
    ::RegCloseKey(key);
}

// The friendly names ("USB Serial Port (COM3)") of the Ports class.
void friendly_names(std::map<int, SerialDevice>& ports) {
    HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return;
    SP_DEVINFO_DATA info{};
    // The setup functions check cbSize, so it must be set before the first call.
    info.cbSize = sizeof info;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &info); ++i) {
        HKEY key = ::SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        const std::string name = narrow(registry_text(key, L"PortName"));
        ::RegCloseKey(key);
        const int n = com_number(name);
        // The Ports class also holds printer ports; a name like "LPT1" gives 0 and is passed over.
        if (!n) continue;
        wchar_t friendly[256] = {};
        DWORD type = 0;
        // Finds the entry made from the registry or creates a new one; a driver already stored
        // there is kept.
        SerialDevice& d = ports[n];
        d.path = name;
        if (::SetupDiGetDeviceRegistryPropertyW(set, &info, SPDRP_FRIENDLYNAME, &type, reinterpret_cast<BYTE*>(friendly),
                                                sizeof friendly - sizeof(wchar_t), nullptr)) {
            std::string text = narrow(friendly);
            // The name ends in " (COM3)" already said by the path.
            const std::string tail = " (" + name + ")";
            // "USB Serial Port (COM3)" on COM3 becomes "USB Serial Port". A name that consists of
            // the tail alone is left whole, so product does not become empty.
            if (text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
                text.resize(text.size() - tail.size());
            d.product = text;
        }
    }
    ::SetupDiDestroyDeviceInfoList(set);
}

}  // namespace

// Nothing on this side reads an identity, so the default one will do.
Identity current_identity() { return {}; }

bool serial_type_known(const std::string&) { return true; }

// The tree of Linux' sysfs has no counterpart: Windows is asked itself.
std::vector<SerialDevice> list_serial_devices(const std::filesystem::path&, const Identity&, const PortProbe&) {
    return list_serial_devices();
}

std::vector<SerialDevice> list_serial_devices() {
    std::map<int, SerialDevice> ports;
    registered_ports(ports);
    friendly_names(ports);
    std::vector<SerialDevice> out;
    // The map runs by number, so COM3 comes before COM10.
    for (auto& [n, d] : ports) {
        d.may_open = true;
        out.push_back(d);
    }
    return out;
}

std::string access_hint(const SerialDevice&) { return {}; }

std::string device_line(const SerialDevice& d) {
    std::string line = d.path + ":";
    // Without a friendly name the line reads "COM3: serial port".
    line += d.product.empty() ? " serial port" : " " + d.product;
    return line;
}

}  // namespace platform
