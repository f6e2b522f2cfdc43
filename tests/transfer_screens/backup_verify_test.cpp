// SetUp's Backup before Program and Verify after Program on the screens' Program, the open
// failure box of a missing chosen device, and the Fleet plan step.
#include "transfer_screens/program_fixture.hpp"

#include <filesystem>

#include "files/file_format.hpp"
#include "transfer_screens/fleet_plan_dialog.hpp"
#include "transfer_screens/program_front.hpp"
#include "transfer_screens/transfer_texts.hpp"

namespace program_test {
namespace {

namespace fs = std::filesystem;
using radio_link::PassOutcome;
using ui::key::enter;

class BackupVerify : public RecordsFlow {};

// Without a backup only the serial number block is read, before anything else, so that the
// log line names the radio.
TEST_F(BackupVerify, BothOffProgramReadsTheSerialNumberAlone) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    start_radio({"--serial", "4A7C01"});
    choose_second();  // NO to the inquiry
    keys({enter});    // programmed
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::done);
    EXPECT_EQ(count_lines("14 "), 1);
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines()[0].substr(0, 7), "14 0030");
    EXPECT_TRUE(backups().empty());
    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(",U4A7C01,"), std::string::npos) << lines[1];
}

TEST_F(BackupVerify, BackupIsReadFirstKeptByTheSerialAndNamedInTheLog) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    screens_state::state().backup_before_program = true;
    start_radio({"--serial", "4A7C01"});
    const auto before = fresh_memory();
    choose_second();  // NO to the inquiry
    keys({enter});    // programmed
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::done);
    EXPECT_EQ(screen->pending(), 0u);

    // The reads came before the first write.
    const auto lines = log_lines();
    std::size_t first_read = lines.size(), first_write = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (first_read == lines.size() && lines[i].rfind("14 0030", 0) == 0) first_read = i;
        if (first_write == lines.size() && lines[i].rfind("13 ", 0) == 0) first_write = i;
    }
    EXPECT_LT(first_read, first_write);

    const auto files = backups();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("U4A7C01-", 0), 0u) << files[0];
    data::ProgrammingData kept;
    ASSERT_EQ(files::read_data_file(files[0].string(), kept), platform::FileCondition::ok);
    // What the radio held before, not what was sent.
    const auto held = radio_link::image::decode_read_blocks(radio_link::image::read_blocks_from(before), kept);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(frame_texts(radio_link::image::program_frames(kept)),
              frame_texts(radio_link::image::program_frames(held->data)));
    EXPECT_NE(frame_texts(radio_link::image::program_frames(kept)),
              frame_texts(radio_link::image::program_frames(screens_state::state().data)));

    const auto entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[1].find(",U4A7C01,"), std::string::npos) << entries[1];
    EXPECT_NE(entries[1].find(",programmed,no,"), std::string::npos) << entries[1];
    EXPECT_NE(entries[1].find(files[0].string()), std::string::npos) << entries[1];
}

TEST_F(BackupVerify, NoBackupMeansNothingIsWritten) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    screens_state::state().backup_before_program = true;
    start_radio({"--silent-after", "1"});  // the flag is answered, then nothing
    choose_first();  // Communication failed | Abort programming process: Yes
    keys({enter});   // No backup of the radio could be taken
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::no_answer);
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_TRUE(block_writes().empty());
    EXPECT_TRUE(byte_writes().empty());
    // A radio that does not answer failed, as the command line logs it; it is not refused.
    const auto entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[1].find(",failed,no,"), std::string::npos) << entries[1];
}

