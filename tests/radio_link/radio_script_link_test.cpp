// Radios taken on and off the emulated radio's cable by its script, seen through the real
// serial port code: the probe the command line's info makes, transfers cut short, and the
// device itself going away.
#include <algorithm>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "radio_link/image_apply.hpp"
#include "radio_link/passes.hpp"
#include "radio_fixture.hpp"

namespace {

using radio_link::AnswerOutcome;
using radio_link::PassOutcome;
using radio_test::ScratchDir;
using clock_type = std::chrono::steady_clock;

const std::string block_a = "0123456789ABCDEF0011223344556677";
const std::string block_b = "FEDCBA98765432100F1E2D3C4B5A6978";
const std::string all_ff(32, 'F');

class Script : public radio_test::RadioTest {
protected:
    // Starts the radio on script text, memories in the scratch directory.
    radio_link::Link& start_script(const std::string& text, std::vector<std::string> more = {}) {
        const std::string path = dir_.file("radios.txt");
        std::ofstream(path) << text;
        // An empty name gives the scratch directory with a trailing separator. The memories appear
        // in it as files named after the serial number, such as U00F002.bin.
        std::vector<std::string> options{"--script", path, "--memory-dir", dir_.file("")};
        options.insert(options.end(), more.begin(), more.end());
        return start(options);
    }

