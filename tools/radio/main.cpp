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
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "radio_link/protection_area.hpp"
#include "radio_link/radio_script.hpp"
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
using Memory = std::array<uint8_t, memory_size>;

void put_text(Memory& memory, unsigned at, const std::string& text, std::size_t width) {
    for (std::size_t k = 0; k < width; ++k) memory[at + k] = static_cast<uint8_t>(k < text.size() ? text[k] : ' ');
}

// A new radio's memory, or the one in o.memory_file when it exists; given options override.
bool make_memory(const Options& o, Memory& memory) {
    memory.fill(0xFF);
    memory[radio_tool::id1_address] = radio_tool::default_id1;
    memory[radio_tool::id2_address] = radio_tool::default_id2;
    std::copy(radio_tool::default_serial.begin(), radio_tool::default_serial.end(),
              memory.begin() + radio_tool::serial_address);
    if (!o.memory_file.empty()) {
        FILE* f = std::fopen(o.memory_file.c_str(), "rb");
        if (f) {
            std::array<uint8_t, memory_size + 1> buf{};
            std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
            std::fclose(f);
            if (n != memory_size) {
                std::fprintf(stderr, "kt730r-radio: %s: not a 2048-byte memory image\n", o.memory_file.c_str());
                return false;
            }
            std::copy(buf.begin(), buf.begin() + memory_size, memory.begin());
        } else if (errno != ENOENT) {
            std::fprintf(stderr, "kt730r-radio: %s: %s\n", o.memory_file.c_str(), std::strerror(errno));
            return false;
        }
    }
    if (o.id1) memory[radio_tool::id1_address] = *o.id1;
    if (o.id2) memory[radio_tool::id2_address] = *o.id2;
    if (o.serial) std::copy(o.serial->begin(), o.serial->end(), memory.begin() + radio_tool::serial_address);
    if (o.password) {
        put_text(memory, protection::password_address, *o.password, protection::password_length);
        memory[protection::flag_address] = protection::protected_flag;
        if (!o.message) put_text(memory, protection::message_address, "", protection::message_length);
    }
    if (o.message) put_text(memory, protection::message_address, *o.message, protection::message_length);
    return true;
}

// Writes the memory whole or not at all (a power cut is not what this file is for:
// no fsync, which would make every block write cost a disk flush).
void save_memory(const Memory& memory, const std::string& path) {
    if (path.empty()) return;
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "kt730r-radio: %s: %s\n", tmp.c_str(), std::strerror(errno));
        return;
    }
    bool ok = std::fwrite(memory.data(), 1, memory_size, f) == memory_size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "kt730r-radio: cannot save %s\n", path.c_str());
        std::remove(tmp.c_str());
    }
}

void log_to(FILE* log, const std::string& line) {
    if (!log) return;
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
}

std::string printable(std::string_view s) {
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

// One radio on the cable: its memory (held by whoever keeps it between its times on the
// cable), its faults and its count of requests.
class Radio {
public:
    Radio(Options o, Memory& memory, FILE* log) : o_(std::move(o)), memory_(memory), log_(log) {}

    // A request as the receiver took it: CAN, or a frame's body. The answer to send, if any.
    std::string handle(std::string_view request) {
        wrote_ = false;
        if (request == std::string_view(&CAN, 1)) return answer_request("CAN", std::string(1, ACK), false);
        return handle_frame(std::string(request));
    }
    bool wrote() const { return wrote_; }  // the last request changed the memory
    void save() const { save_memory(memory_, !o_.save_file.empty() ? o_.save_file : o_.memory_file); }

private:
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
            for (unsigned b : o_.nak_bytes)
                if (b == address) return answer_request(what, nak_answer, false);
            if (silent()) return answer_request(what, ack_answer, false);
            memory_[address] = static_cast<uint8_t>(std::stoul(data, nullptr, 16));
            wrote_ = true;
            save();
            return answer_request(what, ack_answer, false);
        }
        if (command == "13" && data.size() == 32 && address % 16 == 0 && address + 16 <= memory_size) {
            for (unsigned b : o_.nak_blocks)
                if (b == address) return answer_request(what, nak_answer, false);
            if (silent()) return answer_request(what, ack_answer, false);
            for (unsigned k = 0; k < 16; ++k)
                memory_[address + k] = static_cast<uint8_t>(std::stoul(data.substr(2 * k, 2), nullptr, 16));
            wrote_ = true;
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
            log_to(log_, what + " -> (silent)");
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
        log_to(log_, what + " -> " + shown);
        return answer;
    }

    static std::string hex(uint8_t v) {
        static const char digits[] = "0123456789ABCDEF";
        return {digits[v >> 4], digits[v & 15]};
    }

    Options o_;
    Memory& memory_;
    FILE* log_;
    long requests_ = 0;
    bool wrote_ = false;
};

