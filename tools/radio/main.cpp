// kt730r-radio: a KT730R on the programming cable, on a pseudo-terminal.
//
// It echoes every character (the cable joins transmit and receive), answers the reset
// and the four requests from its 2048-byte memory, paces its output at 9600 baud and can
// be told to misbehave. The programmer opens and closes the port per command, so a peer
// that goes away is no reason to stop; only SIGTERM, SIGINT and SIGHUP are.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/protection_area.hpp"
#include "radio/options.hpp"

namespace {

namespace protection = radio_link::protection;

constexpr char SOH = 0x01, ACK = 0x06, CR = 0x0D, NAK = 0x15, CAN = 0x18;
constexpr std::size_t memory_size = 2048;
constexpr long char_time_ns = 1041667;  // one 10-bit character at 9600 baud
constexpr std::size_t max_frame_body = 80;

using radio_tool::Options;

bool all_hex(std::string_view s) { return radio_tool::is_upper_hex(s); }

// --- stopping -------------------------------------------------------------------------
volatile sig_atomic_t g_stop = 0;
int g_wake_pipe[2] = {-1, -1};

void on_signal(int) {
    g_stop = 1;
    int saved = errno;
    char c = 1;
    (void)!::write(g_wake_pipe[1], &c, 1);
    errno = saved;
}

void install_signals() {
    if (::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("kt730r-radio: pipe");
        std::exit(1);
    }
    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: sleeps and polls return at once
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// Sleeps until the monotonic time t; false when told to stop meanwhile.
bool sleep_until(const timespec& t) {
    while (!g_stop) {
        int r = ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
        if (r == 0) return true;
        if (r != EINTR) return true;
    }
    return false;
}

timespec now_plus_ns(long long ns) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    long long total = t.tv_nsec + ns;
    t.tv_sec += static_cast<time_t>(total / 1000000000LL);
    t.tv_nsec = static_cast<long>(total % 1000000000LL);
    return t;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// --- the radio ------------------------------------------------------------------------
class Radio {
public:
    Radio(const Options& o, int master) : o_(o), master_(master) {}

    bool load() {
        memory_.fill(0xFF);
        memory_[radio_tool::id1_address] = radio_tool::default_id1;
        memory_[radio_tool::id2_address] = radio_tool::default_id2;
        set_serial(radio_tool::default_serial);
        if (!o_.memory_file.empty()) {
            FILE* f = std::fopen(o_.memory_file.c_str(), "rb");
            if (f) {
                std::array<uint8_t, memory_size + 1> buf{};
                std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
                std::fclose(f);
                if (n != memory_size) {
                    std::fprintf(stderr, "kt730r-radio: %s: not a 2048-byte memory image\n", o_.memory_file.c_str());
                    return false;
                }
                std::copy(buf.begin(), buf.begin() + memory_size, memory_.begin());
            } else if (errno != ENOENT) {
                std::fprintf(stderr, "kt730r-radio: %s: %s\n", o_.memory_file.c_str(), std::strerror(errno));
                return false;
            }
        }
        if (o_.id1) memory_[radio_tool::id1_address] = *o_.id1;
        if (o_.id2) memory_[radio_tool::id2_address] = *o_.id2;
        if (o_.serial) set_serial(*o_.serial);
        if (o_.password) {
            put_text(protection::password_address, *o_.password, protection::password_length);
            memory_[protection::flag_address] = protection::protected_flag;
            if (!o_.message) put_text(protection::message_address, "", protection::message_length);
        }
        if (o_.message) put_text(protection::message_address, *o_.message, protection::message_length);
        if (!o_.log_file.empty()) {
            log_ = std::fopen(o_.log_file.c_str(), "a");
            if (!log_) {
                std::fprintf(stderr, "kt730r-radio: %s: %s\n", o_.log_file.c_str(), std::strerror(errno));
                return false;
            }
        }
        return true;
    }

    // Writes the memory whole or not at all (a power cut is not what this file is for:
    // no fsync, which would make every block write cost a disk flush).
    void save() {
        const std::string& path = !o_.save_file.empty() ? o_.save_file : o_.memory_file;
        if (path.empty()) return;
        std::string tmp = path + ".tmp" + std::to_string(::getpid());
        FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "kt730r-radio: %s: %s\n", tmp.c_str(), std::strerror(errno));
            return;
        }
        bool ok = std::fwrite(memory_.data(), 1, memory_size, f) == memory_size;
        ok = (std::fflush(f) == 0) && ok;
        ok = (std::fclose(f) == 0) && ok;
        if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "kt730r-radio: cannot save %s\n", path.c_str());
            std::remove(tmp.c_str());
        }
    }

    ~Radio() {
        if (log_) std::fclose(log_);
    }

    // Takes characters as they arrive on the wire.
    void receive(std::string_view chunk) {
        for (char c : chunk) {
            if (g_stop) return;
            if (!o_.no_echo) emit(std::string_view(&c, 1));
            std::string answer = take(c);
            if (!answer.empty()) {
                if (o_.late_ms > 0) {
                    flush();
                    if (!sleep_until(now_plus_ns(static_cast<long long>(o_.late_ms) * 1000000LL))) return;
                }
                emit(answer);
            }
        }
        flush();
    }

