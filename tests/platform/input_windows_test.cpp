// The reader's cases of Windows: devices, named pipes, files held open by another program,
// UTF-8 names and standard input's bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/input_cases.hpp"
#include "platform/utf8_path.hpp"
#include "platform/windows_text.hpp"

namespace input_test {

// Supplies the Windows rows of the shared table and tests reads that depend on another holder of
// the input: a pipe's server, a program keeping a file open, or a stream in text mode. The pipe
// tests talk to a server object that makes its pipe at once and then serves a single client from
// its own thread, so the test's thread is free to read. Its destructor waits for that thread, so a
// server never outlives its test.
std::vector<InputCase> system_cases() {
    using platform::FileCondition;
    using platform::Front;
    using testing_files::TempDir;
    return {
        InputCase{"the NUL device", [](const TempDir&) { return std::string("NUL"); }, Front::command_line,
                  FileCondition::ok, "", ""},
        InputCase{"the NUL device on a screen is refused", [](const TempDir&) { return std::string("NUL"); },
                  Front::screen, FileCondition::other, "is not a regular file", ""},
        InputCase{"a named pipe without a server fails at once", [](const TempDir&) {
                      // The process id keeps the name apart from that of another test run going on
                      // at the same time.
                      return std::string("\\\\.\\pipe\\kt730r-test-nobody-") + std::to_string(::GetCurrentProcessId());
                  },
                  Front::command_line, FileCondition::file_not_found, "no such file", ""},
        InputCase{"a file named in UTF-8", [](const TempDir& d) {
                      const std::string name = platform::utf8_text(d.path()) + "\\H\xC3\xA4ndler.dat";
                      // The stream is a temporary, destroyed at the end of this statement, so the
                      // file is written out and closed before anyone reads it.
                      std::ofstream(platform::utf8_path(name), std::ios::binary) << "KT730RV16\r\nH\xC3\xA4ndler";
                      return name;
                  },
                  Front::command_line, FileCondition::ok, "", "KT730RV16\r\nH\xC3\xA4ndler"},
        InputCase{"a UTF-8 name that is not there is not another file", [](const TempDir& d) {
                      // "Händler.dat" through the ANSI code page would be another name.
                      regular(d);
                      return platform::utf8_text(d.path()) + "\\H\xC3\xA4ndler.dat";
                  },
                  Front::command_line, FileCondition::file_not_found, "no such file", ""},
    };
}

}  // namespace input_test

namespace {

using platform::FileCondition;
using platform::Front;
using testing_files::TempDir;

// A named pipe's server that writes text to the one client it takes, then goes.
class PipeServer {
public:
    // The process id and the counter together give each server its own name, so two servers in one
    // run do not meet on the same pipe.
    explicit PipeServer(std::string text)
        : name_("\\\\.\\pipe\\kt730r-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count_)),
          text_(std::move(text)) {
        // The pipe is made before the thread starts, so a client can open the name as soon as the
        // constructor returns, even if the thread is not waiting yet.
        pipe_ = ::CreateNamedPipeW(platform::widen(name_).c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   4096, 4096, 0, nullptr);
        thread_ = std::thread([this] {
            if (pipe_ == INVALID_HANDLE_VALUE) return;
            // A client that opens the pipe before this call makes it return zero with
            // ERROR_PIPE_CONNECTED; that counts as connected, not as a failure.
            if (!::ConnectNamedPipe(pipe_, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
                ::CloseHandle(pipe_);
                return;
            }
            connected_ = true;
            for (std::size_t at = 0; at < text_.size();) {
                DWORD n = 0;
                // The pipe is in waiting mode, so a write larger than the buffer goes on only as
                // the client reads; if the client leaves, the write fails and the loop ends.
                if (!::WriteFile(pipe_, text_.data() + at, static_cast<DWORD>(text_.size() - at), &n, nullptr)) break;
                at += n;
            }
            // Closed, not disconnected: what the client has not read yet stays for it.
            ::CloseHandle(pipe_);
        });
    }
    ~PipeServer() {
        // A server no client came to is closed here, which ends its wait.
        if (!connected_) ::CloseHandle(::CreateFileW(platform::widen(name_).c_str(), GENERIC_READ, 0, nullptr,
                                                     OPEN_EXISTING, 0, nullptr));
        // The thread works on this object's members, so it must be finished before they are
        // destroyed.
        thread_.join();
    }
    // The thread closes the handle but does not reset pipe_, so the answer stays the same after
    // the text has been served.
    bool made() const { return pipe_ != INVALID_HANDLE_VALUE; }
    const std::string& name() const { return name_; }

private:
    static inline std::atomic<int> count_{0};
    std::string name_, text_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    // Set by the server's thread and read by the destructor on the test's thread, hence atomic.
    std::atomic<bool> connected_{false};
    std::thread thread_;
};

TEST(ReadInputPipes, ANamedPipeIsReadToItsWritersEnd) {
    // 20000 bytes are several times the 4096 asked for as the pipe's buffer, so one read of that
    // size cannot take them all.
    const std::string text(20000, 'p');
    PipeServer server(text);
    ASSERT_TRUE(server.made()) << ::GetLastError();
    std::string content, why;
    EXPECT_EQ(platform::read_input(server.name(), content, why), FileCondition::ok) << why;
    EXPECT_EQ(content, text);
}

TEST(ReadInputPipes, ANamedPipeOnAScreenIsRefused) {
    PipeServer server("never read");
    ASSERT_TRUE(server.made()) << ::GetLastError();
    std::string content = "kept", why;
    EXPECT_EQ(platform::read_input(server.name(), content, why, Front::screen), FileCondition::other);
    EXPECT_EQ(why, "is not a regular file");
    EXPECT_EQ(content, "");
}

TEST(ReadInputSharing, AFileAnotherProgramHoldsWithoutSharingIsInUse) {
    TempDir dir;
    const std::string name = input_test::regular(dir);
    // A share mode of 0 makes every other open of the file fail until this handle is closed.
    HANDLE held = ::CreateFileW(platform::widen(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string content, why;
    const FileCondition c = platform::read_input(name, content, why);
    ::CloseHandle(held);
    EXPECT_EQ(c, FileCondition::access_error);
    EXPECT_EQ(why, "in use by another program");
    // The same name reads well once the handle is closed, so the hold alone caused the refusal.
    EXPECT_EQ(platform::read_input(name, content, why), FileCondition::ok) << why;
}

// Standard input opened in text mode, as a console program's is: "-" still gives the bytes
// with their CR LF.
TEST(ReadInputDash, StandardInputGivesItsBytesAsTheyAre) {
    TempDir dir;
    // The byte 0x1a ends a file read in text mode. The literal is split after it because the a and
    // f of "after" are hex digits and would be taken into the escape.
    const std::string bytes = "KT730RV16\r\nline\r\n\x1a" "after";
    testing_files::spit(dir.file("in.dat"), bytes);
    // Read through this mode unchanged, the 23 bytes would shrink to 15: each CR LF becomes LF,
    // and everything from 0x1a on is lost.
    std::FILE* in = ::_wfopen(platform::widen(dir.file("in.dat")).c_str(), L"rt");
    ASSERT_NE(in, nullptr);
    std::string content, why;
    const FileCondition c = platform::read_input("-", content, why, Front::command_line, platform::input_limit, in);
    std::fclose(in);
    EXPECT_EQ(c, FileCondition::ok) << why;
    EXPECT_EQ(content, bytes);
}

}  // namespace