// What the script does to the cable between characters: the radio on it, and whether the
// device is there at all.
class Director {
public:
    virtual ~Director() = default;
    virtual Radio* radio() = 0;
    virtual bool device_gone() const = 0;
    virtual void tick() = 0;
    virtual void request_done(bool wrote) = 0;
};

// The cable: the echo, the receiver, the pacing of what goes back, and whichever radio is
// on it (none: the echo goes on and nothing answers).
class Cable {
public:
    Cable(const Options& o, FILE* log, Director& director) : o_(o), log_(log), director_(director) {}

    void attach(int master) { master_ = master; }

    // Takes characters as they arrive on the wire.
    void receive(std::string_view chunk) {
        for (char c : chunk) {
            if (g_stop) return;
            director_.tick();
            if (director_.device_gone()) break;
            if (!o_.no_echo) emit(std::string_view(&c, 1));
            const std::optional<std::string> request = take(c);
            if (!request) continue;
            Radio* radio = director_.radio();
            std::string answer;
            if (radio) answer = radio->handle(*request);
            else log_to(log_, "(no radio) " + printable(*request == std::string_view(&CAN, 1) ? "CAN" : *request));
            if (!answer.empty()) {
                if (o_.late_ms > 0) {
                    flush();
                    if (!sleep_until(now_plus_ns(static_cast<long long>(o_.late_ms) * 1000000LL))) return;
                }
                emit(answer);
            }
            director_.request_done(radio && radio->wrote());
            if (director_.device_gone()) break;
        }
        flush();
    }

    // A radio taken off or put on: what it was receiving is lost.
    void new_receiver() {
        in_frame_ = false;
        body_.clear();
    }

private:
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
        while (!bytes.empty() && !g_stop && master_ >= 0) {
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

    // The receiver: CAN resets at once; SOH starts a frame, CR ends it. Gives CAN or the
    // body of a whole frame.
    std::optional<std::string> take(char c) {
        if (c == CAN) {
            new_receiver();
            return std::string(1, CAN);
        }
        if (c == SOH) {
            in_frame_ = true;
            body_.clear();
            return std::nullopt;
        }
        if (!in_frame_) return std::nullopt;
        if (c == CR) {
            in_frame_ = false;
            return std::move(body_);
        }
        body_ += c;
        if (body_.size() > max_frame_body) {
            in_frame_ = false;
            log_to(log_, "(frame longer than " + std::to_string(max_frame_body) + " characters dropped)");
            body_.clear();
        }
        return std::nullopt;
    }

    const Options& o_;
    FILE* log_;
    Director& director_;
    int master_ = -1;
    bool in_frame_ = false;
    std::string body_;
    std::string out_;
    timespec line_free_{};
};

// Without a script: one radio, on the cable for good.
class OneRadio : public Director {
public:
    explicit OneRadio(Radio& radio) : radio_(radio) {}
    Radio* radio() override { return &radio_; }
    bool device_gone() const override { return false; }
    void tick() override {}
    void request_done(bool) override {}

private:
    Radio& radio_;
};

double seconds_now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The script's radios: their memories kept by serial number, the one on the cable made
// from its line when its step begins.
class ScriptedRadios : public Director {
public:
    ScriptedRadios(const Options& o, std::vector<radio_script::Step> steps, FILE* log)
        : o_(o), schedule_(steps, o.script_loop), log_(log) {
        for (const radio_script::Step& s : steps)
            if (s.kind == radio_script::Kind::radio && !memories_.count(s.radio.serial))
                memories_[s.radio.serial] = Kept{options_of(s.radio), {}, false};
    }

    // Every radio's first memory, made (or loaded) before the cable is up.
    bool load() {
        for (auto& [serial, kept] : memories_)
            if (!make_memory(kept.options, kept.memory)) return false;
        return true;
    }

