// The one loop that writes bytes to a descriptor: short writes go on, a full descriptor
// waits as its caller says or fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/write_all_posix.hpp"

namespace {

class WriteAll : public ::testing::Test {
protected:
    int fds[2] = {-1, -1};
    std::string got;
    const std::string text = std::string(300000, 'w') + "end";  // far past a pipe's buffer

    void SetUp() override {
        ASSERT_EQ(::pipe(fds), 0);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void drain() {
        char buf[65536];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    }
};

TEST_F(WriteAll, AFullDescriptorWaitsAsTheCallerSaysAndEverythingArrives) {
    int waits = 0;
    EXPECT_TRUE(platform::write_all(fds[1], text, [&] {
        ++waits;
        drain();
        return true;
    }));
    drain();
    EXPECT_GT(waits, 0);
    EXPECT_EQ(got, text);
}

TEST_F(WriteAll, AFullDescriptorFailsWithoutAWaitOrWhenTheWaitGivesUp) {
    errno = 0;
    EXPECT_FALSE(platform::write_all(fds[1], text));
    EXPECT_EQ(errno, EAGAIN);
    drain();
    EXPECT_FALSE(got.empty());  // what fitted went out
    EXPECT_FALSE(platform::write_all(fds[1], text, [] { return false; }));
}

TEST_F(WriteAll, AClosedReaderIsAFailureWithItsReason) {
    ::close(fds[0]);
    fds[0] = ::open("/dev/null", O_RDONLY);
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    EXPECT_FALSE(platform::write_all(fds[1], "x", [] { return true; }));
    EXPECT_EQ(errno, EPIPE);
    ::signal(SIGPIPE, previous);
}

}  // namespace
