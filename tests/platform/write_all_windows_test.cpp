// The one loop that writes bytes to a handle: short writes go on, a full pipe waits as its
// caller says or fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "files/temp_dir.hpp"
#include "platform/windows_text.hpp"
#include "platform/write_all_windows.hpp"

namespace {

class WriteAllPipe : public ::testing::Test {
protected:
    HANDLE reader = INVALID_HANDLE_VALUE, writer = INVALID_HANDLE_VALUE;
    std::string got;
    const std::string text = std::string(300000, 'w') + "end";  // far past the pipe's buffer

    void SetUp() override {
        ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 4096));
        // No-wait: a full pipe takes nothing and says so by the count.
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        ASSERT_TRUE(::SetNamedPipeHandleState(writer, &mode, nullptr, nullptr)) << ::GetLastError();
    }
    void TearDown() override {
        if (reader != INVALID_HANDLE_VALUE) ::CloseHandle(reader);
        ::CloseHandle(writer);
    }
    // What the pipe holds now, without waiting for more.
    void drain() {
        char buf[65536];
        for (DWORD there = 0; ::PeekNamedPipe(reader, nullptr, 0, nullptr, &there, nullptr) && there > 0;) {
            DWORD n = 0;
            if (!::ReadFile(reader, buf, there < sizeof buf ? there : sizeof buf, &n, nullptr) || n == 0) return;
            got.append(buf, n);
        }
    }
};

TEST_F(WriteAllPipe, AFullPipeWaitsAsTheCallerSaysAndEverythingArrives) {
    int waits = 0;
    EXPECT_TRUE(platform::write_all(writer, text, [&] {
        ++waits;
        drain();
        return true;
    }));
    drain();
    EXPECT_GT(waits, 0);
    EXPECT_EQ(got, text);
}

TEST_F(WriteAllPipe, AFullPipeFailsWithoutAWaitOrWhenTheWaitGivesUp) {
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(platform::write_all(writer, text));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_RETRY));
    drain();
    EXPECT_FALSE(got.empty());  // what fitted went out
    EXPECT_LT(got.size(), text.size());
    EXPECT_FALSE(platform::write_all(writer, text, [] { return false; }));
}

TEST_F(WriteAllPipe, AClosedReaderIsAFailureWithItsReason) {
    ::CloseHandle(reader);
    reader = INVALID_HANDLE_VALUE;
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(platform::write_all(writer, "x", [] { return true; }));
    const DWORD code = ::GetLastError();
    EXPECT_TRUE(code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE) << code;
}

TEST(WriteAllFile, AFileTakesEveryByte) {
    testing_files::TempDir dir;
    const std::string path = dir.file("out.bin");
    HANDLE h = ::CreateFileW(platform::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string bytes(3u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    EXPECT_TRUE(platform::write_all(h, bytes));
    ::CloseHandle(h);
    EXPECT_EQ(testing_files::slurp(path), bytes);
}

}  // namespace