    void start() {
        schedule_.start(seconds_now());
        apply();
    }
    void set_cable(Cable& cable) { cable_ = &cable; }

    Radio* radio() override { return radio_ ? &*radio_ : nullptr; }
    bool device_gone() const override {
        const radio_script::Step* s = schedule_.step();
        return s && s->kind == radio_script::Kind::vanish;
    }
    void tick() override {
        if (schedule_.tick(seconds_now())) apply();
    }
    void request_done(bool wrote) override {
        if (schedule_.request(wrote, seconds_now())) apply();
    }
    // Milliseconds until the step ends by its time; -1 for none.
    int due_ms() const {
        const auto in = schedule_.due_in(seconds_now());
        if (!in) return -1;
        return static_cast<int>(std::min(*in * 1000.0 + 1, 3600000.0));
    }

    // At exit: every radio that came on keeps its memory in its file.
    void save_all() const {
        for (const auto& [serial, kept] : memories_)
            if (kept.came_on) save_memory(kept.memory, kept.options.memory_file);
    }

private:
    struct Kept {
        Options options;
        Memory memory{};
        bool came_on = false;
    };

    Options options_of(const radio_script::Radio& r) const {
        Options o;
        o.serial = r.serial;
        o.id1 = r.id1;
        o.id2 = r.id2;
        o.password = r.password;
        o.message = r.message;
        o.nak_blocks = r.nak_blocks;
        o.nak_bytes = r.nak_bytes;
        o.silent_after = r.silent_after;
        o.garble = r.garble;
        if (!o_.memory_dir.empty()) o.memory_file = o_.memory_dir + "/" + radio_script::serial_text(r.serial) + ".bin";
        return o;
    }

    // The step on now is what the cable has.
    void apply() {
        if (applied_ && changes_ == schedule_.changes()) return;
        applied_ = true;
        changes_ = schedule_.changes();
        if (radio_) {
            radio_->save();
            radio_.reset();
        }
        if (cable_) cable_->new_receiver();
        const radio_script::Step* s = schedule_.step();
        if (!s) {
            log_to(log_, "-- the cable stays empty");
            return;
        }
        const std::string line = " (line " + std::to_string(s->line) + ")";
        if (s->kind == radio_script::Kind::radio) {
            Kept& kept = memories_.at(s->radio.serial);
            kept.came_on = true;
            Options o = options_of(s->radio);  // this time's faults, its first memory's file
            radio_.emplace(o, kept.memory, log_);
            log_to(log_, "-- radio " + radio_script::serial_text(s->radio.serial) + line);
        } else {
            log_to(log_, std::string(s->kind == radio_script::Kind::gap ? "-- gap" : "-- vanish") + line);
        }
    }

