// The letter case of typed names: the name field shows what is saved, and a typed name
// finds a data file whose name differs from it in letter case only when it is the only one.
#include <gtest/gtest.h>

#include "file_screens/dialog_fixture.hpp"
#include "file_screens/file_dialogs.hpp"
#include "files/file_format.hpp"

namespace {

using dialog_test::DialogTest;
namespace fs = std::filesystem;

// KT_SAMPLES_DIR has to be defined by the build; the sample files are only read or copied from
// here, and the tests write in their own temporary directory.
const fs::path samples = KT_SAMPLES_DIR;

// Each comparison is made against either the drawn screen or the files on disk, so both helpers
// turn a failure into a visible mismatch.
class NameCase : public DialogTest {
protected:
    // The screen row of the dialog that holds `caption`, from the caption on.
    std::string line_of(const std::string& screen, const std::string& caption) {
        // A caption that is not on the screen gives an empty string, so the caller's comparison
        // fails instead of reading some other row.
        const std::size_t at = screen.find(caption);
        if (at == std::string::npos) return {};
        return screen.substr(at, screen.find('\n', at) - at);
    }
    // Reads the sample through the same reader the program uses, so a loaded state can be compared
    // field by field rather than as bytes.
    data::ProgrammingData sample(const char* name) {
        data::ProgrammingData d;
        EXPECT_EQ(files::read_data_file((samples / name).string(), d), platform::FileCondition::ok);
        return d;
    }
};

TEST_F(NameCase, TheNameFieldShowsTypedLettersInCapitalsAndTheDirectoryFieldAsTyped) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Only the part after the last slash or backslash is raised to capitals; the directories
    // before it keep their letters, since they may be case-sensitive.
    for (const Case c : {Case{"fleet", "FLEET"}, Case{"Mixed7", "MIXED7"},
                         Case{"/srv/Radios/cust", "/srv/Radios/CUST"}, Case{"sub\\dir\\x", "sub\\dir\\X"}}) {
        backend_ = &ui::start_scripted();
        keys(c.typed);
        const std::string screen = screen_when_script_ends([] { file_screens::file_dialog(file_screens::DialogMode::save); });
        // The caption takes 15 cells and two blanks follow, so the name starts at offset 17. For
        // "FLEET" the piece compared is 17 + 5 + 1 = 23 characters, and the last blank proves that
        // nothing trails the name.
        EXPECT_EQ(line_of(screen, "File name     :").substr(0, 17 + std::string(c.shown).size() + 1),
                  "File name     :  " + std::string(c.shown) + " ")
            << c.typed << "\n" << screen;
    }

    backend_ = &ui::start_scripted();
    key(ui::key::up);  // the directory field
    keys("/srv/Radios");
    const std::string screen = screen_when_script_ends([] { file_screens::file_dialog(file_screens::DialogMode::load); });
    EXPECT_NE(line_of(screen, "Subdirectory  :").find("Subdirectory  :  /srv/Radios"), std::string::npos) << screen;
}

TEST_F(NameCase, WhatTheNameFieldShowedIsTheNameSaved) {
    screens_state::state().data_path = dir_.string();
    name_then_ok("fleet");
    file_screens::save_data_file();
    EXPECT_EQ(screens_state::state().data_file_name, (dir_ / "FLEET.dat").string());
    EXPECT_TRUE(fs::exists(dir_ / "FLEET.dat"));
}

TEST_F(NameCase, ATypedNameLoadsTheOnlyFileThatMatchesItInAnyCase) {
    struct Case {
        const char* on_disk;
        const char* typed;
    };
    for (const Case c : {Case{"lower.dat", "lower"}, Case{"Mixed.DAT", "MIXED"}, Case{"abc.Dat", "Abc"}}) {
        // Each pass must hold exactly one candidate, so the file of the pass before is removed
        // first.
        fs::remove_all(dir_ / "DATA");
        fs::create_directories(dir_ / "DATA");
        fs::copy_file(samples / "FLEET7.dat", dir_ / "DATA" / c.on_disk);
        // Without the reset the data loaded by the previous pass would still be there, and the
        // comparison below would pass even if nothing were loaded. It also empties data_path, so
        // that is set afterwards.
        screens_state::reset_state();
        backend_ = &ui::start_scripted();
        screens_state::state().data_path = (dir_ / "DATA").string();
        name_then_ok(c.typed);
        file_screens::load_data_file();
        EXPECT_EQ(screens_state::state().data, sample("FLEET7.dat")) << c.on_disk;
        // The name recorded is the one on disk, not the one shown in the field: "lower" shows as
        // LOWER but gives lower.dat.
        EXPECT_EQ(screens_state::state().data_file_name, (dir_ / "DATA" / c.on_disk).string());
        EXPECT_EQ(backend_->beep_count(), 0) << c.on_disk;
    }
}

// The field turns "fleet" into FLEET, so FLEET.dat is the exact match although fleet.dat is
// spelled as typed. The two files hold different samples, which tells which one was read.
TEST_F(NameCase, TheExactNameWinsOverOtherCases) {
    fs::create_directories(dir_ / "DATA");
    fs::copy_file(samples / "FLEET42.dat", dir_ / "DATA" / "FLEET.dat");
    fs::copy_file(samples / "FLEET7.dat", dir_ / "DATA" / "fleet.dat");
    screens_state::state().data_path = (dir_ / "DATA").string();
    name_then_ok("fleet");
    file_screens::load_data_file();
    EXPECT_EQ(screens_state::state().data, sample("FLEET42.dat"));
}

// FLEET has two matches, neither of them exact, and RADIO matches only a directory. Neither case
// may pick something on its own.
TEST_F(NameCase, SeveralMatchesOrOnlyADirectoryKeepFileIsNotFound) {
    fs::create_directories(dir_ / "DATA");
    fs::copy_file(samples / "FLEET7.dat", dir_ / "DATA" / "fleet.dat");
    fs::copy_file(samples / "FLEET7.dat", dir_ / "DATA" / "Fleet.DAT");
    fs::create_directories(dir_ / "DATA" / "radio.dat");
    for (const char* typed : {"fleet", "radio"}) {
        screens_state::reset_state();
        backend_ = &ui::start_scripted();
        screens_state::state().data_path = (dir_ / "DATA").string();
        const data::ProgrammingData before = screens_state::state().data;
        name_then_ok(typed);
        const std::string screen = screen_when_script_ends([] { file_screens::load_data_file(); });
        EXPECT_NE(screen.find("File is not found"), std::string::npos) << typed << "\n" << screen;
        EXPECT_EQ(screens_state::state().data, before) << typed;
    }
}

}  // namespace
