/*
 * Exercises the printer port against a plain file, a device or named pipe, and the lp command
 * found through PATH. Each test sets the destination, begins a job, writes lines and ends the job,
 * with true to print it or false to drop it. A failed write shows in its return value and in the
 * printer status. Destination, write timeout and PATH belong to the whole process, so the fixture
 * puts them back after each test.
 */
#include "platform/printer_port.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "files/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using testing_files::slurp;

class PrinterPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char tmpl[] = "/tmp/kt_printer_XXXXXX";
        dir_ = mkdtemp(tmpl);
        // getenv gives null when PATH is unset, and a string must not be built from null.
        const char* path = std::getenv("PATH");
        saved_path_ = path ? path : "";
    }
    // Runs after a failed assertion too, so a fake spooler or a 50 ms timeout does not leak into
    // the next test.
    void TearDown() override {
        ::setenv("PATH", saved_path_.c_str(), 1);
        platform::set_printer_destination("lp");
        platform::set_printer_write_timeout_ms(10000);
        fs::remove_all(dir_);
    }
    // A stand-in spooler on PATH: records its arguments and the job, then exits with `rc`.
    void fake_lp(int rc) {
        fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        std::ofstream script(bin / "lp");
        // The script reads its input to the end before it exits, so the job file holds all that
        // was sent. The file exists only if the script ran, which other tests use as a sign.
        script << "#!/bin/sh\necho \"$@\" > '" << (dir_ / "args").string() << "'\ncat > '"
               << (dir_ / "job").string() << "'\necho request id is x\nexit " << rc << "\n";
        // Closing flushes the script, and Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        fs::permissions(bin / "lp", fs::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":" + saved_path_).c_str(), 1);
    }
    fs::path dir_;
    std::string saved_path_;
};

TEST_F(PrinterPortTest, FileDestinationIsAppendedToLineByLine) {
    fs::path out = dir_ / "printout.txt";
    platform::set_printer_destination(out.string());
    for (int job = 0; job < 2; ++job) {
        platform::printer_begin_job();
        EXPECT_TRUE(platform::printer_write_line("  "));
        EXPECT_TRUE(platform::printer_write_line("\f"));
        EXPECT_TRUE(platform::printer_end_job(true));
    }
    // Two jobs of two lines give four lines: the second job is appended, and the form feed gets
    // its line ending like other text.
    EXPECT_EQ(slurp(out), "  \r\n\f\r\n  \r\n\f\r\n");
}

TEST_F(PrinterPortTest, UnreachableFileFailsTheFirstWriteAsAnIoError) {
    // A path below a plain file cannot be created, whoever runs the test.
    std::ofstream(dir_ / "plain") << "x";
    platform::set_printer_destination((dir_ / "plain" / "printout.txt").string());
    platform::printer_begin_job();
    EXPECT_FALSE(platform::printer_write_line("  "));
    EXPECT_EQ(platform::printer_status(), platform::printer_io_error);
    EXPECT_TRUE(platform::printer_end_job(false));
}

TEST_F(PrinterPortTest, MissingDeviceIsAFaultAndNoFileTakesItsPlace) {
    const fs::path missing = "/dev/kt730r-no-printer-" + std::to_string(::getpid());
    platform::set_printer_destination(missing.string());
    platform::printer_begin_job();
    EXPECT_FALSE(platform::printer_write_line("  "));
    EXPECT_EQ(platform::printer_status(), platform::printer_io_error);
    platform::printer_end_job(false);
    // The result is kept before the cleanup, so a file made by mistake is removed and still
    // reported. The error code overload keeps remove from throwing.
    const bool made = fs::exists(missing);
    std::error_code ec;
    fs::remove(missing, ec);
    EXPECT_FALSE(made);
}

