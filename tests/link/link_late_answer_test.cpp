// A late answer to an abandoned request must never pass as the answer to the next one.
// The test plays cable and radio on the far side of a pseudo-terminal, so that the timing
// of the late answer is ours: the cable echoes at once, the old answer comes after.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "link/radio_link.hpp"

namespace {

using namespace std::chrono_literals;

std::string block_answer(char digit) { return std::string("\x01" "14") + std::string(32, digit) + "\r"; }

class LateAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        radio::set_pass_length_ms(20);
        ASSERT_EQ(::openpty(&master_, &slave_, name_, nullptr, nullptr), 0);
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    void TearDown() override {
        stop_ = true;
        if (far_end_.joinable()) far_end_.join();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
        radio::set_pass_length_ms(radio::default_pass_ms);
    }

    // The radio: ignores the first request (it answers too late: answer_1 goes out
    // late_after the request's time-out), and answers the second with answer_2.
    void start_far_end(std::chrono::milliseconds late_after) {
        far_end_ = std::thread([this, late_after] {
            std::string seen;
            int frames = 0;
            auto first_seen = std::chrono::steady_clock::time_point{};
            bool late_sent = false, second_sent = false;
            auto late_at = std::chrono::steady_clock::time_point{};
            const auto timeout = std::chrono::milliseconds(radio::reply_line_passes * radio::pass_length_ms());
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
                    char buf[256];
                    ssize_t n = ::read(master_, buf, sizeof buf);
                    if (n <= 0) break;
                    (void)!::write(master_, buf, static_cast<size_t>(n));  // the cable's echo
                    for (ssize_t i = 0; i < n; ++i) {
                        seen += buf[i];
                        if (buf[i] != '\r') continue;
                        ++frames;
                        if (frames == 1) first_seen = std::chrono::steady_clock::now();
                    }
                }
                const auto now = std::chrono::steady_clock::now();
                if (frames >= 1 && !late_sent && now >= first_seen + timeout + late_after) {
                    (void)!::write(master_, block_answer('1').data(), 36);
                    late_sent = true;
                    late_at = now;
                }
                // A slow radio: the second answer comes well after the late first one.
                if (frames == 2 && late_sent && !second_sent && now >= late_at + 15ms) {
                    (void)!::write(master_, block_answer('2').data(), 36);
                    second_sent = true;
                }
            }
        });
    }

    int master_ = -1, slave_ = -1;
    char name_[256]{};
    std::thread far_end_;
    std::atomic<bool> stop_{false};
};

TEST_F(LateAnswer, IsDroppedBeforeTheNextRequestGoesOut) {
    ui::SerialPort port;
    ui::PortError error;
    ASSERT_TRUE(port.open(name_, &error)) << ui::port_failure_reason(error);
    radio::Link link(std::move(port));
    start_far_end(5ms);

    radio::Result first = link.read_block("0040", false);
    EXPECT_EQ(first.outcome, radio::Outcome::no_answer);

    radio::Result second = link.read_block("0050", false);
    ASSERT_EQ(second.outcome, radio::Outcome::ok);
    EXPECT_EQ(second.data, std::string(32, '2'));  // not the old block's 1s
}

}  // namespace
