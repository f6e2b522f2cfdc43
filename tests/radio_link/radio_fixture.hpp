#pragma once
// The emulated radio on a pseudo-terminal, opened through the real serial port code.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "radio_link/emulated_radio.hpp"
#include "radio_link/radio_link.hpp"
#include "platform/serial_port.hpp"

namespace radio_test {

// Passes of 10 ms: a 19-pass wait takes about 200 ms.
constexpr int test_pass_ms = 10;

// A scratch directory removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        auto base = std::filesystem::temp_directory_path();
        std::random_device rd;
        for (;;) {
            path_ = base / ("kt-link-test-" + std::to_string(rd()));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

class RadioTest : public ::testing::Test {
protected:
    void SetUp() override { radio_link::set_pass_length_ms(test_pass_ms); }
    void TearDown() override {
        link_.reset();
        radio_.reset();
        radio_link::set_pass_length_ms(radio_link::default_pass_ms);
    }

    // Starts the radio (unpaced unless paced is set) and opens a Link on it.
    radio_link::Link& start(std::vector<std::string> options, bool paced = false) {
        link_.reset();
        radio_.reset();
        if (!paced) options.push_back("--unpaced");
        radio_ = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        EXPECT_TRUE(radio_->started()) << radio_->error();
        platform::SerialPort port;
        platform::PortError error;
        EXPECT_TRUE(port.open(radio_->link_path(), &error)) << platform::port_failure_reason(error);
        link_ = std::make_unique<radio_link::Link>(std::move(port));
        return *link_;
    }

    std::unique_ptr<radio_link::EmulatedRadio> radio_;
    std::unique_ptr<radio_link::Link> link_;
};

}  // namespace radio_test
