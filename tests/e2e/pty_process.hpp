#pragma once
// A child program on the slave side of a pseudo-terminal, 25 x 80, in a fresh temporary
// working directory. Header-only and without a terminal emulator, so that the benchmarks
// can use it too. Every wait has a deadline; the destructor kills the child.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// A directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kt730r-e2e-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

class PtyProcess {
public:
    static constexpr int rows = 25;
    static constexpr int cols = 80;

    // Starts program with args in working directory cwd. extra_env entries ("NAME=value")
    // are added to the child's environment after TERM, LANG, the size and XDG_DATA_HOME
    // (cwd/.records).
    PtyProcess(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& cwd, const std::vector<std::string>& extra_env = {}) {
        struct winsize ws {};
        ws.ws_row = rows;
        ws.ws_col = cols;
        int master = -1;
        pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
        if (pid == 0) {
            if (chdir(cwd.c_str()) != 0) _exit(126);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("LINES", "25", 1);
            setenv("COLUMNS", "80", 1);
            // Records (backups, programming log) of a test run stay in its own directory,
            // never in the runner's home.
            setenv("XDG_DATA_HOME", (std::filesystem::absolute(cwd) / ".records").c_str(), 1);
            for (const auto& e : extra_env) {
                auto eq = e.find('=');
                if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        pid_ = pid;
        master_ = master;
        int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    }

    ~PtyProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (master_ >= 0) close(master_);
    }
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    pid_t pid() const { return pid_; }
    int master() const { return master_; }

    // Called with every chunk read from the terminal.
    void on_output(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

    void send(std::string_view bytes) {
        std::size_t done = 0;
        auto deadline = Clock::now() + std::chrono::seconds(2);
        while (done < bytes.size()) {
            ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                if (Clock::now() > deadline) throw std::runtime_error("pty write timed out");
                struct pollfd p {master_, POLLOUT, 0};
                poll(&p, 1, 20);
            } else {
                throw std::runtime_error("pty write failed");
            }
        }
    }

    // Reads whatever arrives within timeout_ms (returns early once something came and
    // the terminal is quiet again). Returns the number of bytes read.
    std::size_t pump(int timeout_ms) {
        std::size_t total = 0;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left < 0) left = 0;
            struct pollfd p {master_, POLLIN, 0};
            int r = poll(&p, 1, total > 0 ? 0 : static_cast<int>(left));
            if (r <= 0) {
                if (total > 0 || left == 0) return total;
                continue;
            }
            char buf[8192];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                total += static_cast<std::size_t>(n);
                bytes_read_ += static_cast<std::size_t>(n);
                if (sink_) sink_(std::string_view(buf, static_cast<std::size_t>(n)));
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            } else {
                eof_ = true;  // EIO: the child closed the terminal
                return total;
            }
        }
    }

    // Pumps until pred() holds or timeout_ms passes. True when it held.
    bool pump_until(const std::function<bool()>& pred, int timeout_ms) {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!pred()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return pred();
            pump(static_cast<int>(std::min<long long>(left, 50)));
            if (eof_ && !pred()) {
                pump(0);
                return pred();
            }
        }
        return true;
    }

    // Waits for the child to end within timeout_ms; its exit status, or -1 when it did
    // not end in time (it is then still running).
    int wait_exit(int timeout_ms) {
        if (reaped_) return exit_status_;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            pump(10);
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                pump(0);
                exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exit_status_;
            }
            if (Clock::now() > deadline) return -1;
        }
    }

    bool eof() const { return eof_; }
    std::size_t bytes_read() const { return bytes_read_; }

    // CPU time (user + system) the running child has used so far, in seconds.
    double cpu_seconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(in, line);
        auto close_paren = line.rfind(')');
        if (close_paren == std::string::npos) return -1;
        std::istringstream rest(line.substr(close_paren + 2));
        std::string field;
        // Fields after the command name start at field 3 (state); utime is 14, stime 15.
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    bool eof_ = false;
    int exit_status_ = -1;
    std::size_t bytes_read_ = 0;
    std::function<void(std::string_view)> sink_;
};

// The bytes an xterm sends for the keys the program uses.
namespace keys {
inline std::string fkey(int n) {
    switch (n) {
        case 1: return "\x1bOP";
        case 2: return "\x1bOQ";
        case 3: return "\x1bOR";
        case 4: return "\x1bOS";
        case 5: return "\x1b[15~";
        case 6: return "\x1b[17~";
        case 7: return "\x1b[18~";
        case 8: return "\x1b[19~";
        case 9: return "\x1b[20~";
        case 10: return "\x1b[21~";
        default: return {};
    }
}
inline std::string alt(char letter) { return std::string("\x1b") + letter; }
inline const std::string esc = "\x1b";
inline const std::string enter = "\r";
inline const std::string tab = "\t";
inline const std::string ctrl_x = "\x18";
// Cursor keys as sent in application cursor mode, which the program switches on.
inline const std::string up = "\x1bOA";
inline const std::string down = "\x1bOB";
inline const std::string right = "\x1bOC";
inline const std::string left = "\x1bOD";
inline const std::string shift_tab = "\x1b[Z";
}  // namespace keys

}  // namespace e2e
