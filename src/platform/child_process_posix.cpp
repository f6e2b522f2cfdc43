/*
 * Starts a helper program with posix_spawn and ends it with signals, beside a few small path
 * operations. id_ holds the child's pid from a successful start until ended or stop is through
 * with it, and is -1 otherwise. Once waitpid has collected a child the system may give its pid to
 * another process, so id_ is cleared then and no later signal can hit a stranger.
 */
#include "platform/child_process.hpp"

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

namespace platform {

namespace {

using clock = std::chrono::steady_clock;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

ChildProcess::~ChildProcess() { stop(3000); }

bool ChildProcess::start(const std::vector<std::string>& args, std::string& error) {
    // argv needs writable strings, and its pointers lead into this copy, which must stay unchanged
    // until the spawn. args must hold at least the program's path.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself; errno is not used.
    if (rc != 0) {
        error = std::strerror(rc);
        return false;
    }
    id_ = pid;
    return true;
}

// Collects the child without keeping its exit status, so a later stop returns -1.
bool ChildProcess::ended() {
    if (id_ <= 0) return true;
    int status = 0;
    if (::waitpid(static_cast<pid_t>(id_), &status, WNOHANG) != static_cast<pid_t>(id_)) return false;
    id_ = -1;
    return true;
}

int ChildProcess::stop(int timeout_ms) {
    if (id_ <= 0) return -1;
    const pid_t pid = static_cast<pid_t>(id_);
    int result = -1;
    ::kill(pid, SIGTERM);
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // A child that SIGTERM killed has not exited by itself and leaves result at -1.
            if (WIFEXITED(status)) result = WEXITSTATUS(status);
            break;
        }
        if (r < 0 && errno != EINTR) break;
        if (clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        pause_ms(2);
    }
    id_ = -1;
    return result;
}

std::string executable_folder() {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    // readlink adds no terminator; the size passed to it left room for this one.
    self[n] = 0;
    std::string path(self);
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string make_temp_directory(const std::string& prefix, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) {
        error = std::strerror(errno);
        return {};
    }
    return buf.data();
}

bool path_resolves(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

void remove_link(const std::string& path) {
    struct stat st{};
    // lstat looks at the link itself, so a dangling link is removed too, while a regular file
    // stays.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
}

// rmdir refuses a directory that still has entries.
void remove_empty_directory(const std::string& dir) { ::rmdir(dir.c_str()); }

}  // namespace platform
