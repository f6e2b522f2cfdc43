#include "platform/in_process_port.hpp"

#include <map>
#include <mutex>

namespace platform {

namespace {

struct Entry {
    std::shared_ptr<PortPeer> peer;
    bool taken = false;
};

std::mutex g_lock;
std::map<std::string, Entry>& ports() {
    static std::map<std::string, Entry> all;
    return all;
}

}  // namespace

void attach_in_process_port(const std::string& name, std::shared_ptr<PortPeer> peer) {
    std::lock_guard<std::mutex> hold(g_lock);
    ports()[name] = Entry{std::move(peer), false};
}

void detach_in_process_port(const std::string& name) {
    std::lock_guard<std::mutex> hold(g_lock);
    ports().erase(name);
}

std::shared_ptr<PortPeer> find_in_process_port(const std::string& name, bool& busy) {
    std::lock_guard<std::mutex> hold(g_lock);
    busy = false;
    auto it = ports().find(name);
    if (it == ports().end() || !it->second.peer->present(PortPeer::Clock::now())) return nullptr;
    if (it->second.taken) {
        busy = true;
        return nullptr;
    }
    it->second.taken = true;
    return it->second.peer;
}

bool in_process_port_is(const std::string& name, const PortPeer* peer) {
    std::lock_guard<std::mutex> hold(g_lock);
    const auto it = ports().find(name);
    return it != ports().end() && it->second.peer.get() == peer && it->second.peer->present(PortPeer::Clock::now());
}

void release_in_process_port(const std::string& name) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = ports().find(name);
    if (it != ports().end()) it->second.taken = false;
}

}  // namespace platform
