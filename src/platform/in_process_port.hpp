#pragma once
// A device inside the program that a SerialPort opens by its name as it would a COM port:
// on Windows, where there are no pseudo-terminals, the emulated radio of --demo. What the
// port writes reaches the device at once; what it answers becomes readable at the time
// the device says.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PortPeer {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~PortPeer() = default;
    // What the port wrote, at now.
    virtual void receive(std::string_view bytes, Clock::time_point now) = 0;
    // Everything that has arrived by now, taken away.
    virtual std::string take(Clock::time_point now) = 0;
    // When the next character arrives; none while nothing is on its way.
    virtual std::optional<Clock::time_point> next_arrival() const = 0;
    // Whether the device is there at now: one whose link went away for a while is neither
    // opened nor still at its name until it is back.
    virtual bool present(Clock::time_point) { return true; }
};

// The name is the port's "device path"; one opener at a time, as a COM port.
void attach_in_process_port(const std::string& name, std::shared_ptr<PortPeer> peer);
void detach_in_process_port(const std::string& name);

// The peer of that name, present, and whether it was free (it is then taken until release).
std::shared_ptr<PortPeer> find_in_process_port(const std::string& name, bool& busy);
void release_in_process_port(const std::string& name);
// Whether name is attached now, to peer, and present: false once its radio was taken off.
bool in_process_port_is(const std::string& name, const PortPeer* peer);

}  // namespace platform
