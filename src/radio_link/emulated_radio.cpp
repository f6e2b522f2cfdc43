#include "radio_link/emulated_radio.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace radio_link {

namespace {

using clock = std::chrono::steady_clock;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string default_radio_binary() {
    if (const char* env = std::getenv("KT_RADIO_BIN"); env && *env) return env;
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return KT_RADIO_TOOL_NAME;
    self[n] = 0;
    std::string path(self);
    auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + KT_RADIO_TOOL_NAME;
}

EmulatedRadio::EmulatedRadio(std::vector<std::string> options, std::string binary, int start_timeout_ms) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kt730r-radio-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) {
        error_ = "cannot create a temporary directory: " + std::string(std::strerror(errno));
        return;
    }
    dir_ = buf.data();
    link_ = dir_ + "/radio";

    std::vector<std::string> args{binary, "--link", link_, "--quiet", "--with-parent"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // No shell in between; the radio must not read the program's terminal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error_ = "cannot start " + binary + ": " + std::strerror(rc);
        return;
    }
    pid_ = pid;

    const auto deadline = clock::now() + std::chrono::milliseconds(start_timeout_ms);
    for (;;) {
        struct stat st{};
        if (::stat(link_.c_str(), &st) == 0) return;  // the link resolves to the device
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = binary + " ended before it was ready";
            return;
        }
        if (clock::now() >= deadline) {
            error_ = binary + " did not come up";
            stop();
            return;
        }
        pause_ms(2);
    }
}

int EmulatedRadio::stop() {
    int result = -1;
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = clock::now() + std::chrono::milliseconds(stop_timeout_ms);
        int status = 0;
        for (;;) {
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                if (WIFEXITED(status)) result = WEXITSTATUS(status);
                break;
            }
            if (r < 0 && errno != EINTR) break;
            if (clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            pause_ms(2);
        }
        pid_ = -1;
    }
    if (!link_.empty()) {
        struct stat st{};
        if (::lstat(link_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(link_.c_str());
    }
    if (!dir_.empty()) ::rmdir(dir_.c_str());  // left alone when a test kept files there
    return result;
}

EmulatedRadio::~EmulatedRadio() { stop(); }

}  // namespace radio_link
