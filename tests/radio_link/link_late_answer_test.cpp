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

#include "radio_link/radio_link.hpp"

namespace {

using namespace std::chrono_literals;

std::string block_answer(char digit) { return std::string("\x01" "14") + std::string(32, digit) + "\r"; }

class LateAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        radio_link::set_pass_length_ms(60);  // the quiet wait is two passes: room for a busy machine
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
        radio_link::set_pass_length_ms(radio_link::default_pass_ms);
    }

    // The radio: ignores the first request and sends its answer only once the link has
    // given up on it (first_done_), shortly after, while the link may already be about to
    // send the next request; the second request is answered a little later with 2s.
    void start_far_end() {
        far_end_ = std::thread([this] {
            int frames = 0;
            bool late_sent = false, second_sent = false;
            auto done_at = std::chrono::steady_clock::time_point{};
            auto late_at = std::chrono::steady_clock::time_point{};
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
                    char buf[256];
                    ssize_t n = ::read(master_, buf, sizeof buf);
                    if (n <= 0) break;
                    (void)!::write(master_, buf, static_cast<size_t>(n));  // the cable's echo
                    for (ssize_t i = 0; i < n; ++i)
                        if (buf[i] == '\r') ++frames;
                }
                const auto now = std::chrono::steady_clock::now();
                if (first_done_ && done_at == std::chrono::steady_clock::time_point{}) done_at = now;
                // Sent whether or not the next request is already out: without the quiet
                // wait it would be, and the 1s would pass as its answer.
                if (!late_sent && first_done_ && now >= done_at + 5ms) {
                    (void)!::write(master_, block_answer('1').data(), 36);
                    late_sent = true;
                    late_at = now;
                }
                if (frames == 2 && late_sent && !second_sent && now >= late_at + 15ms) {
                    (void)!::write(master_, block_answer('2').data(), 36);
                    second_sent = true;
                }
            }
        });
    }

    std::atomic<bool> first_done_{false};
    int master_ = -1, slave_ = -1;
    char name_[256]{};
    std::thread far_end_;
    std::atomic<bool> stop_{false};
};

TEST_F(LateAnswer, IsDroppedBeforeTheNextRequestGoesOut) {
    platform::SerialPort port;
    platform::PortError error;
    ASSERT_TRUE(port.open(name_, &error)) << platform::port_failure_reason(error);
    radio_link::Link link(std::move(port));
    start_far_end();

    radio_link::Answer first = link.read_block("0040", false);
    first_done_ = true;
    EXPECT_EQ(first.outcome, radio_link::AnswerOutcome::no_answer);

    radio_link::Answer second = link.read_block("0050", false);
    ASSERT_EQ(second.outcome, radio_link::AnswerOutcome::ok);
    EXPECT_EQ(second.data, std::string(32, '2'));  // not the old block's 1s
}

}  // namespace
