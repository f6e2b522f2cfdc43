// The serial device listing over a fake /dev and /sys tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "files/temp_dir.hpp"
#include "platform/serial_devices.hpp"

namespace {

namespace fs = std::filesystem;

class SerialDevices : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path();
        fs::create_directories(root / "dev/serial/by-id");
        fs::create_directories(root / "sys/class/tty");
        fs::create_directories(root / "etc");
        // My own group is the file's group, so a test can give a node to "dialout" only by
        // naming the node's gid in etc/group under that name and leaving the user out of it.
        me.uid = ::getuid() + 1;  // never the owner of the nodes, never root
        me.groups = {9999};
        me.user = "dealer";
        testing_files::spit((root / "etc/group").string(),
                            "other:x:" + std::to_string(::getgid() + 1) + ":dealer\ndialout:x:" +
                                std::to_string(::getgid()) + ":dealer\n");
    }
    // A device node (a plain file here) with a mode.
    void node(const std::string& name, mode_t mode) {
        const fs::path p = root / "dev" / name;
        testing_files::spit(p.string(), "");
        ::chmod(p.c_str(), mode);
    }
    void file(const fs::path& p, const std::string& content) {
        fs::create_directories(p.parent_path());
        testing_files::spit(p.string(), content + "\n");
    }
    void link(const fs::path& target, const fs::path& at) {
        fs::create_directories(at.parent_path());
        fs::create_symlink(target, at);
    }

    testing_files::TempDir dir;
    fs::path root;
    platform::Identity me;
};

TEST_F(SerialDevices, ListsRealPortsWithTheirUsbDeviceByIdNamesAndAccess) {
    // A USB cable: the port's device sits under an interface of the USB device.
    const fs::path usb = root / "sys/devices/pci0000:00/usb1/1-1";
    file(usb / "idVendor", "0403");
    file(usb / "idProduct", "6001");
    file(usb / "manufacturer", "FTDI");
    file(usb / "product", "FT232R USB UART");
    file(usb / "serial", "A50285BI");
    fs::create_directories(usb / "1-1:1.0/ttyUSB0");
    fs::create_directories(root / "sys/bus/usb-serial/drivers/ftdi_sio");
    link("../../../../../../bus/usb-serial/drivers/ftdi_sio", usb / "1-1:1.0/ttyUSB0/driver");
    link("../../../devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0", root / "sys/class/tty/ttyUSB0/device");
    node("ttyUSB0", 0666);
    link("../../ttyUSB0", root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

    // A UART on the board, and the placeholders the 8250 driver leaves for absent ones.
    file(root / "sys/class/tty/ttyS0/type", "4");
    node("ttyS0", 0660);
    file(root / "sys/class/tty/ttyS1/type", "0");
    node("ttyS1", 0660);
    // A USB modem port this user may not open yet.
    file(root / "sys/devices/usb2/2-1/idVendor", "2341");
    file(root / "sys/devices/usb2/2-1/idProduct", "0043");
    fs::create_directories(root / "sys/devices/usb2/2-1/2-1:1.0");
    link("../../../devices/usb2/2-1/2-1:1.0", root / "sys/class/tty/ttyACM0/device");
    node("ttyACM0", 0660);
    // A node without sysfs: only the probe can tell.
    node("ttyUSB7", 0666);
    node("ttyUSBx", 0666);  // not a port name
    node("tty1", 0666);

    std::vector<std::string> probed;
    const auto devices = platform::list_serial_devices(root, me, [&](const std::string& p) {
        probed.push_back(p);
        return false;
    });

    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].path, "/dev/ttyACM0");
    EXPECT_EQ(devices[1].path, "/dev/ttyS0");
    EXPECT_EQ(devices[2].path, "/dev/ttyUSB0");
    EXPECT_EQ(probed, std::vector<std::string>{(root / "dev/ttyUSB7").string()});

    const auto& cable = devices[2];
    EXPECT_EQ(cable.vendor_id, "0403");
    EXPECT_EQ(cable.product_id, "6001");
    EXPECT_EQ(cable.serial, "A50285BI");
    EXPECT_EQ(cable.driver, "ftdi_sio");
    EXPECT_EQ(cable.by_id, std::vector<std::string>{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"});
    EXPECT_TRUE(cable.may_open);
    EXPECT_EQ(platform::device_line(cable),
              "/dev/ttyUSB0: USB 0403:6001 FTDI FT232R USB UART, serial A50285BI (ftdi_sio); "
              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0; can be opened");

    // Listed in etc/group but not in this session's groups: log in again.
    const auto& modem = devices[0];
    EXPECT_EQ(modem.vendor_id, "2341");
    EXPECT_FALSE(modem.may_open);
    EXPECT_EQ(modem.group, "dialout");
    EXPECT_NE(platform::access_hint(modem).find("log in again"), std::string::npos);
}

TEST_F(SerialDevices, AUserOutsideTheGroupIsToldWhichGroupToJoin) {
    file(root / "sys/class/tty/ttyS0/type", "4");
    node("ttyS0", 0660);
    testing_files::spit((root / "etc/group").string(), "uucp:x:" + std::to_string(::getgid()) + ":\n");

    auto devices = platform::list_serial_devices(root, me);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0].may_open);
    EXPECT_EQ(platform::device_line(devices[0]),
              "/dev/ttyS0: serial port; cannot be opened: join the group uucp "
              "(sudo usermod -aG uucp $USER, then log in again)");

    me.groups.push_back(::getgid());
    devices = platform::list_serial_devices(root, me);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].may_open);
}

TEST_F(SerialDevices, AGroupWithoutReadAndWriteIsNotSuggested) {
    // crw------- and crw-r----- root root: joining the group would not help.
    file(root / "sys/class/tty/ttyS0/type", "4");
    file(root / "sys/class/tty/ttyS1/type", "4");
    node("ttyS0", 0600);
    node("ttyS1", 0640);
    testing_files::spit((root / "etc/group").string(), "root:x:" + std::to_string(::getgid()) + ":\n");
    const auto devices = platform::list_serial_devices(root, me);
    ASSERT_EQ(devices.size(), 2u);
    for (const auto& d : devices) {
        EXPECT_FALSE(d.may_open) << d.path;
        EXPECT_EQ(platform::device_line(d), d.path + ": serial port; cannot be opened: the device is not open to "
                                                     "this user (its group may not read and write it)");
    }
}

TEST_F(SerialDevices, NoDevTreeGivesNoDevices) {
    EXPECT_TRUE(platform::list_serial_devices(root / "nowhere", me).empty());
}

}  // namespace