    const Options& o_;
    radio_script::Schedule schedule_;
    FILE* log_;
    Cable* cable_ = nullptr;
    std::map<std::array<uint8_t, 3>, Kept> memories_;
    std::optional<Radio> radio_;
    bool applied_ = false;
    long changes_ = 0;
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


// The pseudo-terminal and its link; made again after the script made it vanish.
struct Device {
    int master = -1;
    int opened = -1;  // inotify on the slave's opens
    std::string name;
};

bool open_device(Device& d, const std::string& link) {
    termios raw{};
    ::cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    int slave = -1;
    char name[256] = {};
    if (::openpty(&d.master, &slave, name, &raw, nullptr) != 0) {
        std::perror("kt730r-radio: openpty");
        return false;
    }
    ::fcntl(d.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(d.master, F_SETFL, ::fcntl(d.master, F_GETFL) | O_NONBLOCK);
    // The slave belongs to the programmer; holding it here would keep its exclusive
    // lock and settings alive between the programmer's opens.
    ::close(slave);
    d.name = name;

    struct stat st{};
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "kt730r-radio: %s exists and is no symbolic link\n", link.c_str());
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(name, link.c_str()) != 0) {
        std::fprintf(stderr, "kt730r-radio: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    g_link_path = link;
    g_slave_name = name;
    // Without a programmer on the slave side the master reports a hang-up at once; the
    // next open of the slave is seen through inotify instead of by polling.
    d.opened = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (d.opened >= 0 && ::inotify_add_watch(d.opened, name, IN_OPEN) < 0) {
        ::close(d.opened);
        d.opened = -1;
    }
    return true;
}

void close_device(Device& d) {
    remove_link();
    if (d.opened >= 0) ::close(d.opened);
    if (d.master >= 0) ::close(d.master);
    d = Device{};
}

// The script, or why not: "FILE:LINE: what" (FILE alone when it cannot be read).
std::optional<std::vector<radio_script::Step>> read_script(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    radio_script::Parsed parsed = radio_script::parse(text.str());
    if (parsed.error_line > 0) {
        error = path + ":" + std::to_string(parsed.error_line) + ": " + parsed.error;
        return std::nullopt;
    }
    return std::move(parsed.steps);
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
    std::optional<std::vector<radio_script::Step>> steps;
    if (!o.script_file.empty()) {
        std::string error;
        steps = read_script(o.script_file, error);
        if (!steps) {
            std::fprintf(stderr, "kt730r-radio: %s\n", error.c_str());
            return 2;
        }
    }
    if (struct stat st{}; !o.memory_dir.empty() && (::stat(o.memory_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        std::fprintf(stderr, "kt730r-radio: %s: no such directory\n", o.memory_dir.c_str());
        return 1;
    }
    const pid_t parent = ::getppid();
    install_signals();
    // A programmer killed without its clean exit must not leave its demo radio behind.
    if (o.with_parent) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::raise(SIGTERM);
    }

    FILE* log = nullptr;
    if (!o.log_file.empty()) {
        log = std::fopen(o.log_file.c_str(), "a");
        if (!log) {
            std::fprintf(stderr, "kt730r-radio: %s: %s\n", o.log_file.c_str(), std::strerror(errno));
            return 1;
        }
    }
    Memory memory{};
    std::optional<Radio> radio;
    std::optional<OneRadio> one;
    std::optional<ScriptedRadios> scripted;
    Director* director = nullptr;
    if (steps) {
        scripted.emplace(o, std::move(*steps), log);
        if (!scripted->load()) return 1;
        director = &*scripted;
    } else {
        if (!make_memory(o, memory)) return 1;
        radio.emplace(o, memory, log);
        one.emplace(*radio);
        director = &*one;
    }
    Cable cable(o, log, *director);
    if (scripted) {
        scripted->set_cable(cable);
        scripted->start();
    }

    Device device;
    bool hung_up = false;
    bool announced = false;
    char buf[1024];
    const auto give_up = [&] {
        close_device(device);
        if (log) std::fclose(log);
        return 1;
    };
    while (!g_stop) {
        director->tick();
        const int due = scripted ? scripted->due_ms() : -1;
        if (director->device_gone()) {
            if (device.master >= 0) {
                cable.attach(-1);
                close_device(device);
            }
            pollfd w{g_wake_pipe[0], POLLIN, 0};
            ::poll(&w, 1, due);
            continue;
        }
        if (device.master < 0) {
            if (!open_device(device, o.link)) return give_up();
            cable.attach(device.master);
            hung_up = false;
            if (!o.quiet && !announced) std::fprintf(stderr, "kt730r-radio: %s -> %s\n", o.link.c_str(), device.name.c_str());
            announced = true;
        }
        if (hung_up) {
            pollfd w[2] = {{g_wake_pipe[0], POLLIN, 0}, {device.opened, POLLIN, 0}};
            const int wait = device.opened >= 0 ? 200 : 5;
            ::poll(w, device.opened >= 0 ? 2 : 1, due >= 0 && due < wait ? due : wait);
            if (device.opened >= 0)
                while (::read(device.opened, buf, sizeof buf) > 0) {
                }
            hung_up = false;
            continue;
        }
        pollfd fds[2] = {{device.master, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
        int r = ::poll(fds, 2, due);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (r == 0) continue;  // a step's time is up
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(device.master, buf, sizeof buf);
            if (n > 0) {
                cable.receive(std::string_view(buf, static_cast<std::size_t>(n)));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        }
        hung_up = true;
    }

    if (radio) radio->save();
    if (scripted) scripted->save_all();
    close_device(device);
    if (log) std::fclose(log);
    // The programmer made this directory for the link; when it cannot clean up after
    // itself (killed), its radio does. rmdir leaves a directory that still holds anything.
    if (o.with_parent) {
        const auto slash = o.link.find_last_of('/');
        if (slash != std::string::npos && slash > 0) ::rmdir(o.link.substr(0, slash).c_str());
    }
    return 0;
}
