#include "transfer_screens/program_fixture.hpp"

#include "shell/commands.hpp"

namespace program_test {
namespace {

using ui::key::enter;

class TransferCommands : public LinkFlow {};

TEST_F(TransferCommands, DataCheckFaultOpensTheFailingSystemWithoutTouchingTheRadio) {
    auto& d = data::state().data;
    d.common.system_count = 2;
    conventional_system(1);
    motorola_system(2);
    d.systems[2].channel_code = {};  // no control channels
    start_radio({});
    keys({enter});  // the check's message
    EXPECT_THROW(shell::command_program(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen(" System 2 : Trunking MOTOROLA ")) << screen->row_text(2);
    EXPECT_EQ(data::state().current_system, 2);
    EXPECT_EQ(data::state().system_backup, d.systems[2]);
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(TransferCommands, CancelAtTheMonitorPromptSendsNothing) {
    data::state().data.common.system_count = 1;
    conventional_system(1);
    start_radio({});
    transfer::close_radio_link();  // the command opens its own
    choose_second();
    shell::command_program();
    choose_second();
    shell::command_read();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_TRUE(log_lines().empty());
    EXPECT_FALSE(transfer::radio_link_open());
}

TEST_F(TransferCommands, ProgramThenReadOverTheirOwnLinks) {
    data::state().data.common.system_count = 1;
    motorola_system(1);
    start_radio({});
    transfer::close_radio_link();
    const data::ProgrammingData written = data::state().data;
    keys({enter});    // Monitor prompt
    choose_second();  // NO to the protection question
    keys({enter});    // programmed
    shell::command_program();
    EXPECT_FALSE(transfer::radio_link_open());

    data::state().data = data::ProgrammingData{};
    keys({enter});  // Monitor prompt
    keys({enter});  // read
    shell::command_read();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_FALSE(transfer::radio_link_open());
    EXPECT_EQ(data::state().serial_number, "U123456");
    EXPECT_EQ(frame_texts(radio_link::image::program_frames(data::state().data)),
              frame_texts(radio_link::image::program_frames(written)));
}

}  // namespace
}  // namespace program_test
