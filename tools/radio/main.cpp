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

#include "data/text.hpp"
#include "link/protection_area.hpp"

namespace {

namespace protection = radio_link::protection;

constexpr char SOH = 0x01, ACK = 0x06, CR = 0x0D, NAK = 0x15, CAN = 0x18;
constexpr std::size_t memory_size = 2048;
constexpr long char_time_ns = 1041667;  // one 10-bit character at 9600 baud
constexpr std::size_t max_frame_body = 80;

const char* const usage_head =
    "Usage: kt730r-radio --link PATH [options]\n"
    "\n"
    "Emulates a KT730R radio on its programming cable: opens a pseudo-terminal, links its\n"
    "device at PATH and answers the programmer there (9600 8N1). Stops on SIGTERM, SIGINT\n"
    "or SIGHUP, saving its memory and removing the link. The programmer may open and close\n"
    "the port as often as it likes.\n"
    "\n"
    "Memory (2048 bytes):\n"
    "  --memory FILE     load the memory from FILE (when it exists) and save it back there\n"
    "                    after every write and at exit\n"
    "  --save FILE       save to FILE instead (after every write and at exit)\n"
    "                    Without a file the memory starts as all 0xFF except the identity\n"
    "                    bytes and the serial number, and is not kept.\n"
    "  --id1 HH          identity byte at 0x001F (default 80)\n"
    "  --id2 HH          identity byte at 0x0028 (default F0)\n"
    "  --serial DDDDDD   serial number, six hex digits at 0x0031..0x0033 (default 123456)\n";

// The protection area's places and sizes come from the header the programmer shares.
const char* const usage_protection =
    "  --password TEXT   a read-protected radio: password (up to %d characters, blank\n"
    "                    padded) at 0x%04X, protection flag 0x%02X at 0x%04X\n"
    "  --message TEXT    identification message (up to %d characters) at 0x%04X\n";

const char* const usage_tail =
    "                    Given options override a loaded memory file.\n"
    "\n"
    "Timing:\n"
    "  --unpaced         answer at once: the echo and the answer go out in one write\n"
    "                    (default: every character paced at 9600 baud, about 1.04 ms)\n"
    "  --late MS         send each answer MS milliseconds after the echo of its request\n"
    "\n"
    "Faults:\n"
    "  --nak-block AAAA  answer NAK to the write of the block at hex address AAAA (the\n"
    "                    block is not written); may be given more than once\n"
    "  --silent-after N  answer only the first N requests (a reset counts); later ones are\n"
    "                    neither answered nor carried out. The echo goes on: the cable\n"
    "                    makes it, not the radio\n"
    "  --no-echo         no echo (a cable without the transmit/receive join)\n"
    "  --garble          garble every answer to a byte or block read (wrong command\n"
    "                    digit and a non-hex data digit, same length)\n"
    "\n"
    "Other:\n"
    "  --log FILE        one line per request received: command, address, data, answer\n"
    "  --quiet           no start-up line on stderr\n"
    "  --with-parent     stop (as on SIGTERM) when the process that started it ends\n"
    "  --help            this text\n"
    "\n"
    "Requests answered: CAN -> ACK; SOH 12 aaaa CR (read byte) -> SOH 12 vv CR;\n"
    "SOH 11 aaaa vv CR (write byte) -> ACK; SOH 13 aaaa +32 hex CR (write block) -> ACK;\n"
    "SOH 14 aaaa CR (read block) -> SOH 14 +32 hex CR. A request it cannot carry out (an\n"
    "address outside the memory, a block address that is no multiple of 16, lower-case or\n"
    "missing digits, an unknown command) gets NAK.\n";

std::string usage_text() {
    char protection_lines[512];
    std::snprintf(protection_lines, sizeof protection_lines, usage_protection, protection::password_length,
                  unsigned{protection::password_address}, unsigned{protection::protected_flag},
                  unsigned{protection::flag_address}, protection::message_length,
                  unsigned{protection::message_address});
    return std::string(usage_head) + protection_lines + usage_tail;
}

struct Options {
    std::string link;
    std::string memory_file;
    std::string save_file;
    std::string log_file;
    std::optional<uint8_t> id1, id2;
    std::optional<std::string> serial;
    std::optional<std::string> password, message;
    std::vector<unsigned> nak_blocks;
    long silent_after = -1;
    int late_ms = 0;
    bool unpaced = false, no_echo = false, garble = false, quiet = false, with_parent = false;
};

[[noreturn]] void die_usage(const std::string& why) {
    std::fprintf(stderr, "kt730r-radio: %s\nTry 'kt730r-radio --help'.\n", why.c_str());
    std::exit(2);
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
bool all_hex(std::string_view s) {
    for (char c : s)
        if (!is_hex(c)) return false;
    return true;
}

unsigned parse_hex(std::string_view text, std::size_t max_digits, const char* option) {
    std::string s = data::upper(text);
    if (s.rfind("0X", 0) == 0) s = s.substr(2);
    if (s.empty() || s.size() > max_digits || !all_hex(s)) die_usage(std::string("bad value for ") + option + ": " + std::string(text));
    return static_cast<unsigned>(std::stoul(s, nullptr, 16));
}

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_inline = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_inline = true;
        }
        auto take = [&]() -> std::string {
            if (has_inline) return value;
            if (i + 1 >= argc) die_usage("option " + arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text().c_str(), stdout);
            std::exit(0);
        } else if (arg == "--link") o.link = take();
        else if (arg == "--memory") o.memory_file = take();
        else if (arg == "--save") o.save_file = take();
        else if (arg == "--log") o.log_file = take();
        else if (arg == "--id1") o.id1 = static_cast<uint8_t>(parse_hex(take(), 2, "--id1"));
        else if (arg == "--id2") o.id2 = static_cast<uint8_t>(parse_hex(take(), 2, "--id2"));
        else if (arg == "--serial") {
            std::string s = take();
            if (s.size() != 6 || !all_hex(s)) die_usage("--serial takes six upper-case hex digits: " + s);
            o.serial = s;
        } else if (arg == "--password") {
            std::string s = take();
            if (s.size() > 8) die_usage("--password takes up to 8 characters");
            o.password = s;
        } else if (arg == "--message") {
            std::string s = take();
            if (s.size() > 23) die_usage("--message takes up to 23 characters");
            o.message = s;
        } else if (arg == "--nak-block") o.nak_blocks.push_back(parse_hex(take(), 4, "--nak-block"));
        else if (arg == "--silent-after") {
            std::string s = take();
            char* end = nullptr;
            long n = std::strtol(s.c_str(), &end, 10);
            if (s.empty() || *end || n < 0) die_usage("--silent-after takes a count: " + s);
            o.silent_after = n;
        } else if (arg == "--late") {
            std::string s = take();
            char* end = nullptr;
            long n = std::strtol(s.c_str(), &end, 10);
            if (s.empty() || *end || n < 0 || n > 600000) die_usage("--late takes milliseconds: " + s);
            o.late_ms = static_cast<int>(n);
        } else if (arg == "--unpaced" && !has_inline) o.unpaced = true;
        else if (arg == "--no-echo" && !has_inline) o.no_echo = true;
        else if (arg == "--garble" && !has_inline) o.garble = true;
        else if (arg == "--quiet" && !has_inline) o.quiet = true;
        else if (arg == "--with-parent" && !has_inline) o.with_parent = true;
        else die_usage("unknown option " + arg);
    }
    if (o.link.empty()) die_usage("--link PATH is required");
    return o;
}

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
        memory_[0x001F] = 0x80;
        memory_[0x0028] = 0xF0;
        set_serial("123456");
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
        if (o_.id1) memory_[0x001F] = *o_.id1;
        if (o_.id2) memory_[0x0028] = *o_.id2;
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
    void set_serial(const std::string& digits) {
        for (int k = 0; k < 3; ++k)
            memory_[0x0031 + k] = static_cast<uint8_t>(hex_value(digits[2 * k]) * 16 + hex_value(digits[2 * k + 1]));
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
    Options o = parse_options(argc, argv);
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
