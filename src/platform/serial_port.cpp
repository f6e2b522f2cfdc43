/*
 * Keeps the changeable device paths of ports 1 and 2 for the life of the program.
 */
#include "platform/serial_port.hpp"

namespace platform {

namespace {

// Callers check the port first: anything but 2, even 7, lands on the COM1 slot.
std::string& path_slot(int port) {
    static std::string com1 = default_com1_path;
    static std::string com2 = default_com2_path;
    return port == 2 ? com2 : com1;
}

}  // namespace

void set_com_path(int port, std::string path) {
    if (port == 1 || port == 2) path_slot(port) = std::move(path);
}

std::string com_path(int port) { return port == 1 || port == 2 ? path_slot(port) : std::string(); }

std::string com_name(int port) { return port == 1 || port == 2 ? "COM" + std::to_string(port) : std::string(); }

}  // namespace platform
