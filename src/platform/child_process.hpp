#pragma once
// A helper program run beside this one (the emulated radio), with no shell in between and
// its standard input on the null device, so that it never reads the program's terminal;
// and the few path operations its start and stop need.
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // stops it when still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // args[0] is the program's path. False with error set when it cannot be started.
    bool start(const std::vector<std::string>& args, std::string& error);
    bool running() const { return id_ > 0; }
    long id() const { return id_; }
    // Whether it has ended by itself (without waiting); it is no longer running then.
    bool ended();
    // Asks it to end (SIGTERM on Linux), waits up to timeout_ms, then ends it by force.
    // The exit status when it exited by itself, else -1.
    int stop(int timeout_ms);

private:
    long id_ = -1;
    void* handle_ = nullptr;  // Windows: the process handle
};

// The folder of the running executable with its separator at the end; empty when unknown.
std::string executable_folder();

// A new, empty directory under the system's temporary folder whose name begins with prefix;
// empty with error set on a failure.
std::string make_temp_directory(const std::string& prefix, std::string& error);

// Whether path names something that exists (following links).
bool path_resolves(const std::string& path);
// Removes path when it is a symbolic link; removes dir when it is empty.
void remove_link(const std::string& path);
void remove_empty_directory(const std::string& dir);

}  // namespace platform