private:
    void set_serial(const std::array<uint8_t, 3>& bytes) {
        std::copy(bytes.begin(), bytes.end(), memory_.begin() + radio_tool::serial_address);
    }
    void put_text(unsigned at, const std::string& text, std::size_t width) {
        for (std::size_t k = 0; k < width; ++k)
            memory_[at + k] = static_cast<uint8_t>(k < text.size() ? text[k] : ' ');
    }

    // Paced: a character is handed over when its last bit would have arrived, one
    // character time after the line became free.
    void emit(std::string_view bytes) {
        if (o_.unpaced) {
            out_ += bytes;
            return;
        }
        for (char c : bytes) {
            timespec now = now_plus_ns(0);
            // Back-to-back characters follow the schedule, not the moment we woke up:
            // a real UART sends them without gaps, and our wake-up jitter must not add up.
            timespec start = before(add_ns(line_free_, char_time_ns), now) ? now : line_free_;
            timespec end = add_ns(start, char_time_ns);
            if (!sleep_until(end)) return;
            write_raw(std::string_view(&c, 1));
            line_free_ = end;
        }
    }

    static timespec add_ns(timespec t, long long ns) {
        long long total = t.tv_nsec + ns;
        t.tv_sec += static_cast<time_t>(total / 1000000000LL);
        t.tv_nsec = static_cast<long>(total % 1000000000LL);
        return t;
    }

    void flush() {
        if (!out_.empty()) write_raw(out_);
        out_.clear();
    }

    void write_raw(std::string_view bytes) {
        while (!bytes.empty() && !g_stop) {
            ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd p{master_, POLLOUT, 0};
                if (::poll(&p, 1, 100) <= 0) return;  // nobody reads: the characters are lost
                continue;
            }
            return;  // no peer: lost, as on an unplugged cable
        }
    }

    // The receiver: CAN resets at once; SOH starts a frame, CR ends it.
    std::string take(char c) {
        if (c == CAN) {
            in_frame_ = false;
            body_.clear();
            return answer_request("CAN", std::string(1, ACK), false);
        }
        if (c == SOH) {
            in_frame_ = true;
            body_.clear();
            return {};
        }
        if (!in_frame_) return {};
        if (c == CR) {
            in_frame_ = false;
            return handle_frame(body_);
        }
        body_ += c;
        if (body_.size() > max_frame_body) {
            in_frame_ = false;
            log_line("(frame longer than " + std::to_string(max_frame_body) + " characters dropped)");
            body_.clear();
        }
        return {};
    }

    std::string handle_frame(const std::string& body) {
        const std::string nak_answer(1, NAK), ack_answer(1, ACK);
        if (body.size() < 6 || !all_hex(body)) return answer_request("?? " + printable(body), nak_answer, false);
        std::string command = body.substr(0, 2);
        std::string address_text = body.substr(2, 4);
        std::string data = body.substr(6);
        unsigned address = static_cast<unsigned>(std::stoul(address_text, nullptr, 16));
        std::string what = command + " " + address_text + (data.empty() ? "" : " " + data);

        if (command == "12" && data.empty() && address < memory_size) {
            return answer_request(what, std::string(1, SOH) + "12" + hex(memory_[address]) + CR, true);
        }
        if (command == "14" && data.empty() && address % 16 == 0 && address + 16 <= memory_size) {
            std::string a = std::string(1, SOH) + "14";
            for (unsigned k = 0; k < 16; ++k) a += hex(memory_[address + k]);
            return answer_request(what, a + CR, true);
        }
        if (command == "11" && data.size() == 2 && address < memory_size) {
            if (silent()) return answer_request(what, ack_answer, false);
            memory_[address] = static_cast<uint8_t>(std::stoul(data, nullptr, 16));
            save();
            return answer_request(what, ack_answer, false);
        }
        if (command == "13" && data.size() == 32 && address % 16 == 0 && address + 16 <= memory_size) {
            for (unsigned b : o_.nak_blocks)
                if (b == address) return answer_request(what, nak_answer, false);
            if (silent()) return answer_request(what, ack_answer, false);
            for (unsigned k = 0; k < 16; ++k)
                memory_[address + k] = static_cast<uint8_t>(std::stoul(data.substr(2 * k, 2), nullptr, 16));
            save();
            return answer_request(what, ack_answer, false);
        }
        return answer_request(what, nak_answer, false);
    }

    // Whether the next request goes unanswered (looked at without counting it).
    bool silent() const { return o_.silent_after >= 0 && requests_ + 1 > o_.silent_after; }

    // Counts the request, applies the faults, logs it and gives the answer to send.
    std::string answer_request(const std::string& what, std::string answer, bool is_read) {
        ++requests_;
        if (o_.silent_after >= 0 && requests_ > o_.silent_after) {
            log_line(what + " -> (silent)");
            return {};
        }
        std::string shown;
        if (answer.size() == 1) shown = answer[0] == ACK ? "ACK" : "NAK";
        else shown = answer.substr(3, answer.size() - 4);
        if (is_read && o_.garble) {
            answer[2] = '?';
            answer[4] = '?';
            shown = "(garbled) " + printable(answer);
        }
        log_line(what + " -> " + shown);
        return answer;
    }

    void log_line(const std::string& line) {
        if (!log_) return;
        std::fprintf(log_, "%s\n", line.c_str());
        std::fflush(log_);
    }

    static std::string hex(uint8_t v) {
        static const char digits[] = "0123456789ABCDEF";
        return {digits[v >> 4], digits[v & 15]};
    }

    static std::string printable(std::string_view s) {
        std::string out;
        for (unsigned char c : s) {
            if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
            else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "<%02X>", c);
                out += buf;
            }
        }
        return out;
    }

    const Options& o_;
    int master_;
    std::array<uint8_t, memory_size> memory_{};
    FILE* log_ = nullptr;
    bool in_frame_ = false;
    std::string body_;
    long requests_ = 0;
    std::string out_;
    timespec line_free_{};
};

