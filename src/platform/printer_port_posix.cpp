#include "platform/printer_port.hpp"

#include "platform/write_all_posix.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A spooler that takes longer than this to accept a printout is treated as broken, so a
// print never hangs the program.
constexpr int spooler_timeout_ms = 20000;
constexpr int busy_retry_ms = 20;

struct PrinterPort {
    std::string destination = "lp";
    int write_timeout_ms = 10000;

    // the running job
    int fd = -1;
    bool open_failed = false;
    bool timed_out = false;
    bool has_status = false;  // the device answered the status query
    int status_bits = 0;
    std::string spool;        // lines waiting for the spooler
};

PrinterPort& port() {
    static PrinterPort p;
    return p;
}

bool spooled(const std::string& dest) { return dest == "lp" || dest.rfind("lp:", 0) == 0; }

std::string spool_queue(const std::string& dest) { return dest.size() > 3 ? dest.substr(3) : std::string(); }

// True when `name` would be found by execvp.
bool command_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // An empty entry is the working directory.
        std::string full = end > start ? dirs.substr(start, end - start) : std::string(1, '.');
        full += '/';
        full += name;
        struct stat st {};
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Reads the parallel-port status where the device has one. Linux keeps the error line
// active low; the bits we report are the PC printer status of the original interface.
void query_device_status(PrinterPort& p) {
    p.has_status = false;
    p.status_bits = 0;
    if (p.fd < 0) return;
    int st = 0;
    if (::ioctl(p.fd, LPGETSTATUS, &st) != 0) return;
    p.has_status = true;
    if (st & LP_POUTPA) p.status_bits |= printer_out_of_paper;
    if (!(st & LP_PERRORP)) p.status_bits |= printer_io_error;
}

bool open_device(PrinterPort& p) {
    if (p.fd >= 0) return true;
    if (p.open_failed) return false;
    // A printer that is not plugged in has no device node; making a plain file in its place
    // would swallow the printout and keep the real device from appearing.
    const bool device = p.destination.rfind("/dev/", 0) == 0;
    p.fd = ::open(p.destination.c_str(),
                  O_WRONLY | O_APPEND | (device ? 0 : O_CREAT) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
    if (p.fd < 0) {
        p.open_failed = true;
        return false;
    }
    return true;
}

// While it lives, a write to a pipe whose reader went away fails with EPIPE instead of
// ending the program (and the unsaved data with it).
class SigpipeIgnored {
public:
    SigpipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~SigpipeIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
    SigpipeIgnored(const SigpipeIgnored&) = delete;
    SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

private:
    struct sigaction previous_ {};
};

bool write_device(PrinterPort& p, std::string_view bytes) {
    if (!open_device(p)) return false;
    SigpipeIgnored no_sigpipe;
    auto deadline = Clock::now() + std::chrono::milliseconds(p.write_timeout_ms);
    bool gave_up = false;
    const bool written = write_all(p.fd, bytes, [&] {
        // Busy: a device that already reports a fault fails at once, otherwise wait.
        gave_up = true;
        query_device_status(p);
        if (p.status_bits != 0) return false;
        if (Clock::now() >= deadline) {
            p.timed_out = true;
            return false;
        }
        struct pollfd pfd {p.fd, POLLOUT, 0};
        ::poll(&pfd, 1, busy_retry_ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gave_up = false;
        return true;
    });
    if (!written && !gave_up && errno == ETIMEDOUT) p.timed_out = true;
    return written;
}

// Hands the text to `lp` on its standard input, without a shell. Its own messages
// ("request id is ...") would land on our screen, so they go to /dev/null.
bool run_spooler(const std::string& queue, const std::string& text) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args{"lp"};
    if (!queue.empty()) {
        args.push_back("-d");
        args.push_back(queue);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "lp", &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipe_fds[0]);
    if (rc != 0) {
        ::close(pipe_fds[1]);
        return false;
    }

    // A spooler that stops reading must not kill us with SIGPIPE.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);

    auto deadline = Clock::now() + std::chrono::milliseconds(spooler_timeout_ms);
    bool sent = true;
    ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
    sent = write_all(pipe_fds[1], text, [&] {
        if (Clock::now() >= deadline) return false;
        struct pollfd pfd {pipe_fds[1], POLLOUT, 0};
        ::poll(&pfd, 1, 100);
        return true;
    });
    ::close(pipe_fds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);

    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) return false;
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void close_job(PrinterPort& p) {
    if (p.fd >= 0) ::close(p.fd);
    p.fd = -1;
    p.open_failed = false;
    p.timed_out = false;
    p.has_status = false;
    p.status_bits = 0;
    p.spool.clear();
}

}  // namespace

void set_printer_destination(std::string destination) {
    close_job(port());
    port().destination = destination.empty() ? std::string("lp") : std::move(destination);
}

const std::string& printer_destination() { return port().destination; }

void set_printer_write_timeout_ms(int ms) { port().write_timeout_ms = ms; }

void printer_begin_job() { close_job(port()); }

bool printer_write_line(std::string_view text) {
    PrinterPort& p = port();
    std::string line(text);
    line += "\r\n";
    if (spooled(p.destination)) {
        // Nothing reaches the spooler before the end; a missing spooler fails the first line.
        if (p.spool.empty() && !command_on_path("lp")) {
            p.open_failed = true;
            return false;
        }
        p.spool += line;
        return true;
    }
    p.timed_out = false;
    return write_device(p, line);
}

int printer_status() {
    PrinterPort& p = port();
    if (spooled(p.destination) || p.fd < 0) return printer_io_error;  // no printer to ask
    query_device_status(p);
    int bits = p.status_bits;
    if (p.timed_out) bits |= printer_timeout;
    // A file or a device without a status register: the failed write is the fault.
    if (!p.has_status && bits == 0) bits = printer_io_error;
    return bits;
}

bool printer_end_job(bool hand_over) {
    PrinterPort& p = port();
    bool ok = true;
    if (spooled(p.destination) && hand_over && !p.spool.empty())
        ok = run_spooler(spool_queue(p.destination), p.spool);
    close_job(p);
    return ok;
}

}  // namespace platform
