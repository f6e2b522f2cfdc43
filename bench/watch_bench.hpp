#pragma once
// What the hands-free benchmarks share: each cable's emulated radio logs to a FIFO read here,
// every line stamped as it arrives, so that the put-on, every request and the gap are seen
// when they happen; and the radio's visits on its cable, taken from those lines.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace watch_bench {

using Steady = std::chrono::steady_clock;

inline double seconds_since(Steady::time_point t0, Steady::time_point t = Steady::now()) {
    return std::chrono::duration<double>(t - t0).count();
}

struct Line {
    double t = 0;  // seconds since the logs were made
    std::string text;
};

class StampedLogs {
public:
    StampedLogs(const std::string& dir, int cables) : t0_(Steady::now()), lines_(cables), partial_(cables) {
        for (int k = 0; k < cables; ++k) {
            paths_.push_back(dir + "/wire" + std::to_string(k) + ".fifo");
            ::mkfifo(paths_.back().c_str(), 0600);
            // Read and write: the FIFO never has no writer, so it never reads as ended, and the
            // radio's open of it never waits.
            fds_.push_back(::open(paths_.back().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        }
        reader_ = std::thread([this] { loop(); });
    }
    ~StampedLogs() {
        stop_ = true;
        reader_.join();
        for (int fd : fds_) ::close(fd);
    }
    StampedLogs(const StampedLogs&) = delete;
    StampedLogs& operator=(const StampedLogs&) = delete;

    Steady::time_point t0() const { return t0_; }
    const std::string& path(int k) const { return paths_[k]; }
    std::vector<Line> lines(int k) {
        std::lock_guard lock(mutex_);
        return lines_[k];
    }
    // Whether every cable's log holds a line beginning with marker.
    bool every_cable_has(std::string_view marker) {
        std::lock_guard lock(mutex_);
        for (const auto& cable : lines_) {
            bool seen = false;
            for (auto it = cable.rbegin(); it != cable.rend() && !seen; ++it) seen = it->text.starts_with(marker);
            if (!seen) return false;
        }
        return true;
    }

private:
    void loop() {
        std::vector<pollfd> p(fds_.size());
        char buf[65536];
        while (!stop_) {
            for (std::size_t k = 0; k < fds_.size(); ++k) p[k] = {fds_[k], POLLIN, 0};
            if (::poll(p.data(), p.size(), 100) <= 0) continue;
            const double t = seconds_since(t0_);
            for (std::size_t k = 0; k < fds_.size(); ++k) {
                if (!(p[k].revents & POLLIN)) continue;
                const ssize_t n = ::read(fds_[k], buf, sizeof buf);
                if (n <= 0) continue;
                std::lock_guard lock(mutex_);
                std::string& part = partial_[k];
                part.append(buf, static_cast<std::size_t>(n));
                std::size_t start = 0;
                for (std::size_t nl; (nl = part.find('\n', start)) != std::string::npos; start = nl + 1)
                    lines_[k].push_back({t, part.substr(start, nl - start)});
                part.erase(0, start);
            }
        }
    }

    Steady::time_point t0_;
    std::vector<std::string> paths_;
    std::vector<int> fds_;
    std::mutex mutex_;
    std::vector<std::vector<Line>> lines_;
    std::vector<std::string> partial_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// One request as the radio logged it: "12 001F -> 80", "13 0100 <32 digits> -> ACK",
// "CAN -> ACK". The characters it put on the wire: the echo of the request, then the answer.
struct Request {
    double t = 0;  // the radio had the whole request (its echo went out with it)
    std::string command, address;
    int echo = 0, reply = 0;
    bool write() const { return command == "13" || command == "11"; }
};

inline bool parse_request(const Line& l, Request& r) {
    const auto arrow = l.text.find(" -> ");
    if (arrow == std::string::npos || l.text.starts_with("(")) return false;
    const std::string request = l.text.substr(0, arrow), answer = l.text.substr(arrow + 4);
    r.t = l.t;
    if (request == "CAN") {
        r.command = "CAN";
        r.echo = 1;
        r.reply = 1;
        return true;
    }
    r.command = request.substr(0, 2);
    r.address = request.size() >= 7 ? request.substr(3, 4) : "";
    r.echo = 1 + 2 + 4 + static_cast<int>(request.size() > 8 ? request.size() - 8 : 0) + 1;
    r.reply = answer == "(silent)" ? 0 : r.command == "12" ? 6 : r.command == "14" ? 36 : 1;
    return true;
}

// A radio's time on its cable: from its put-on to the step after it (a gap), and to the step
// after that (the next radio, or the cable left empty).
struct Visit {
    std::string serial;
    double on = 0, off = -1, next = -1;
    std::vector<Request> requests;
};

inline std::vector<Visit> visits(const std::vector<Line>& lines) {
    std::vector<Visit> out;
    bool on = false;
    for (const Line& l : lines) {
        if (l.text.starts_with("-- ")) {
            if (on) out.back().off = l.t;
            else if (!out.empty() && out.back().next < 0) out.back().next = l.t;
            on = l.text.starts_with("-- radio ");
            if (on) {
                if (!out.empty() && out.back().next < 0) out.back().next = l.t;
                out.push_back({l.text.substr(9, 7), l.t, -1, -1, {}});
            }
            continue;
        }
        Request r;
        if (on && parse_request(l, r)) out.back().requests.push_back(r);
    }
    return out;
}

}  // namespace watch_bench
