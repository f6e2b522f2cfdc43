#pragma once
// A fixed working directory, a fresh run state and, where a script needs one, the emulated
// radio on COM1, for the screen snapshot scripts. Nothing of the machine (clock, paths,
// serial devices) reaches the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "radio_link/emulated_radio.hpp"
#include "snapshots/screen_recorder.hpp"

// The keys that load the script's sample (copied in as FLEET.DAT) through File, Load.
#define SNAPSHOT_LOAD_FLEET "F4 'FLEET' Enter Enter "

namespace snapshot {

struct Script {
    const char* name;          // the stored file's name, and the test's
    const char* keys;          // see parse_script
    int colour_monitor = -1;   // display.cfg's monitor type: -1 colour, 0 monochrome
    const char* data = nullptr;   // a sample loaded as FLEET.DAT before the keys (tests/samples)
    std::vector<std::string> radio = {};  // the emulated radio's options; empty: no radio
    std::vector<std::pair<std::string, std::string>> files = {};  // more files in the directory
};

class SnapshotRun : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the script's keys through the program and returns the record.
    std::string run(const Script& script);

private:
    std::filesystem::path dir_, old_cwd_;
    std::unique_ptr<radio_link::EmulatedRadio> radio_;
    Recorder* screen_ = nullptr;
};

// gtest prints a script by its name.
inline void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }
// The test name of a script.
std::string script_name(const ::testing::TestParamInfo<Script>& info);

}  // namespace snapshot