// The box keeps its two lines and says why the backup could not be taken; the log says it
// in the words the command line uses for the same event.
TEST_F(BackupVerify, NoBackupSaysWhy) {
    struct Case {
        const char* name;
        std::vector<std::string> radio;
        std::vector<int> keys;  // before the box
        std::string why;
        std::string logged;
    };
    const Case cases[] = {
        {"another model", {"--id1", "7F"}, {}, "The backup read failed (another model)", ",refused,no,"},
        {"no answer", {"--silent-after", "1"}, {enter}, "The backup read failed (no answer)", ",failed,no,"},
        {"garbled answer", {"--garble"}, {enter}, "The backup read failed (garbled answer)", ",failed,no,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(records() / "programming-log.csv");
        screen = start_patient_user();
        screens_state::state().data.common.system_count = 1;
        conventional_system(1);
        screens_state::state().backup_before_program = true;
        start_radio(c.radio);
        for (int k : c.keys) screen->feed_key(k);
        EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
        EXPECT_TRUE(on_screen("No backup of the radio could be taken"));
        EXPECT_TRUE(on_screen("Nothing was programmed"));
        EXPECT_TRUE(on_screen(c.why)) << c.why;
        EXPECT_TRUE(block_writes().empty());
        // The line is in while the box stands.
        const auto entries = log();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_NE(entries[1].find(c.logged), std::string::npos) << entries[1];
        // The box and the log line name what was heard in the same words.
        EXPECT_TRUE(entries[1].ends_with(c.why.substr(c.why.find('(')))) << entries[1];
    }
}

TEST_F(BackupVerify, VerifyReadsBackEveryBlockWrittenAndLogsYes) {
    screens_state::state().data.common.system_count = 2;
    motorola_system(1);
    ltr_system(2);
    screens_state::state().verify_after_program = true;
    start_radio({});
    choose_second();  // NO
    keys({enter});    // programmed, after the verify
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::done);
    EXPECT_EQ(screen->pending(), 0u);
    const auto written = block_writes();
    int reads_of_written = 0;
    for (const auto& f : written) reads_of_written += count_lines("14 " + radio_link::address_text(f.address));
    EXPECT_EQ(reads_of_written, static_cast<int>(written.size()));
    const auto entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[1].find(",U123456,"), std::string::npos) << entries[1];
    EXPECT_NE(entries[1].find(",programmed,yes,"), std::string::npos) << entries[1];
}

// A verify that cannot finish leaves the radio programmed but unchecked: the box says so
// instead of the success box, and the log line is in before the dealer closes it.
TEST_F(BackupVerify, AVerifyThatStopsMidwaySaysTheRadioWasNotChecked) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    screens_state::state().verify_after_program = true;
    start_radio({"--silent-after", "85"});  // the Program's requests, then a few of the verify
    choose_second();                        // NO
    keys({enter});                          // Cancel to the failed read back
    // The script ends while the last box stands.
    EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("The radio is programmed, but the verify did not finish"));
    EXPECT_TRUE(on_screen("It was not checked"));
    EXPECT_FALSE(on_screen("KT730R radio is programmed"));
    const auto entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[1].find(",programmed,no,"), std::string::npos) << entries[1];
    EXPECT_NE(entries[1].find(",U123456,"), std::string::npos) << "the radio is named: " << entries[1];
    // The log says why, as it does for a Program that fails.
    EXPECT_TRUE(entries[1].ends_with(",verify did not finish (no answer)")) << entries[1];
}

// The screens show the job's list of what differs: the named fields, then the blocks.
TEST_F(BackupVerify, ARadioHoldingOtherDataNamesTheFieldsThatDiffer) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    start_radio({});
    choose_second();
    keys({enter});
    ASSERT_EQ(transfer_screens::program_radio(), PassOutcome::done);

    // The radio holds the data above; the data now say another unit number.
    screens_state::state().data.groups[1].unit_number = "124";
    radio_link::image::prepare_program_data(screens_state::state().data);
    reopen();
    transfer_screens::ProgramFront front;
    jobs::VerifyJob job;
    job.data = &screens_state::state().data;
    const jobs::Result r = jobs::verify(*transfer_screens::current_link(), job, front);
    ASSERT_EQ(r.verified, jobs::Verified::differs);
    ASSERT_GE(r.differences.size(), 2u);
    EXPECT_TRUE(r.differences.front().ends_with("Unit Number 124 -> 123")) << r.differences.front();
    EXPECT_TRUE(r.differences.back().starts_with("Block ")) << r.differences.back();
    EXPECT_THROW(transfer_screens::show_program_end(r, front), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("The radio does not hold what was sent:"));
    EXPECT_TRUE(on_screen("Unit Number 124 -> 123"));
    EXPECT_TRUE(on_screen(r.differences.back().substr(0, 40))) << "the blocks as the command line lists them";
    EXPECT_FALSE(on_screen("KT730R radio is programmed"));
}

