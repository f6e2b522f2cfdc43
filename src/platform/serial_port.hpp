#pragma once
// The serial port the radio cable hangs on: a terminal device (Linux) or COM port (Windows)
// opened exclusively in raw 9600 8N1 without flow control. COM1 and COM2 are names for
// two device paths that the command line may change.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// --- COM1 / COM2 device paths ---------------------------------------------------------
#ifdef _WIN32
constexpr const char* default_com1_path = "COM1";
constexpr const char* default_com2_path = "COM2";
#else
constexpr const char* default_com1_path = "/dev/ttyS0";
constexpr const char* default_com2_path = "/dev/ttyS1";
#endif
void set_com_path(int port, std::string path);  // port 1 or 2; others are ignored
std::string com_path(int port);                 // empty for a port other than 1 or 2
std::string com_name(int port);                 // "COM1", "COM2", or empty

// --- open failures ----------------------------------------------------------------------
enum class PortFailure { none, no_device, permission, busy, not_serial, other };

struct PortError {
    PortFailure kind = PortFailure::none;
    int error_number = 0;
    std::string group;  // owning group of the device, for the permission hint
    bool group_may_use = true;  // the group may read and write it: joining it helps
#ifdef _WIN32
    // The port's name ("COM5") and the COM ports present, for the reason's words.
    std::string name, present;
#endif
};

// The reason in the user's words; lines separated by '|'.
std::string port_failure_reason(const PortError& error);

// --- the port ---------------------------------------------------------------------------
class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens path as the port; on failure the port stays closed and error says why.
    bool open(const std::string& path, PortError* error = nullptr);
    void close();
#ifdef _WIN32
    bool is_open() const { return handle_ != nullptr || peer_ != nullptr; }
#else
    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
#endif

    // Writes every byte (waits up to write_timeout_ms for room); false when it cannot.
    bool write_all(std::string_view bytes);
    // True as soon as something can be read, false after timeout_ms without data.
    bool wait_readable(int timeout_ms);
    // Everything waiting right now; empty when nothing is.
    std::string read_available();
    // Drops everything received so far.
    void discard_input();
    // Whether path still names the device this port has open: false once the device went
    // away, or another took its path (a USB cable plugged in again).
    bool is_at(const std::string& path) const;

    static constexpr int write_timeout_ms = 2000;

private:
#ifdef _WIN32
    bool set_read_wait(unsigned long ms);  // 0: return at once with what is there
    void* handle_ = nullptr;
    std::string pending_;  // what a wait read before read_available was asked
    unsigned long read_wait_ = ~0ul;
    std::shared_ptr<class PortPeer> peer_;  // a device inside the program (platform/in_process_port.hpp)
    std::string peer_name_;
    std::string com_name_;   // "COM3": the name the handle was opened by
    void* taken_ = nullptr;  // the port's name held while open
#else
    int fd_ = -1;
#endif
};

}  // namespace platform
