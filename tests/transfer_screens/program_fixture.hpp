#pragma once
// Program and Read against the emulated radio through the real serial port code, with the
// scripted screen for the dialogs and the radio's request log to see what went on the wire.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "screens_state/state.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/memory_image_test_support.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/radio_fixture.hpp"
#include "radio_link/radio_link.hpp"
#include "records/records.hpp"
#include "transfer_screens/read_protection.hpp"
#include "transfer_screens/screen_front.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_commands.hpp"
#include "platform/serial_port.hpp"
#include "ui/toolkit.hpp"

namespace program_test {

using radio_test::ScratchDir;

// Data builders: one good system of each kind in slot s.
inline void motorola_system(int s, int first_channel = 100) {
    auto& d = screens_state::state().data;
    d.systems[s] = data::SystemRecord{};
    d.groups[s] = data::GroupRecord{};
    d.systems[s].system_type = data::motorola;
    d.systems[s].channel_code[1] = static_cast<int16_t>(first_channel);
    d.systems[s].channel_code[2] = static_cast<int16_t>(first_channel + 40);
    d.systems[s].system_id = "1B";
    d.systems[s].system_id_flag = 1;
    d.systems[s].connect_tone = 3;
    d.groups[s].size_code = 4;
    d.groups[s].fleet_number = "300";
    d.groups[s].unit_number = "123";
    d.groups[s].subfleet = "5";
    d.groups[s].failsoft_channel = "602";
}
inline void conventional_system(int s, int channel = 250) {
    auto& d = screens_state::state().data;
    d.systems[s] = data::SystemRecord{};
    d.groups[s] = data::GroupRecord{};
    d.systems[s].system_type = data::conventional;
    d.systems[s].monitor_or_decode_time = 1;
    d.systems[s].tx_timeout_enabled = 1;
    d.systems[s].tx_timeout_time = 9;
    d.groups[s].fcc_channel() = static_cast<int16_t>(channel);
    d.groups[s].rx_tone_type() = 1;
    d.groups[s].tx_tone_type() = 1;
    d.groups[s].rx_tone() = 12;
    d.groups[s].tx_tone() = 12;
    d.groups[s].ani_tx_sequence() = 1;
}
inline void ltr_system(int s, int first_channel = 500) {
    auto& d = screens_state::state().data;
    d.systems[s] = data::SystemRecord{};
    d.groups[s] = data::GroupRecord{};
    d.systems[s].system_type = data::ltr;
    d.systems[s].area = 1;
    d.systems[s].monitor_or_decode_time = 20;
    d.systems[s].data_rate = 25;
    for (int k = 1; k <= 20; k += 3) {
        d.systems[s].channel_code[k] = static_cast<int16_t>(first_channel + k);
        d.systems[s].channel_flags[k] = static_cast<int16_t>(data::channel_programmed | (k % 2 ? data::channel_network : 0));
    }
    d.groups[s].rx1_id() = 10;
    d.groups[s].rx2_id() = 20;
    d.groups[s].tx_id() = 30;
    d.groups[s].home_channel() = 4;
    d.groups[s].group_type() = 1;
}
inline void common_data() {
    auto& c = screens_state::state().data.common;
    c.alert_tone = 1;
    c.failsoft_alert = 1;
    c.first_digit_delay = 3;
    c.ani_speed = 4;
    c.ani_code = "12P*#9";
}

// The user of these tests presses each key only when the program waits for one: a poll
// for Esc between blocks or passes sees no key unless the test lets it.
class PatientUser : public ui::ScriptedBackend {
public:
    ui::InputEvent wait_input(int timeout_ms) override {
        if (timeout_ms == 0 && (!polls_see_keys || (keys_seen_from && !keys_seen_from()))) return {};
        return ScriptedBackend::wait_input(timeout_ms);
    }
    bool polls_see_keys = false;
    // When set, polls see keys only once it holds: the user presses Esc at that point.
    std::function<bool()> keys_seen_from;
};

inline PatientUser* start_patient_user() {
    auto backend = std::make_unique<PatientUser>();
    PatientUser* p = backend.get();
    ui::start(std::move(backend));
    return p;
}

// Frames as "aaaa:digits" texts, so that a failing comparison reads well.
inline std::vector<std::string> frame_texts(const std::vector<radio_link::image::Frame>& frames) {
    std::vector<std::string> texts;
    for (const auto& f : frames) texts.push_back(radio_link::address_text(f.address) + ":" + f.digits);
    return texts;
}

class LinkFlow : public ::testing::Test {
protected:
    void SetUp() override {
        screens_state::reset_state();
        transfer_screens::reset_protection_state();
        transfer_screens::last_failure().reset();
        // Program and Read keep their records here, never in the user's own.
        screens_state::state().records_dir = dir.file("records");
        radio_link::set_pass_length_ms(radio_test::test_pass_ms);
        screen = start_patient_user();
    }
    void TearDown() override {
        transfer_screens::close_radio_link();
        radio_.reset();
        ui::stop();
        radio_link::set_pass_length_ms(radio_link::default_pass_ms);
    }