TEST_F(BackupVerify, MissingChosenDeviceNamesTheDevicesPresent) {
    const std::string gone = dir.file("gone");
    struct Case {
        const char* name;
        int port;
        bool chosen;
        std::vector<std::string> present;
        std::vector<std::string> shows, hides;
    };
    const Case cases[] = {
        {"chosen, two present", 1, true, {"/dev/ttyS0", "/dev/ttyUSB1"},
         {"No such device.", "The device chosen in SetUp is not connected.", "Present: /dev/ttyS0, /dev/ttyUSB1"}, {}},
        {"chosen, none present", 1, true, {}, {"No serial device is present."}, {"Present:"}},
        // A device not chosen in SetUp (the built-in one, or one given for the run) that is
        // missing names the devices present too.
        {"given for the run only", 1, false, {"/dev/ttyS0"}, {"No such device.", "Present: /dev/ttyS0"},
         {"The device chosen in SetUp"}},
        {"the built-in COM2", 2, false, {"/dev/ttyS0", "/dev/ttyUSB1"},
         {"No such device.", "Present: /dev/ttyS0, /dev/ttyUSB1"}, {"The device chosen in SetUp"}},
        {"the built-in COM2, none present", 2, false, {}, {"No serial device is present."}, {"Present:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = start_patient_user();
        (c.port == 1 ? screens_state::state().com1_device : screens_state::state().com2_device) = c.chosen ? gone : "";
        screens_state::state().com_port = static_cast<int16_t>(c.port);
        platform::set_com_path(c.port, gone);
        transfer_screens::set_present_devices([&] { return c.present; });
        EXPECT_THROW(transfer_screens::open_radio_link(), ui::ScriptExhausted);
        EXPECT_TRUE(on_screen("Cannot open COM" + std::to_string(c.port) + " (" + gone + ")"));
        for (const auto& s : c.shows) EXPECT_TRUE(on_screen(s)) << s;
        for (const auto& s : c.hides) EXPECT_FALSE(on_screen(s)) << s;
    }
    transfer_screens::set_present_devices({});
    platform::set_com_path(1, platform::default_com1_path);
    platform::set_com_path(2, platform::default_com2_path);
}

// A by-id name longer than a line of the box, and a long list of devices, are shown whole
// over several lines instead of cut at the box's edge.
TEST_F(BackupVerify, ALongChosenDeviceNameAndListAreShownWhole) {
    const std::string gone = dir.file("usb-FTDI_FT232R_USB_UART_A1B2C3D4E5F6G7H8I9J0-if00-port0");
    std::vector<std::string> present;
    for (int n = 0; n < 8; ++n) present.push_back("/dev/ttyUSB" + std::to_string(n));
    screen = start_patient_user();
    screens_state::state().com1_device = gone;
    screens_state::state().com_port = 1;
    platform::set_com_path(1, gone);
    transfer_screens::set_present_devices([&] { return present; });
    EXPECT_THROW(transfer_screens::open_radio_link(), ui::ScriptExhausted);
    // The box's inside, its lines joined: the words follow each other whole.
    std::string shown;
    for (int r = 1; r <= ui::screen_rows; ++r) {
        std::string line = screen->row_text(r, transfer_screens::text::open_failure_col1 + 1,
                                            transfer_screens::text::open_failure_col2 - transfer_screens::text::open_failure_col1 - 1);
        while (!line.empty() && line.front() == ' ') line.erase(0, 1);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        shown += line;
    }
    EXPECT_NE(shown.find("(" + gone + ")"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Present: /dev/ttyUSB0, /dev/ttyUSB1,"), std::string::npos) << shown;
    EXPECT_TRUE(on_screen("/dev/ttyUSB7")) << shown;
    EXPECT_TRUE(on_screen("The device chosen in SetUp is not connected."));
    transfer_screens::set_present_devices({});
    platform::set_com_path(1, platform::default_com1_path);
}

// --- the Fleet plan step -----------------------------------------------------------------

class FleetPlanStep : public LinkFlow {
protected:
    bool run(transfer_screens::FleetPlanChoice& out) { return transfer_screens::ask_fleet_plan(screens_state::state().data, out); }
    // Whether the screen's rows, read one after the other without their blanks, hold text
    // without its blanks: a message broken over a box's lines reads whole.
    bool shown_whole(std::string text) const {
        std::string all;
        for (int r = 1; r <= ui::screen_rows; ++r)
            for (char ch : screen->row_text(r, 9, 63))
                if (ch != ' ') all += ch;
        std::erase(text, ' ');
        return all.find(text) != std::string::npos;
    }
};

TEST_F(FleetPlanStep, EnterAtOnceMeansNeitherAndEscCancels) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    transfer_screens::FleetPlanChoice out;
    keys({enter});
    EXPECT_TRUE(run(out));
    EXPECT_TRUE(out.neither());
    EXPECT_EQ(screen->pending(), 0u);
    ui::flush();
    EXPECT_FALSE(on_screen("FLEET PLAN"));

    keys({ui::key::esc});
    EXPECT_FALSE(run(out));
}

TEST_F(FleetPlanStep, FirstUnitNumberAndAniCodeCountUp) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);  // size code 4 (fleet map D): unit numbers of three digits
    transfer_screens::FleetPlanChoice out;
    keys({ui::key::down});
    type("1a0");
    keys({enter});
    type("1001");
    keys({enter, enter});  // to OK, then OK
    ASSERT_TRUE(run(out));
    EXPECT_FALSE(out.neither());
    ASSERT_TRUE(out.counting.unit_start.has_value());
    EXPECT_EQ(*out.counting.unit_start, 0x1A0);
    EXPECT_EQ(out.counting.ani_start, "1001");
}

TEST_F(FleetPlanStep, BadValuesAreRefusedBeforeAnyRadio) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    std::ofstream(dir.file("plan.csv")) << "unit_number,ani_code\n101,1001\nXYZ,1002\n";
    std::filesystem::create_directory(dir.file("plans"));
    struct Case {
        const char* name;
        std::vector<int> keys_before;
        std::string typed;
        std::vector<int> keys_after;
        std::string message;
        const char* hidden = nullptr;
    };
    const Case cases[] = {
        {"missing plan file", {}, dir.file("nothing.csv"), {enter, enter, enter, enter},
         "cannot read the plan: no such file"},
        // As the command line says it, not as an empty plan.
        {"plan file is a directory", {}, dir.file("plans"), {enter, enter, enter, enter},
         "cannot read the plan: is a directory", "no header"},
        {"bad cell", {}, dir.file("plan.csv"), {enter, enter, enter, enter}, "row 3"},
        {"plan and counting", {}, dir.file("plan.csv"), {ui::key::down, '1', enter, enter, enter}, "not both"},
        // The field is named by its caption.
        {"ANI code with a letter", {ui::key::down, ui::key::down}, "5A01", {enter, enter}, "First ANI code: "},
        {"ANI code without digits at its end", {ui::key::down, ui::key::down}, "12*", {enter, enter},
         "First ANI code: the ANI code must end in digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = start_patient_user();
        for (int k : c.keys_before) screen->feed_key(k);
        type(c.typed);
        for (int k : c.keys_after) screen->feed_key(k);
        transfer_screens::FleetPlanChoice out;
        EXPECT_THROW(run(out), ui::ScriptExhausted);
        EXPECT_TRUE(shown_whole(c.message)) << c.message;
        if (c.hidden) {
            EXPECT_FALSE(on_screen(c.hidden)) << c.hidden;
        }
        // The command line's option names are not the screen's.
        EXPECT_FALSE(on_screen("--ani-start"));
        EXPECT_FALSE(on_screen("--unit-start"));
        EXPECT_TRUE(on_screen("FLEET PLAN"));
        EXPECT_GE(screen->beep_count(), 1);
    }
}

TEST_F(FleetPlanStep, F1ShowsTheHelpAndTheStepGoesOn) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    keys({ui::key::f1});
    transfer_screens::FleetPlanChoice out;
    EXPECT_THROW(run(out), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("--- HELP ---"));
    EXPECT_TRUE(on_screen("Plan file         : a CSV file of one row per radio"));
    EXPECT_TRUE(on_screen("(port: COM1 or COM2, or the device's path)"));

    screen = start_patient_user();
    keys({ui::key::f1, enter, ui::key::esc});  // the help's OK, then the step's Esc
    EXPECT_FALSE(run(out));
    EXPECT_EQ(screen->pending(), 0u);
}

