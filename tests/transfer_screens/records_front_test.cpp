// The records the screens' Program and Read keep: one log line per Program, a backup per
// successful Read, and one box when the records directory cannot be written.
#include "transfer_screens/program_fixture.hpp"

#include <filesystem>

#include "e2e/text_files.hpp"
#include "files/file_format.hpp"

namespace program_test {
namespace {

namespace fs = std::filesystem;
using radio_link::PassOutcome;
using ui::key::enter;

class ScreenRecords : public RecordsFlow {};

TEST_F(ScreenRecords, ProgramAppendsOneLineWithoutThePassword) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    start_radio({});
    choose_first();  // YES: protect the radio
    for (int step = 0; step < 2; ++step) {
        type("SECRET");
        keys({enter, enter});
    }
    type("SHOP");
    keys({enter, enter});
    keys({enter});  // programmed
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::done);
    EXPECT_EQ(screen->pending(), 0u);

    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], records::log_header);
    std::vector<std::string> sent;
    for (const auto& f : radio_link::image::program_frames(screens_state::state().data))
        sent.push_back(radio_link::write_block_frame(radio_link::address_text(f.address), f.digits));
    EXPECT_NE(lines[1].find("," + radio_->link_path() + ",U123456,," + records::frames_digest(sent) + ",programmed,no,"),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[1].find("SECRET"), std::string::npos);
    EXPECT_TRUE(lines[1].ends_with(",")) << "programmed: no reason: " << lines[1];
    EXPECT_TRUE(backups().empty());
}

TEST_F(ScreenRecords, FailedProgramIsLoggedToo) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    start_radio({"--nak-block", "00A0"});
    choose_second();       // NO to the inquiry
    keys({enter, enter});  // Not Acknowledgment, Cannot program
    choose_first();        // Yes: give up
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::not_acknowledged);
    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(",failed,no,"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(",Not Acknowledgment")) << "the box's words as the reason: " << lines[1];
}

// A Program tried again after a NAK whose retry gets no answer: the line keeps the digest of
// the data's frames, as a whole Program of them logs, and both faults in its reason.
TEST_F(ScreenRecords, AProgramTriedAgainLogsItsFramesAndBothFaults) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    // How many requests the first pass makes, up to the NAK: the radio falls silent after.
    start_radio({"--nak-block", "0090"});
    choose_second();       // NO to the inquiry
    keys({enter, enter});  // Not Acknowledgment, Cannot program
    choose_first();        // Yes: give up
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::not_acknowledged);
    ASSERT_EQ(count_lines("13 0090"), 1);
    const std::string first_pass = std::to_string(log_lines().size());
    fs::remove(records() / "programming-log.csv");
    clear_log();

    start_radio({"--nak-block", "0090", "--silent-after", first_pass});
    choose_second();       // NO to the inquiry
    keys({enter, enter});  // Not Acknowledgment, Cannot program
    choose_second();       // No: try again
    choose_first();        // Communication failed | Abort programming process: Yes
    EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::no_answer);
    EXPECT_EQ(screen->pending(), 0u);
    std::vector<uint16_t> written;
    for (const auto& frame : block_writes()) written.push_back(frame.address);
    EXPECT_EQ(written, (std::vector<uint16_t>{0x0040, 0x0050, 0x0060, 0x0070, 0x0080, 0x0090}));

    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    const auto fields = e2e::csv_fields(lines[1]);
    ASSERT_EQ(fields.size(), 11u) << lines[1];
    EXPECT_EQ(fields[2], "U123456");
    EXPECT_EQ(fields[4], records::frames_digest(radio_link::program_sent_frames(screens_state::state().data)));
    EXPECT_EQ(fields[5], "failed");
    EXPECT_EQ(fields[10], "not acknowledged at 0090; then no answer");
}

// The boxes stay as they are; the log line says what was heard instead of the answer.
TEST_F(ScreenRecords, AnUnansweredProgramIsLoggedWithWhatWasHeard) {
    struct Case {
        std::vector<std::string> radio;
        bool backup;
        std::string reason_end;
    };
    const Case cases[] = {
        {{"--garble"}, false, "(garbled answer)"},
        {{"--no-echo"}, false, "(no echo of the request: a cable without the loopback?)"},
        {{"--garble"}, true, "(garbled answer)"},
        {{"--silent-after", "0"}, false, "(no answer)"},
    };
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    for (const Case& c : cases) {
        fs::remove(records() / "programming-log.csv");
        screens_state::state().backup_before_program = c.backup;
        start_radio(c.radio);
        choose_first();  // Communication failed | Abort programming process: Yes
        if (c.backup) keys({enter});  // No backup of the radio could be taken
        EXPECT_EQ(transfer_screens::program_radio(), PassOutcome::no_answer);
        EXPECT_EQ(screen->pending(), 0u);
        const auto lines = log();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[1].ends_with(c.reason_end)) << lines[1];
    }
}

TEST_F(ScreenRecords, ReadKeepsABackupOnlyWhenItSucceeded) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    start_radio({"--silent-after", "3"});  // the flag, the identity, the serial number
    keys({enter});  // Communication failed: Cancel
    EXPECT_EQ(transfer_screens::read_radio(), PassOutcome::no_answer);
    EXPECT_TRUE(backups().empty());

    start_radio({});
    choose_second();  // NO: program the radio first
    keys({enter});
    ASSERT_EQ(transfer_screens::program_radio(), PassOutcome::done);
    const data::ProgrammingData written = screens_state::state().data;
    screens_state::state().data = data::ProgrammingData{};
    reopen();
    keys({enter});  // Successfully read
    EXPECT_EQ(transfer_screens::read_radio(), PassOutcome::done);
    EXPECT_EQ(screen->pending(), 0u);

    const auto files = backups();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("U123456-", 0), 0u) << files[0];
    data::ProgrammingData kept;
    ASSERT_EQ(files::read_data_file(files[0].string(), kept), platform::FileCondition::ok);
    EXPECT_EQ(kept, screens_state::state().data);
    EXPECT_EQ(frame_texts(radio_link::image::program_frames(kept)),
              frame_texts(radio_link::image::program_frames(written)));
}

TEST_F(ScreenRecords, RecordsThatCannotBeWrittenAreToldOnceAfterTheTransfer) {
    std::ofstream(dir.file("not-a-directory")) << "x";
    screens_state::state().records_dir = fs::path(dir.file("not-a-directory")) / "records";
    start_radio({});
    choose_second();  // NO
    keys({enter});    // programmed
    EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("Cannot write the records"));
    EXPECT_FALSE(on_screen("KT730R radio is programmed"));  // that box came first and is closed
    EXPECT_EQ(block_writes().size(), 1u);                   // the transfer was not stopped

    screen = start_patient_user();
    reopen();
    keys({enter, enter});  // Successfully read, then the records box
    EXPECT_EQ(transfer_screens::read_radio(), PassOutcome::done);
    EXPECT_EQ(screen->pending(), 0u);
}

}  // namespace
}  // namespace program_test
