// Key scripts over screens that are being changed on purpose (the fleet steps, Serial
// ports, the main help page, the boxes of a missing device and a refused backup). They are
// kept apart from screen_scripts_test.cpp so that re-recording them on purpose touches only
// their own stored files.
#include "snapshots/snapshot_fixture.hpp"

namespace {

using snapshot::Script;
// A fixture of its own, so that only these scripts run under this test.
class ChangingScreens : public snapshot::SnapshotRun {};

const Script changing_scripts[] = {
    {"main_help", "F1 PgDn PgDn PgUp Enter Alt-F 5xDown Enter Esc"},
    {"serial_ports", "Alt-S 8xDown Enter Tab Tab Tab Tab Tab BTab Space '+' Tab '-' F1 Enter Esc"},
    {"fleet_plan_step", SNAPSHOT_LOAD_FLEET "Alt-T 2xDown Enter Tab Tab Tab Tab BTab Esc "
                        "Alt-T 2xDown Enter Down 'XYZ' Enter Enter Enter Esc Esc",
     -1, "FLEET7.dat"},
    {"fleet_next_done", SNAPSHOT_LOAD_FLEET "Alt-T 2xDown Enter Enter Enter Tab Enter Enter Enter Esc Enter",
     -1, "FLEET7.dat", {"--serial", "654321"}},
    {"missing_device", SNAPSHOT_LOAD_FLEET "F6 Enter Enter Alt-S 3xDown Enter F7 Enter Enter", -1, "FLEET7.dat"},
    {"backup_other_model", "Alt-S 7xDown Enter Esc " SNAPSHOT_LOAD_FLEET "F6 Enter Enter Enter Enter", -1, "FLEET7.dat",
     {"--id1", "7F"}},
};

TEST_P(ChangingScreens, ScreensAsStored) {
    const Script& script = GetParam();
    const std::string record = run(script);
    if (const std::string why = snapshot::compare_with_stored(script.name, record); !why.empty()) ADD_FAILURE() << why;
}

INSTANTIATE_TEST_SUITE_P(SnapshotChanging, ChangingScreens, ::testing::ValuesIn(changing_scripts), snapshot::script_name);

}  // namespace