// Tab and Shift-Tab reach every field and button in turn: what is typed after each key
// lands in the field it reached.
TEST_F(FleetPlanStep, TabAndShiftTabVisitEveryFieldAndButton) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    using ui::key::shift_tab;
    using ui::key::tab;
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> steps;  // a key, then what is typed
    };
    const Case cases[] = {
        {"Tab", {{tab, "1a0"}, {tab, "1001"}, {tab, ""}, {tab, ""}}},  // unit, ANI, Next radio, OK
        // Back from the plan file over Help, Cancel, OK and Next radio to the ANI code, then
        // the unit; Enter on to the ANI code and Next radio, where Enter is OK.
        {"Shift-Tab", {{shift_tab, ""}, {shift_tab, ""}, {shift_tab, ""}, {shift_tab, ""}, {shift_tab, "1001"},
                       {shift_tab, "1a0"}, {enter, ""}, {enter, ""}}},
        // Round the buttons and back to the plan file, on to the unit number.
        {"Tab round", {{tab, ""}, {tab, ""}, {tab, ""}, {tab, ""}, {tab, ""}, {tab, ""}, {tab, ""}, {tab, "1a0"},
                       {tab, "1001"}, {tab, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = start_patient_user();
        for (const auto& [key, typed] : c.steps) {
            keys({key});
            type(typed);
        }
        keys({enter});  // OK
        transfer_screens::FleetPlanChoice out;
        ASSERT_TRUE(run(out));
        EXPECT_EQ(screen->pending(), 0u);
        ASSERT_TRUE(out.counting.unit_start.has_value());
        EXPECT_EQ(*out.counting.unit_start, 0x1A0);
        EXPECT_EQ(out.counting.ani_start, "1001");
        EXPECT_TRUE(out.plan_file.empty());
        EXPECT_FALSE(out.hands_free);
    }
}

// "Next radio:" is "On a key" unless stepped to "When changed"; Enter on it takes the step.
TEST_F(FleetPlanStep, TheNextRadioSelectorChoosesHandsFree) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    const struct {
        const char* name;
        std::vector<int> keys;
        bool hands_free;
        const char* shown;
    } cases[] = {
        {"as it opens", {}, false, "Next radio        : On a key"},
        {"stepped once", {ui::key::up, ' '}, true, "Next radio        : When changed"},
        {"stepped twice", {ui::key::up, ' ', ' '}, false, "Next radio        : On a key"},
        {"by Down from the ANI code", {ui::key::down, ui::key::down, ui::key::down, ' '}, true,
         "Next radio        : When changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen = start_patient_user();
        for (int k : c.keys) screen->feed_key(k);
        transfer_screens::FleetPlanChoice out;
        EXPECT_THROW(run(out), ui::ScriptExhausted);
        EXPECT_TRUE(on_screen(c.shown)) << c.shown;

        screen = start_patient_user();
        for (int k : c.keys) screen->feed_key(k);
        keys({enter});
        ASSERT_TRUE(run(out));
        EXPECT_EQ(screen->pending(), 0u);
        EXPECT_EQ(out.hands_free, c.hands_free);
        EXPECT_TRUE(out.neither());
    }
}

// After a refusal the focus is on the field at fault, so the dealer mends it there.
TEST_F(FleetPlanStep, ARefusedValueTakesTheFocusBackToItsField) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    transfer_screens::FleetPlanChoice out;
    keys({ui::key::down, ui::key::down});
    type("12X");
    keys({enter, enter});  // to OK, then OK: refused
    keys({enter});         // the refusal's box
    keys({ui::key::backspace});
    type("3");
    keys({enter, enter});
    ASSERT_TRUE(run(out));
    EXPECT_TRUE(out.plan_file.empty());
    EXPECT_EQ(out.counting.ani_start, "123");
}

TEST_F(FleetPlanStep, APlanFileGivesItsRowsInOrder) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    std::ofstream(dir.file("Plan.csv")) << "unit_number,ani_code\n101,1001\n102,1002\n";
    transfer_screens::FleetPlanChoice out;
    type(dir.file("Plan.csv"));  // as typed: the letter case of a path matters
    keys({enter, enter, enter, enter});
    ASSERT_TRUE(run(out));
    EXPECT_EQ(out.plan_file, dir.file("Plan.csv"));
    ASSERT_EQ(out.plan.rows.size(), 2u);
    EXPECT_EQ(out.plan.rows[1].identity.unit_numbers.at(1), "102");
    EXPECT_EQ(out.plan.rows[1].identity.ani_code, "1002");
}

}  // namespace
}  // namespace program_test
