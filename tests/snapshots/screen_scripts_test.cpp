// Key scripts over the screens whose looks are meant to stay: each script's record of
// screens must equal its stored file under tests/snapshots/screens/ (see screen_recorder.hpp
// for re-recording on purpose). Screens that are being changed on purpose have scripts of
// their own in changing_screens_test.cpp, so that re-recording them touches few files.
#include "snapshots/snapshot_fixture.hpp"

namespace {

using snapshot::Script;
using snapshot::SnapshotRun;

// The fields go by position: name, keys, monitor type, sample, radio options, more files. An entry
// that needs a later field must spell out those before it, hence the -1 and nullptr in many rows.
// Adjacent literals are joined before parsing, so a piece that is followed by another ends in a
// blank; without it "Esc" and "Alt-S" would become the unknown key EscAlt-S. A name must be
// unique, as it picks both the stored file and the test's name. A new entry fails until its file
// has been recorded.
const Script scripts[] = {
    // Menus, and the window of every menu item whose look is meant to stay.
    {"menus", "F10 Right Right Right Right Left Esc Alt-F 7xDown Esc Alt-D 4xDown Esc Alt-T Down Down Esc "
              "Alt-S 8xDown Esc"},
    {"menus_monochrome", "F10 Right Right Right Esc Alt-S", 0},
    {"menu_items_file", "Alt-F Enter Esc Alt-F Down Enter Esc Alt-F 2xDown Enter Esc Alt-F 3xDown Enter Esc "
                        "Alt-F 6xDown Enter Esc"},
    {"menu_items_data", "Alt-D Enter Esc Alt-D Down Enter Esc Alt-D 2xDown Enter Esc Alt-D 3xDown Enter Esc Esc "
                        "Alt-D 4xDown Enter Esc"},
    {"menu_items_transfer", "Alt-T Enter Esc Alt-T Down Enter Esc"},
    {"menu_items_setup", "Alt-S 5xDown Enter Esc Alt-S 4xDown Enter Esc"},

    // Editors.
    {"common_data", "F9 Down Space Down '+' '+' Down '-' Down '12P*#9' Bksp F1 Enter Tab Tab BTab Esc "
                    "F9 Space 4xDown 'A5' Enter Enter F9"},
    {"system_motorola", "F8 Down Down Down Space Down Down Down Down Down BTab BTab F1 Enter PgDn PgDn PgUp Esc"},
    {"system_kinds", "F8 '+' '+' '+' '-' Esc F8 '+' 9xDown Esc"},
    {"system_navigation", "F8 PgDn PgDn Ins PgUp End Home Esc F8 '+' PgDn '+' '+' PgDn Esc"},
    {"group_motorola", "F8 Home Down '300' Down '123' Down '5' Down Down F1 Enter Tab Tab Esc Esc"},
    {"group_ltr", "F8 '+' Home 4xDown Space Down F1 Enter Esc Esc"},
    {"group_conventional", "F8 '+' '+' 6xDown Right Down Space Down '+' Down '+' F1 Enter Esc Esc"},
    {"channel_lists", "F8 Down Down Right '1' Tab '603' Enter Enter Bksp '2' 5xEnter F1 Enter Enter "
                      "'+' Down Down Right '5' Enter '7' Esc Esc"},
    {"fcc_codes", "Alt-D 3xDown Enter PgDn PgDn PgUp Down Down Esc F8 Down Space Down Right '830' Enter Enter Esc Esc"},
    {"tx_timer", "F8 '+' '+' Down Down Right Space Down '+' '+' Down F1 Enter Enter Esc"},

    // Files, printing and the data check.
    {"file_load_save", "F4 'FLEET' Enter Enter F8 Esc F2 'COPY' Enter Enter F2 Tab Tab Enter F4 F1 Esc Esc", -1, "FLEET7.dat"},
    {"file_errors", "F4 'MISSING' Enter Enter Enter F4 'BAD' Enter Enter Enter F3 Enter F2 'NODIR/X' Enter Enter Enter "
                    "F4 BTab 'NODIR' Tab 'X' Enter Enter Enter Esc",
     -1, nullptr, {}, {{"BAD.DAT", "not a data file"}}},
    {"file_clear_delete", SNAPSHOT_LOAD_FLEET "F3 Esc F3 Enter F8 Esc " SNAPSHOT_LOAD_FLEET
                          "Alt-F 2xDown Enter Tab Enter Alt-F 2xDown Enter Enter F8",
     -1, "FLEET42.dat"},
    {"print_title", SNAPSHOT_LOAD_FLEET "F5 Esc F5 Bksp Bksp 'SHOP 7' Enter", -1, "FLEET7.dat"},
    {"data_check_boxes", "F8 Tab Enter F6 Enter Esc F8 '+' '+' Tab Enter F6 Enter Esc F8 '+' Tab Enter F6 Enter Esc"},

    // Transfers against the emulated radio.
    {"program", SNAPSHOT_LOAD_FLEET "F6 Esc F6 Enter Tab Enter Enter", -1, "FLEET7.dat", {"--serial", "654321"}},
    {"read", "F7 Esc F7 Enter Enter F8", -1, nullptr, {"--serial", "654321"}},
    {"program_protect", SNAPSHOT_LOAD_FLEET "F6 Enter Enter 'AB' Enter Enter 'AB' Enter Enter 'SHOP 7' Enter Enter Enter",
     -1, "FLEET42.dat",
     {"--serial", "654321"}},
    {"read_protected", "F7 Enter 'WRONG' Enter Enter 'OLDKEY' Enter Enter Enter", -1, nullptr,
     {"--password", "OLDKEY", "--message", "CALL SHOP 555"}},
    {"program_verify_backup", "Alt-S 6xDown Enter Esc Alt-S 7xDown Enter Esc " SNAPSHOT_LOAD_FLEET
                              "F6 Enter Tab Enter Enter Enter Enter", -1,
     "FLEET7.dat", {"--serial", "654321"}},
    {"program_other_model", SNAPSHOT_LOAD_FLEET "F6 Enter Tab Enter Enter Enter", -1, "FLEET7.dat", {"--id1", "7F"}},
    {"program_no_answer", SNAPSHOT_LOAD_FLEET "F6 Enter Tab Enter Enter Enter", -1, "FLEET7.dat", {"--silent-after", "3"}},
    {"read_refused_block", "F7 Enter Enter Enter", -1, nullptr, {"--nak-block", "0040"}},

    // SetUp switches, and help pages of the dialogs.
    {"setup_switches", "Alt-S Enter Alt-S Down Enter Alt-S 3xDown Enter Alt-S 2xDown Enter Alt-S 6xDown Enter "
                       "Alt-S 7xDown Enter Alt-S 6xDown Enter Alt-S 4xDown Enter Enter Alt-S"},
    {"help_pages", "F9 F1 PgDn Enter Esc F8 F1 Enter Home F1 Enter Esc Esc F4 F1 Enter Esc"},
};

// The test body runs once per script, with a fixture object of its own, so SetUp and TearDown
// surround each script and none sees the directory or the state another one left. Another TEST_P
// on SnapshotRun would run over this whole table as well.
TEST_P(SnapshotRun, ScreensAsStored) {
    const Script& script = GetParam();
    // run returns normally when the keys run out while the program still waits, so a script need
    // not lead the program to its exit.
    const std::string record = run(script);
    // An empty string means agreement, and also a rewritten file when KT_SNAPSHOT_UPDATE=1, so a
    // recording run passes here. ADD_FAILURE puts the differing step into the test's output.
    if (const std::string why = snapshot::compare_with_stored(script.name, record); !why.empty()) ADD_FAILURE() << why;
}

// script_name replaces gtest's running numbers by the scripts' names, so a single one can be
// picked, for instance Snapshot/SnapshotRun.ScreensAsStored/menus. Adding or moving an entry then
// leaves the other tests' names as they are.
INSTANTIATE_TEST_SUITE_P(Snapshot, SnapshotRun, ::testing::ValuesIn(scripts), snapshot::script_name);

}  // namespace