std::string g_link_path;
std::string g_slave_name;

void remove_link() {
    if (g_link_path.empty()) return;
    char target[4096];
    ssize_t n = ::readlink(g_link_path.c_str(), target, sizeof target - 1);
    if (n >= 0) {
        target[n] = 0;
        if (g_slave_name == target) ::unlink(g_link_path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const radio_tool::Parsed parsed = radio_tool::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(radio_tool::usage_text().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kt730r-radio: %s (try 'kt730r-radio --help')\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    const pid_t parent = ::getppid();
    install_signals();
    // A programmer killed without its clean exit must not leave its demo radio behind.
    if (o.with_parent) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::raise(SIGTERM);
    }

    termios raw{};
    ::cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("kt730r-radio: openpty");
        return 1;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The slave belongs to the programmer; holding it here would keep its exclusive
    // lock and settings alive between the programmer's opens.
    ::close(slave);
    g_slave_name = name;

    Radio radio(o, master);
    if (!radio.load()) return 1;

    struct stat st{};
    if (::lstat(o.link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "kt730r-radio: %s exists and is no symbolic link\n", o.link.c_str());
            return 1;
        }
        ::unlink(o.link.c_str());
    }
    if (::symlink(name, o.link.c_str()) != 0) {
        std::fprintf(stderr, "kt730r-radio: cannot link %s: %s\n", o.link.c_str(), std::strerror(errno));
        return 1;
    }
    g_link_path = o.link;
    if (!o.quiet) std::fprintf(stderr, "kt730r-radio: %s -> %s\n", o.link.c_str(), name);

    // Without a programmer on the slave side the master reports a hang-up at once; the
    // next open of the slave is seen through inotify instead of by polling.
    int opened = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (opened >= 0 && ::inotify_add_watch(opened, name, IN_OPEN) < 0) {
        ::close(opened);
        opened = -1;
    }
    bool hung_up = false;
    char buf[1024];
    while (!g_stop) {
        if (hung_up) {
            pollfd w[2] = {{g_wake_pipe[0], POLLIN, 0}, {opened, POLLIN, 0}};
            ::poll(w, opened >= 0 ? 2 : 1, opened >= 0 ? 200 : 5);
            if (opened >= 0)
                while (::read(opened, buf, sizeof buf) > 0) {
                }
            hung_up = false;
            continue;
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
        int r = ::poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                radio.receive(std::string_view(buf, static_cast<std::size_t>(n)));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        }
        hung_up = true;
    }
    if (opened >= 0) ::close(opened);

    radio.save();
    remove_link();
    // The programmer made this directory for the link; when it cannot clean up after
    // itself (killed), its radio does. rmdir leaves a directory that still holds anything.
    if (o.with_parent) {
        const auto slash = o.link.find_last_of('/');
        if (slash != std::string::npos && slash > 0) ::rmdir(o.link.substr(0, slash).c_str());
    }
    ::close(master);
    return 0;
}