    // A missing file gives an empty string, which then fails the size or block comparison of the
    // caller.
    std::string memory_of(const std::string& serial) {
        std::ifstream in(dir_.file(serial + ".bin"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // What comes back for frame until the line has been quiet for 100 ms.
    std::string heard_after(const std::string& frame) {
        // Uses the port below the Link, so the echo is part of what is returned instead of being
        // consumed by the exchange.
        platform::SerialPort& port = link_->port();
        // Drops what an earlier request left behind; otherwise it would be counted as an answer to
        // this frame.
        port.discard_input();
        EXPECT_TRUE(port.write_all(frame));
        std::string heard;
        while (port.wait_readable(100)) heard += port.read_available();
        return heard;
    }

    // Outlives the radio's use of it: TearDown stops the radio before the fixture's members are
    // destroyed, so a memory saved at exit still finds its directory.
    ScratchDir dir_;
};

// The 16 bytes at address of a memory file, as a block read gives them.
std::string block_of(const std::string& memory, std::size_t address) {
    // An address past the end gives an empty text, so a missing memory file shows up as a failed
    // comparison and not as a read out of bounds.
    if (address >= memory.size()) return {};
    // Cuts the block at the end of the file: with 100 bytes and address 96, four are left.
    const std::size_t n = std::min<std::size_t>(16, memory.size() - address);
    return radio_link::image::hex_text(reinterpret_cast<const uint8_t*>(memory.data()) + address, n);
}

bool link_exists(const std::string& path) {
    struct stat st{};
    // lstat looks at the link itself; stat would follow it and report a link whose device is gone
    // as missing.
    return ::lstat(path.c_str(), &st) == 0;
}

// Waits up to ms for the link to be there (or gone).
bool link_becomes(const std::string& path, bool there, int ms) {
    const auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
    // The state is looked at before the deadline, so a link that is already right succeeds even
    // with a wait of 0 ms.
    while (link_exists(path) != there) {
        if (clock_type::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(Script, AProbeIsAnsweredWhileARadioIsOnAndHearsOnlyTheEchoInAGap) {
    // The probe reads both identity bytes, the serial number block and the flag.
    radio_link::Link& link = start_script(
        "radio U00F001 stays=4req\n"
        "gap 1req\n"
        "radio U00F002 model=other stays=2req\n");
    radio_link::PassFront front;
    // Its four requests are exactly the stay of U00F001, so the radio goes off as the probe
    // finishes and the gap begins.
    const radio_link::InfoResult first = radio_link::read_info(link, front);
    EXPECT_EQ(first.outcome, PassOutcome::done) << first.detail;
    EXPECT_EQ(first.serial_number, "U00F001");

    const std::string frame = radio_link::read_byte_frame("001F");
    // This one request also uses up the gap, which puts U00F002 on the cable for the next probe.
    EXPECT_EQ(heard_after(frame), frame) << "the cable's echo and nothing else";

    const radio_link::InfoResult other = radio_link::read_info(link, front);
    // The other model shows 7F as its first identity byte. This probe has to use up both requests
    // of that radio's stay, or the next one would still find it on the cable.
    EXPECT_EQ(other.outcome, PassOutcome::another_model);
    EXPECT_EQ(other.identity[0], "7F");

    // After the last step the cable stays empty.
    const radio_link::InfoResult none = radio_link::read_info(link, front);
    EXPECT_EQ(none.outcome, PassOutcome::no_answer);
    // The reason has to be silence, not a missing echo: the cable still repeats the request
    // although no radio is on it.
    EXPECT_EQ(none.fault, radio_link::AnswerFault::silence);
    EXPECT_EQ(heard_after(frame), frame);
}

TEST_F(Script, ARadioThatComesBackKeepsItsMemoryAndANewOneStartsErased) {
    {
        std::string loaded(2048, '\xFF');
        // Fills 0100 to 010F with F0 to FF, one step per byte, so the block read later can only
        // have come from this file.
        for (std::size_t k = 0; k < 16; ++k) loaded[0x100 + k] = static_cast<char>(0xF0 + k);
        std::ofstream(dir_.file("U00F003.bin"), std::ios::binary) << loaded;
    }
    radio_link::Link& link = start_script(
        "radio U00F002 stays=1req\n"
        "gap 1req\n"
        "radio U00F002 stays=2req   # back on the cable\n"
        "gap 1req\n"
        "radio U00F003 stays=1req   # its memory is in the directory\n"
        "gap 1req\n"
        "radio U00F004 stays=2req   # a new radio\n");
    // A write starts the count of stays again, so the radio with stays=1req is still on for the
    // read that follows and leaves after that one. The next read falls into the gap.
    EXPECT_EQ(link.write_block("0100", block_a, false).outcome, AnswerOutcome::ok);
    EXPECT_EQ(link.read_block("0100", false).data, block_a);
    EXPECT_EQ(link.read_block("0100", false).outcome, AnswerOutcome::no_answer) << "pulled";
    EXPECT_EQ(block_of(memory_of("U00F002"), 0x100), block_a) << "saved as it left";

    EXPECT_EQ(link.read_block("0100", false).data, block_a) << "back with its memory";
    // The second and last request of this stay. The serial bytes 00 F0 02 from the script appear
    // after the leading FF of the block.
    EXPECT_EQ(link.read_block("0030", false).data, "FF00F002FFFFFFFFFFFFFFFFFFFFFFFF");
    EXPECT_EQ(link.read_block("0100", false).outcome, AnswerOutcome::no_answer);

    EXPECT_EQ(link.read_block("0100", false).data, "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF");
    EXPECT_EQ(link.read_block("0100", false).outcome, AnswerOutcome::no_answer);

    EXPECT_EQ(link.read_byte("001F").data, "80");
    EXPECT_EQ(link.read_block("0030", false).data, "FF00F004FFFFFFFFFFFFFFFFFFFFFFFF");
    // The memory of the last radio is looked at only after the program has ended, since that is
    // when it is expected on disk.
    radio_->stop();
    EXPECT_EQ(memory_of("U00F004").size(), 2048u) << "saved at exit";
    EXPECT_EQ(block_of(memory_of("U00F004"), 0x100), all_ff);
}

TEST_F(Script, APullAfterNRequestsStopsAnsweringMidWrite) {
    // Unlike stays, pull-after also counts the writes and is not started again by them: the three
    // writes to 0100, 0110 and 0120 are answered and the fourth meets an empty cable.
    radio_link::Link& link = start_script("radio U00F005 pull-after=3req\n");
    const char* addresses[] = {"0100", "0110", "0120", "0130"};
    const AnswerOutcome want[] = {AnswerOutcome::ok, AnswerOutcome::ok, AnswerOutcome::ok, AnswerOutcome::no_answer};
    for (std::size_t k = 0; k < std::size(addresses); ++k)
        EXPECT_EQ(link.write_block(addresses[k], block_b, false).outcome, want[k]) << addresses[k];
    radio_->stop();
    const std::string memory = memory_of("U00F005");
    // The last write that got its ACK must be in the saved memory, so an acknowledged block is not
    // lost by the pull.
    EXPECT_EQ(block_of(memory, 0x120), block_b);
    EXPECT_EQ(block_of(memory, 0x130), all_ff) << "the block sent after the pull is not written";
}

TEST_F(Script, TheDeviceVanishesAndComesBackAtTheSamePath) {
    radio_link::Link& link = start_script(
        "radio U00F006 stays=1req\n"
        "gap 1req\n"
        "vanish 1s\n"
        "radio U00F007\n");
    // Copied once and used for both devices, because the point is that the new one appears under
    // the same name.
    const std::string path = radio_->link_path();
    EXPECT_EQ(link.read_byte("001F").data, "80");
    // The request of the gap goes out; its echo may be lost as the device goes.
    EXPECT_NE(link.read_byte("001F").outcome, AnswerOutcome::ok);
    // The device is away for one second, so its absence has to be seen within 900 ms, before the
    // link can be made again.
    EXPECT_TRUE(link_becomes(path, false, 900)) << "the link is removed";
    EXPECT_FALSE(link.read_byte("001F").ok()) << "the old device is closed";
    ASSERT_TRUE(link_becomes(path, true, 5000)) << "the link is made again";

    // The old Link still holds the device that went away, so the path is opened again here. The
    // fixture's start would not do, as it would replace the running radio and begin its script
    // anew.
    platform::SerialPort port;
    platform::PortError error;
    ASSERT_TRUE(port.open(path, &error)) << platform::port_failure_reason(error);
    radio_link::Link again(std::move(port));
    radio_link::PassFront front;
    const radio_link::InfoResult info = radio_link::read_info(again, front);
    EXPECT_EQ(info.outcome, PassOutcome::done) << info.detail;
    EXPECT_EQ(info.serial_number, "U00F007");
}

}  // namespace
