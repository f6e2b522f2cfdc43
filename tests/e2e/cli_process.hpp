#pragma once
// The command line run as a child process with its stdout and stderr in pipes, and the
// emulated radio as a child of its own on a link in a test directory. Every wait has a
// deadline; destructors kill what is still running.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/text_files.hpp"

namespace e2e {

struct CliRun {
    int status = -1;  // exit status; 128 + n when ended by signal n
    std::string out, err;
};

class CliProcess {
public:
    // The input is written whole before any output is read, so it has to fit into the pipe's
    // buffer; longer input could block here.
    CliProcess(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
               const std::vector<std::string>& env = {}, const std::string& input = {}) {
        int out[2], err[2], in[2];
        if (::pipe(out) || ::pipe(err) || ::pipe(in)) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // The child drops the original descriptors once they are duplicated. Were it to keep
            // in[1], its own standard input would never reach the end.
            for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]}) ::close(fd);
            if (::chdir(cwd.c_str()) != 0) _exit(126);
            ::unsetenv("KT730R_PASSWORD");
            // Set after the password variable is removed, so a password in the tester's own
            // environment never reaches the child, while a test can still pass one through env.
            for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit keeps the forked copy from running the test
            // program's own exit handlers.
            _exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        ::close(in[0]);
        if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
        ::close(in[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~CliProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            int st = 0;
            ::waitpid(pid_, &st, 0);
        }
        for (int fd : {out_, err_})
            if (fd >= 0) ::close(fd);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void signal(int sig) { ::kill(pid_, sig); }

    // Collects the output until stderr holds needle (from offset on); false at the deadline
    // or the end of the process's output.
    bool wait_for_err(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(20),
                      std::size_t from = 0) {
        return wait_for(run_.err, needle, timeout, from);
    }
    // The same for stdout.
    bool wait_for_out(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return wait_for(run_.out, needle, timeout, 0);
    }
    const std::string& err_so_far() const { return run_.err; }

    // Collects the output until the process ends (killed after timeout).
    CliRun wait(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // A closed pipe has its descriptor set to -1, which poll ignores, so the loop goes on with
        // the other one and ends when both are closed.
        while (out_ >= 0 || err_ >= 0) {
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0) {
                ::kill(pid_, SIGKILL);
                break;
            }
            if (::poll(fds, 2, left) < 0 && errno != EINTR) break;
            drain(fds[0], out_, run_.out);
            drain(fds[1], err_, run_.err);
        }
        int st = 0;
        ::waitpid(pid_, &st, 0);
        reaped_ = true;
        // A run killed at the deadline gives 128 + 9 = 137, which no test can mistake for one of
        // the program's own statuses.
        run_.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return run_;
    }

private:
    // Both streams collected, until seen (run_.out or run_.err) holds needle from offset on.
    bool wait_for(const std::string& seen, const std::string& needle, std::chrono::milliseconds timeout,
                  std::size_t from) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (seen.find(needle, from) == std::string::npos) {
            if (out_ < 0 && err_ < 0) return false;
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now()).count());
            if (left <= 0) return false;
            if (::poll(fds, 2, left) < 0 && errno != EINTR) return false;
            drain(fds[0], out_, run_.out);
            drain(fds[1], err_, run_.err);
        }
        return true;
    }

    // Takes at most 4096 bytes a call; the loop comes back for more. POLLHUP has to count too,
    // because a pipe at its end may report it without POLLIN, and only the read of 0 bytes closes
    // the descriptor and lets wait finish.
    static void drain(const pollfd& p, int& fd, std::string& sink) {
        if (fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            sink.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ::close(fd);
            fd = -1;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool reaped_ = false;
    CliRun run_;
};

inline CliRun run_cli(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::vector<std::string>& env = {}, const std::string& input = {}) {
    return CliProcess(KT_PROGRAM_BIN, args, cwd, env, input).wait();
}

// The memory of a radio (serial U123456) protected by password, showing message, which
// may hold any bytes; for RadioProcess's radio.img.
inline std::string protected_radio_image(const std::string& password, const std::string& message) {
    std::string image(2048, '\xFF');
    image[0x001F] = '\x80';
    image[0x0028] = '\xF0';
    image.replace(0x0031, 3, "\x12\x34\x56");
    // The password may have at most 8 characters and the message 23: both are padded with blanks
    // to their full field, and a longer one would make the pad length wrap around. The message
    // ends at 0x07C9 + 23 - 1 = 0x07DF.
    image.replace(0x07C0, 8, password + std::string(8 - password.size(), ' '));
    image[0x07C8] = '\xAA';
    image.replace(0x07C9, 23, message + std::string(23 - message.size(), ' '));
    return image;
}

// kt730r-radio on <dir>/radio, its memory kept in <dir>/radio.img.
class RadioProcess {
public:
    RadioProcess(const std::filesystem::path& dir, std::vector<std::string> options) : link_(dir / "radio") {
        std::vector<std::string> args{"--link", link_.string(), "--memory", (dir / "radio.img").string(), "--quiet"};
        args.insert(args.end(), options.begin(), options.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv{const_cast<char*>(KT_RADIO_BIN)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(KT_RADIO_BIN, argv.data());
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The link is the sign that the radio can be opened, so no test races its start.
        while (!std::filesystem::exists(link_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!std::filesystem::exists(link_)) throw std::runtime_error("the emulated radio did not start");
    }
    ~RadioProcess() { stop(); }
    RadioProcess(const RadioProcess&) = delete;
    RadioProcess& operator=(const RadioProcess&) = delete;

    std::string port() const { return link_.string(); }
    // Stops it; its memory is saved on the way out.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        // Makes a second call do nothing, so a test may stop the radio early and leave the
        // destructor to run.
        pid_ = -1;
    }

private:
    std::filesystem::path link_;
    pid_t pid_ = -1;
};

}  // namespace e2e