    // Starts the radio with its memory kept in a file and a request log, and opens the link
    // to it on COM1.
    void start_radio(std::vector<std::string> options, bool paced = false) {
        transfer_screens::close_radio_link();
        radio_.reset();
        options.insert(options.end(), {"--memory", memory_file(), "--log", log_file(), "--quiet"});
        if (!paced) options.push_back("--unpaced");
        radio_ = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        ASSERT_TRUE(radio_->started()) << radio_->error();
        platform::set_com_path(1, radio_->link_path());
        screens_state::state().com_port = 1;
        ASSERT_TRUE(transfer_screens::open_radio_link());
    }
    // A fresh link on the same radio, as a second command would open it.
    void reopen() {
        transfer_screens::close_radio_link();
        ASSERT_TRUE(transfer_screens::open_radio_link());
    }

    std::string memory_file() const { return dir.file("radio.mem"); }
    std::string log_file() const { return dir.file("radio.log"); }

    std::vector<std::string> log_lines() const {
        std::ifstream in(log_file());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void clear_log() const { std::ofstream(log_file(), std::ios::trunc); }
    // The block writes the radio received, as frames.
    std::vector<radio_link::image::Frame> block_writes() const {
        std::vector<radio_link::image::Frame> frames;
        for (const auto& line : log_lines()) {
            if (line.rfind("13 ", 0) != 0) continue;
            frames.push_back({static_cast<uint16_t>(std::stoul(line.substr(3, 4), nullptr, 16)), line.substr(8, 32)});
        }
        return frames;
    }
    // The byte writes as "aaaa vv", in order.
    std::vector<std::string> byte_writes() const {
        std::vector<std::string> writes;
        for (const auto& line : log_lines())
            if (line.rfind("11 ", 0) == 0) writes.push_back(line.substr(3, 7));
        return writes;
    }
    int count_lines(std::string_view head) const {
        int n = 0;
        for (const auto& line : log_lines()) n += line.rfind(head, 0) == 0;
        return n;
    }
    radio_link::image::MemoryImage memory() const {
        std::ifstream in(memory_file(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        radio_link::image::MemoryImage image{};
        EXPECT_EQ(bytes.size(), image.size());
        for (std::size_t i = 0; i < image.size() && i < bytes.size(); ++i) image[i] = static_cast<uint8_t>(bytes[i]);
        return image;
    }
    // The memory of a fresh emulated radio: the radio the samples were programmed into.
    static radio_link::image::MemoryImage fresh_memory() { return kt_test::sample_starting_image(); }
    // Whether text is anywhere on the scripted screen.
    bool on_screen(std::string_view text) const {
        for (int r = 1; r <= ui::screen_rows; ++r)
            if (screen->row_text(r).find(text) != std::string::npos) return true;
        return false;
    }
    void keys(std::initializer_list<int> codes) {
        for (int c : codes) screen->feed_key(c);
    }
    void type(std::string_view s) { screen->feed_keys(s); }

    // Keys for a two-button box: the first or the second button.
    void choose_first() { keys({ui::key::enter}); }
    void choose_second() { keys({ui::key::tab, ui::key::enter}); }

    ScratchDir dir;
    std::unique_ptr<radio_link::EmulatedRadio> radio_;
    PatientUser* screen = nullptr;
};

// The records a test's transfers keep: the programming log's lines and the backups.
class RecordsFlow : public LinkFlow {
protected:
    std::filesystem::path records() const { return dir.file("records"); }
    std::vector<std::string> log() const {
        std::ifstream in(records() / "programming-log.csv");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::filesystem::path> backups() const {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(records() / "backups", ec))
            files.push_back(e.path());
        return files;
    }
};

}  // namespace program_test
