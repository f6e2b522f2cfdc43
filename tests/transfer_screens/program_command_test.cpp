#include "transfer_screens/program_fixture.hpp"

#include "shell/dispatch.hpp"

namespace program_test {
namespace {

using ui::key::enter;

class TransferCommands : public RecordsFlow {};

TEST_F(TransferCommands, DataCheckFaultOpensTheFailingSystemWithoutTouchingTheRadio) {
    auto& d = screens_state::state().data;
    d.common.system_count = 2;
    conventional_system(1);
    motorola_system(2);
    d.systems[2].channel_code = {};  // no control channels
    start_radio({});
    keys({enter});  // the check's message
    EXPECT_THROW(shell::command_program(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen(" System 2 : Trunking MOTOROLA ")) << screen->row_text(2);
    EXPECT_EQ(screens_state::state().current_system, 2);
    EXPECT_EQ(screens_state::state().system_backup, d.systems[2]);
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(TransferCommands, CancelAtTheMonitorPromptSendsNothing) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    start_radio({});
    transfer_screens::close_radio_link();  // the command opens its own
    choose_second();
    shell::command_program();
    choose_second();
    shell::command_read();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_TRUE(log_lines().empty());
    EXPECT_FALSE(transfer_screens::radio_link_open());
}

// A Program whose port cannot be opened is in the programming log, failed, with the box's
// reason, as the command line logs it; a Read keeps no log.
TEST_F(TransferCommands, AProgramWhosePortCannotBeOpenedIsLogged) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    const std::string gone = dir.file("ttyUSB9");
    platform::set_com_path(1, gone);
    screens_state::state().com_port = 1;
    keys({enter, enter});  // Monitor prompt; Cancel to "Cannot open COM1"
    shell::command_program();
    keys({enter, enter});
    shell::command_read();
    platform::set_com_path(1, platform::default_com1_path);
    EXPECT_EQ(screen->pending(), 0u);
    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("," + gone + ","), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(",failed,no,0.0,,,Cannot open COM1 (" + gone + ") / No such device.")) << lines[1];
}

TEST_F(TransferCommands, ProgramThenReadOverTheirOwnLinks) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    start_radio({});
    transfer_screens::close_radio_link();
    const data::ProgrammingData written = screens_state::state().data;
    keys({enter});    // Monitor prompt
    choose_second();  // NO to the protection question
    keys({enter});    // programmed
    shell::command_program();
    EXPECT_FALSE(transfer_screens::radio_link_open());

    screens_state::state().data = data::ProgrammingData{};
    keys({enter});  // Monitor prompt
    keys({enter});  // read
    shell::command_read();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_FALSE(transfer_screens::radio_link_open());
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
    EXPECT_EQ(frame_texts(radio_link::image::program_frames(screens_state::state().data)),
              frame_texts(radio_link::image::program_frames(written)));
}

}  // namespace
}  // namespace program_test
