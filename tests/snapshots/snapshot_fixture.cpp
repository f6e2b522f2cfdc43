/*
 * Runs a key script through the real program in a temporary directory and returns the recorded
 * screens. SetUp resets the global state and starts the interface on a Recorder, run writes the
 * input files before start_up and then feeds the keys, and TearDown puts the process-wide settings
 * back. The order matters, since files are written by relative name into the directory SetUp made
 * current.
 */
#include "snapshots/snapshot_fixture.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "screens_state/state.hpp"
#include "radio_link/radio_link.hpp"
#include "platform/printer_port.hpp"
#include "platform/serial_port.hpp"
#include "records/records.hpp"
#include "shell/dispatch.hpp"
#include "shell/serial_ports.hpp"
#include "shell/session.hpp"
#include "transfer_screens/read_protection.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/screen_front.hpp"
#include "ui/toolkit.hpp"

namespace snapshot {

namespace {

// The same two devices on every machine.
std::vector<option_screens::PortDevice> fixed_devices() {
    return {
        {"/dev/ttyS0", {}, "", true, ""},
        {"/dev/ttyUSB0", {"usb-FTDI_FT232R_USB_UART_A10K0001-if00-port0"}, "0403:6001", false,
         "join the group dialout"},
    };
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

void SnapshotRun::SetUp() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kt730r-snap-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_cwd_ = std::filesystem::current_path();
    // The program is started in an empty directory of its own: its subdirectory is "work".
    std::filesystem::create_directory(dir_ / "work");
    std::filesystem::current_path(dir_ / "work");
    screens_state::reset_state();
    shell::quit_request = false;
    transfer_screens::reset_protection_state();
    transfer_screens::last_failure().reset();
    screens_state::state().records_dir = dir_ / "records";
    platform::set_printer_destination((dir_ / "printout.txt").string());
    shell::set_device_lister(fixed_devices);
    platform::set_com_path(1, "/dev/kt730r-snapshot-com1");
    platform::set_com_path(2, "/dev/kt730r-snapshot-com2");
    radio_link::set_pass_length_ms(20);
    auto recorder = std::make_unique<Recorder>();
    // The interface owns the recorder after the move below, so this plain pointer is taken first
    // and must not be used once ui::stop has run.
    screen_ = recorder.get();
    ui::start(std::move(recorder));
}

void SnapshotRun::TearDown() {
    // The link is closed while the emulated radio still exists, and the radio goes before its
    // settings are put back.
    transfer_screens::close_radio_link();
    radio_.reset();
    ui::stop();
    radio_link::set_pass_length_ms(radio_link::default_pass_ms);
    shell::set_device_lister({});
    platform::set_com_path(1, std::string(platform::default_com1_path));
    platform::set_com_path(2, std::string(platform::default_com2_path));
    // The old directory becomes current again before the temporary one, which holds the current
    // one, is removed.
    std::filesystem::current_path(old_cwd_);
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string SnapshotRun::run(const Script& script) {
    // The number fills two characters either way: "-1" as it is, 0 as " 0". The stream is a
    // temporary, so the file is closed before start_up.
    std::ofstream("display.cfg", std::ios::binary)
        << (script.colour_monitor < 0 ? std::to_string(script.colour_monitor) : " " + std::to_string(script.colour_monitor))
        << " \r\n 1 \r\n\r\n";
    if (script.data)
        std::ofstream("FLEET.DAT", std::ios::binary) << read_all(std::filesystem::path(KT_SAMPLES_DIR) / script.data);
    for (const auto& [name, text] : script.files) std::ofstream(name, std::ios::binary) << text;
    if (!script.radio.empty()) {
        // Copied because the script is const and the two extra options belong to this run alone.
        auto options = script.radio;
        options.insert(options.end(), {"--quiet", "--unpaced"});
        radio_ = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        EXPECT_TRUE(radio_->started()) << radio_->error();
        platform::set_com_path(1, radio_->link_path());
        screen_->mask(radio_->directory(), "<radio dir>");
    }
    // The directory's name differs from run to run, so it is masked to keep records comparable.
    screen_->mask(dir_.string(), "<dir>");

    shell::start_up();
    screen_->feed(script.keys);
    try {
        // Either the program leaves by itself, which adds a last screen, or the keys run out and
        // the backend's exception ends the loop.
        shell::outer_loop();
        screen_->record("the program left");
    } catch (const ui::ScriptExhausted&) {
        // The last screen was written down before the script ran out.
    }
    return screen_->record_text();
}

std::string script_name(const ::testing::TestParamInfo<Script>& info) {
    std::string name;
    // gtest allows letters, digits and underscores in test names. Script names that differ just in
    // punctuation, such as a-b and a_b, would collide here.
    for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace snapshot
