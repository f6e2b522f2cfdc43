#pragma once
// Runs the emulated radio (kt730r-radio) as a child process on a link path in a fresh
// temporary directory; stops it when it goes out of scope. Used by --demo and the tests.
// On Windows it is the in-process radio (in_process_radio.hpp) behind a port name of its
// own, which takes --serial HEX, --script FILE, --script-loop, --unpaced and --quiet; its
// radios keep their memories in the program, so it takes no --memory-dir.
#include <string>
#include <vector>

#include <memory>

#include "platform/child_process.hpp"

namespace radio_link {

// KT_RADIO_BIN from the environment when set, else kt730r-radio next to the running
// executable.
std::string default_radio_binary();

class EmulatedRadio {
public:
    // Starts binary with options (--link is added) and waits up to start_timeout_ms for
    // the link to appear. started() tells whether it did; error() says why not.
    explicit EmulatedRadio(std::vector<std::string> options, std::string binary = default_radio_binary(),
                           int start_timeout_ms = 5000);
    ~EmulatedRadio();
    EmulatedRadio(const EmulatedRadio&) = delete;
    EmulatedRadio& operator=(const EmulatedRadio&) = delete;

#ifdef _WIN32
    bool started() const { return radio_ != nullptr && error_.empty(); }
#else
    bool started() const { return process_.running() && error_.empty(); }
#endif
    const std::string& error() const { return error_; }
    const std::string& link_path() const { return link_; }
    const std::string& directory() const { return dir_; }  // the temporary directory
    long pid() const { return process_.id(); }

    // SIGTERM, then waits (SIGKILL after stop_timeout_ms). Returns the exit status, or -1
    // when it was not running or did not exit by itself.
    int stop();
    static constexpr int stop_timeout_ms = 3000;

private:
    platform::ChildProcess process_;
#ifdef _WIN32
    std::shared_ptr<class InProcessRadio> radio_;
#endif
    std::string dir_, link_, error_;
};

}  // namespace radio_link

