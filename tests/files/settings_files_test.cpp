/*
 * Checks the two settings files and their way into the run state. display.cfg holds the monitor
 * setting, the COM port and the default path on three lines; default.def holds four numbers and
 * the ANI code on five. load_settings reads both from a directory, falls back to a default for
 * each line it cannot use, and sets data_path from the default path. The tests plant files or
 * write them from the run state, load them, and compare the state; since it is global, it is
 * filled with junk before each load.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "screens_state/state.hpp"
#include "file_screens/save_routine.hpp"
#include "files/settings_files.hpp"
#include "files/temp_dir.hpp"

namespace {

using testing_files::slurp;
using testing_files::spit;
using testing_files::TempDir;
using platform::FileCondition;

class SettingsFiles : public ::testing::Test {
protected:
    // Also called by hand inside tests to put the junk back between loads. It changes the run
    // state only; files already in the directory stay.
    void SetUp() override {
        screens_state::reset_state();
        // Values a read must overwrite.
        auto& s = screens_state::state();
        s.colour_monitor = 5;
        s.com_port = 9;
        s.default_path = "junk";
        s.data_path = "junk";
        // The leading 3 is system_count, the one common value the settings must leave alone; the
        // other five have to be replaced.
        s.data.common = {3, 9, 9, 9, 9, "JUNK"};
    }
    std::string cfg() const { return dir.file("display.cfg"); }
    std::string def() const { return dir.file("default.def"); }
    TempDir dir;
};

TEST_F(SettingsFiles, FirstStartInAnEmptyDirectory) {
    file_screens::load_settings(dir.path().string());
    const auto& s = screens_state::state();
    EXPECT_EQ(s.colour_monitor, 0);
    EXPECT_EQ(s.com_port, 1);
    EXPECT_EQ(s.default_path, "");
    EXPECT_EQ(s.data_path, "");
    EXPECT_EQ(s.data.common, (data::CommonData{3, 1, 0, 1, 2, ""}));  // count is not a setting

    ASSERT_EQ(files::write_display_cfg(file_screens::display_settings(), dir.path().string()), FileCondition::ok);
    // An empty path still gets its line, so the file has three lines in every case.
    EXPECT_EQ(slurp(cfg()), " 0 \r\n 1 \r\n\r\n");
}

TEST_F(SettingsFiles, RoundTrip) {
    auto& s = screens_state::state();
    s.colour_monitor = -1;
    s.com_port = 2;
    s.default_path = "/home/dealer/radios";
    // The count of 0 is written nowhere, which is why 3, the value from SetUp, is found after the
    // load.
    s.data.common = {0, 0, 1, 255, 8, "123*#P"};
    ASSERT_EQ(files::write_display_cfg(file_screens::display_settings(), dir.path().string()), FileCondition::ok);
    ASSERT_EQ(files::write_default_def(screens_state::state().data.common, dir.path().string()), FileCondition::ok);
    EXPECT_EQ(slurp(cfg()), "-1 \r\n 2 \r\n/home/dealer/radios\r\n");
    EXPECT_EQ(slurp(def()), " 0 \r\n 1 \r\n 255 \r\n 8 \r\n123*#P          \r\n");

    // Replaces the values just written with junk, so the expectations below can only be met from
    // the files.
    SetUp();
    file_screens::load_settings(dir.path().string());
    EXPECT_EQ(s.colour_monitor, -1);
    EXPECT_EQ(s.com_port, 2);
    EXPECT_EQ(s.default_path, "/home/dealer/radios");
    EXPECT_EQ(s.data_path, "/home/dealer/radios");
    EXPECT_EQ(s.data.common, (data::CommonData{3, 0, 1, 255, 8, "123*#P"}));
}

TEST_F(SettingsFiles, DamagedAndShortFilesUseWhatCanBeRead) {
    // One pair of file contents with the display settings and common data expected after loading
    // both.
    struct Case {
        const char* what;
        std::string cfg;
        std::string def;
        files::DisplaySettings display;
        data::CommonData common;
    };
    // Each line stands for itself, and a bad one does not shift those after it. In the bad number
    // lines case 70000 does not fit, so failsoft_alert falls back to 0, the 4 still reaches
    // first_digit_delay, x leaves ani_speed at 2, and 77 is the code. Binary contents need an
    // explicit length, as a plain literal would end at its first NUL.
    const Case cases[] = {
        {"empty files", "", "", {0, 1, ""}, {3, 1, 0, 1, 2, ""}},
        {"one line each", "-1 \r\n", " 0 \r\n", {-1, 1, ""}, {3, 0, 0, 1, 2, ""}},
        {"bad number lines", "abc\r\n 2 \r\n/data\r\n", " 1 \r\n 70000 \r\n 4 \r\nx\r\n 77\r\n",
         {0, 2, "/data"}, {3, 1, 0, 4, 2, "77"}},
        {"COM port 0 is kept", " 0 \r\n 0 \r\n\r\n", " 1 \r\n 0 \r\n 1 \r\n 2 \r\n",
         {0, 0, ""}, {3, 1, 0, 1, 2, ""}},
        {"no line ends", "-1", " 0 \r\n 1 \r\n 3 \r\n 4 \r\n 12", {-1, 1, ""},
         {3, 0, 1, 3, 4, "12"}},
        {"binary junk", std::string("\0\xff\n\r\n", 5), std::string("\x01\x02", 2), {0, 1, ""},
         {3, 1, 0, 1, 2, ""}},
    };
    for (const auto& c : cases) {
        // Without the junk put back, a value left by the previous case could satisfy this one.
        SetUp();
        spit(cfg(), c.cfg);
        spit(def(), c.def);
        file_screens::load_settings(dir.path().string());
        const auto& s = screens_state::state();
        EXPECT_EQ(s.colour_monitor, c.display.colour_monitor) << c.what;
        EXPECT_EQ(s.com_port, c.display.com_port) << c.what;
        EXPECT_EQ(s.default_path, c.display.default_path) << c.what;
        EXPECT_EQ(s.data_path, c.display.default_path) << c.what;
        EXPECT_EQ(s.data.common, c.common) << c.what;
    }
}

// A path line with control characters is damage: the path is empty, the numbers before it
// still count, and the exit writes an empty path line instead of the damage.
TEST_F(SettingsFiles, PathLineWithControlCharactersIsEmpty) {
    // The lengths keep the NUL bytes in the strings. The single CR is not followed by a line feed,
    // so it is part of the path and not a line end.
    const std::string cases[] = {
        std::string("/data\0\0\0\0", 9),
        std::string("\0\0\0\0\0\0\0\0", 8),
        std::string("/da\0ta", 7),
        "/data\tsub",
        "C:\\DATA\x1b[2J",
        "/data\rmore",
        "/data\x7f",
    };
    for (const auto& path_line : cases) {
        SetUp();
        spit(cfg(), "-1 \r\n 2 \r\n" + path_line + "\r\n");
        file_screens::load_settings(dir.path().string());
        const auto& s = screens_state::state();
        EXPECT_EQ(s.colour_monitor, -1);
        EXPECT_EQ(s.com_port, 2);
        EXPECT_EQ(s.default_path, "");
        EXPECT_EQ(s.data_path, "");
        ASSERT_EQ(files::write_display_cfg(file_screens::display_settings(), dir.path().string()), FileCondition::ok);
        // The numbers are kept and only the path is emptied, so one load and save clears the
        // damage from the file.
        EXPECT_EQ(slurp(cfg()), "-1 \r\n 2 \r\n\r\n");
    }
    // Letters beyond ASCII are no damage: a path may be UTF-8.
    spit(cfg(), " 0 \r\n 1 \r\n/home/h\xc3\xa4ndler\r\n");
    file_screens::load_settings(dir.path().string());
    EXPECT_EQ(screens_state::state().default_path, "/home/h\xc3\xa4ndler");

    // The writer never passes such a path on, wherever it came from.
    const files::DisplaySettings damaged{0, 1, std::string("/x\0\n/y", 6)};
    EXPECT_EQ(files::serialise_display_cfg(damaged), " 0 \r\n 1 \r\n\r\n");
}

TEST(SettingsPaths, DosDrivePrefix) {
    // A letter with a colon is dropped, backslashes become slashes, and blanks around the path and
    // a slash at its end go, except for the root itself. C:DATA\SUB has no backslash after the
    // colon and stays relative. Without a drive letter, as in 1:\X, the backslash is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\DATA", "/DATA"},
        {"c:\\KT730\\FILES\\", "/KT730/FILES"},
        {"D:\\", "/"},
        {"C:DATA\\SUB", "DATA/SUB"},
        {"C:", ""},
        {"  A:\\X  ", "/X"},
        {"/home/dealer", "/home/dealer"},
        {"relative/dir", "relative/dir"},
        {"", ""},
        {"1:\\X", "1:\\X"},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(files::path_from_settings(stored), expected) << stored;
}

TEST_F(SettingsFiles, OldDisplayCfgWithDrive) {
    spit(cfg(), "-1 \r\n 1 \r\nC:\\KT730\\DATA\r\n");
    file_screens::load_settings(dir.path().string());
    EXPECT_EQ(screens_state::state().default_path, "/KT730/DATA");
    EXPECT_EQ(screens_state::state().data_path, "/KT730/DATA");
}

TEST_F(SettingsFiles, FailedWriteKeepsTheOldFile) {
    const std::string old_cfg = "-1 \r\n 2 \r\n/old/path\r\n";
    spit(cfg(), old_cfg);
    screens_state::state().default_path = "/a/much/longer/path/than/the/limit/allows";
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The two number lines alone take at least 10 bytes, five each with their line ends, so the
    // write must fail at a limit of 8.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileCondition result = files::write_display_cfg(file_screens::display_settings(), dir.path().string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Restored before the checks, because the limit applies to every file the process writes.
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, FileCondition::disk_full);
    EXPECT_EQ(slurp(cfg()), old_cfg);
    EXPECT_EQ(dir.entry_count(), 1u);

    EXPECT_EQ(files::write_default_def(screens_state::state().data.common, dir.file("missing")), FileCondition::path_not_found);
    // Still one entry: the missing directory was not created for the save.
    EXPECT_EQ(dir.entry_count(), 1u);
}

}  // namespace