TEST_F(PrinterPortTest, DeviceThatStopsTakingLinesTimesOut) {
    fs::path fifo = dir_ / "port";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the read end without blocking succeeds before there is a writer, and gives the port
    // a reader to connect to.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    platform::set_printer_destination(fifo.string());
    platform::set_printer_write_timeout_ms(50);
    platform::printer_begin_job();
    std::string line(4000, 'x');
    bool failed = false;
    // 100 lines of 4000 characters are 400000 bytes, far more than the 65536 a Linux pipe holds by
    // default, so a write has to get stuck before the loop runs out.
    for (int i = 0; i < 100 && !failed; ++i) failed = !platform::printer_write_line(line);
    EXPECT_TRUE(failed);
    // The status is a set of bits; others may be set beside the timeout.
    EXPECT_EQ(platform::printer_status() & platform::printer_timeout, platform::printer_timeout);
    platform::printer_end_job(false);
    ::close(reader);
}

TEST_F(PrinterPortTest, DeviceWhoseReaderGoesAwayIsAFaultNotTheEndOfTheProgram) {
    fs::path fifo = dir_ / "port";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    platform::set_printer_destination(fifo.string());
    platform::printer_begin_job();
    EXPECT_TRUE(platform::printer_write_line("  "));
    ::close(reader);
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process.
    // Reaching the next line shows that the port turns this into a plain failure.
    EXPECT_FALSE(platform::printer_write_line("- Page 1 -"));
    EXPECT_EQ(platform::printer_status(), platform::printer_io_error);
    platform::printer_end_job(false);
}

TEST_F(PrinterPortTest, SpoolerGetsTheWholeJobOnItsInputWithTheQueue) {
    fake_lp(0);
    platform::set_printer_destination("lp:office");
    platform::printer_begin_job();
    EXPECT_TRUE(platform::printer_write_line("  "));
    EXPECT_TRUE(platform::printer_write_line("line"));
    EXPECT_FALSE(fs::exists(dir_ / "job"));  // nothing before the end
    EXPECT_TRUE(platform::printer_end_job(true));
    EXPECT_EQ(slurp(dir_ / "job"), "  \r\nline\r\n");
    EXPECT_EQ(slurp(dir_ / "args"), "-d office\n");
}

TEST_F(PrinterPortTest, DefaultQueueHasNoQueueArgument) {
    fake_lp(0);
    platform::set_printer_destination("lp");
    platform::printer_begin_job();
    platform::printer_write_line("x");
    EXPECT_TRUE(platform::printer_end_job(true));
    // echo without arguments prints just a newline, so lp was called with none.
    EXPECT_EQ(slurp(dir_ / "args"), "\n");
}

TEST_F(PrinterPortTest, DroppedJobNeverReachesTheSpooler) {
    fake_lp(0);
    platform::set_printer_destination("lp");
    platform::printer_begin_job();
    platform::printer_write_line("  ");
    // Dropping a job on request counts as success.
    EXPECT_TRUE(platform::printer_end_job(false));
    EXPECT_FALSE(fs::exists(dir_ / "job"));
}

TEST_F(PrinterPortTest, SpoolerRefusingTheJobIsAFault) {
    fake_lp(1);
    platform::set_printer_destination("lp");
    platform::printer_begin_job();
    platform::printer_write_line("x");
    // The script took the whole job but exited with 1, and that exit status alone makes the end of
    // the job fail.
    EXPECT_FALSE(platform::printer_end_job(true));
}

TEST_F(PrinterPortTest, MissingSpoolerFailsTheFirstLine) {
    // PATH holds just this empty directory, so an lp installed on the machine is not found.
    fs::create_directories(dir_ / "empty");
    ::setenv("PATH", (dir_ / "empty").c_str(), 1);
    platform::set_printer_destination("lp");
    platform::printer_begin_job();
    EXPECT_FALSE(platform::printer_write_line("  "));
    EXPECT_NE(platform::printer_status(), 0);
    EXPECT_TRUE(platform::printer_end_job(true));  // nothing was spooled
}

}  // namespace
