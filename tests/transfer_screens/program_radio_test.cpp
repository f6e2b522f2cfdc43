#include "transfer_screens/program_fixture.hpp"

#include <functional>

#include "transfer_screens/transfer_commands.hpp"

namespace program_test {
namespace {

using radio_link::image::Frame;
using ui::key::enter;
using ui::key::esc;
using ui::key::tab;

const std::string zero_block(32, '0');

std::vector<uint16_t> addresses(const std::vector<Frame>& frames) {
    std::vector<uint16_t> a;
    for (const auto& f : frames) a.push_back(f.address);
    return a;
}

class ProgramRadio : public LinkFlow {
protected:
    // Program an unprotected radio, answering NO to the protection question; returns when
    // the outcome box waits (it is left for the test to read).
    void program_unprotected() {
        choose_second();  // NO: the password area is cleared
        EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
    }
};

struct FramesCase {
    const char* name;
    std::function<void()> setup;
    std::vector<uint16_t> addresses;
    // digits 0..3 of the first directory block: first and last block of systems 1 (and 2)
    const char* directory_head;
};

class ProgramFrames : public ProgramRadio, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(ProgramFrames, WritesTheImageInOrder) {
    const FramesCase& c = GetParam();
    c.setup();
    start_radio({});
    program_unprotected();
    EXPECT_TRUE(on_screen("KT730R radio is programmed"));

    const auto writes = block_writes();
    EXPECT_EQ(addresses(writes), c.addresses);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].digits.substr(0, 4), c.directory_head);
    if (writes.size() > 1) {
        EXPECT_EQ(writes[writes.size() - 2].digits, zero_block);
        EXPECT_EQ(writes.back().digits, zero_block);
    }
    // What went out is the image of the data, and the radio holds it.
    EXPECT_EQ(frame_texts(writes), frame_texts(radio_link::image::program_frames(screens_state::state().data)));
    auto expected = fresh_memory();
    radio_link::image::apply_frames(expected, writes);
    for (int a = 0x07C0; a <= 0x07DF; ++a) expected[a] = 0xFF;
    EXPECT_EQ(memory(), expected);

    // The serial number for the log, the identity and flag reads, the password area's
    // resets and writes, one reset, blocks.
    const auto lines = log_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 7), "14 0030");
    EXPECT_EQ(lines[1].substr(0, 7), "12 001F");
    EXPECT_EQ(lines[2].substr(0, 7), "12 0028");
    EXPECT_EQ(lines[3].substr(0, 7), "12 07C8");
    EXPECT_EQ(count_lines("CAN"), 33 + 1);
    std::size_t first_block = 0;
    while (first_block < lines.size() && lines[first_block].rfind("13 ", 0) != 0) ++first_block;
    ASSERT_LT(first_block, lines.size());
    EXPECT_EQ(lines[first_block - 1], "CAN -> ACK");
    EXPECT_EQ(lines.size(), first_block + c.addresses.size());
}

const FramesCase frames_cases[] = {
    {"NoSystems", [] {}, {0x0040}, "FFFF"},
    {"OneMotorola", [] { screens_state::state().data.common.system_count = 1; motorola_system(1); },
     {0x0040, 0x0050, 0x0060, 0x0070, 0x0080, 0x0090, 0x00A0, 0x0100, 0x0110, 0x0120, 0x07E0, 0x07F0},
     "1012"},
    {"ConventionalLtrMotorola",
     [] {
         screens_state::state().data.common.system_count = 3;
         common_data();
         conventional_system(1);
         ltr_system(2);
         motorola_system(3);
     },
     {0x0040, 0x0050, 0x0060, 0x0070, 0x0080, 0x0090, 0x00A0,
      0x0100, 0x0110,                          // conventional
      0x0120, 0x0130, 0x0140, 0x0150, 0x0160,  // LTR
      0x0170, 0x0180, 0x0190,                  // Motorola
      0x07E0, 0x07F0},
     "1011"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ProgramFrames, ::testing::ValuesIn(frames_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramRadio, SecondSystemFollowsTheFirst) {
    screens_state::state().data.common.system_count = 2;
    conventional_system(1);
    ltr_system(2);
    start_radio({});
    program_unprotected();
    const auto writes = block_writes();
    ASSERT_FALSE(writes.empty());
    // Entry 2 starts at digit 16: first block 0x12 (0x0120), last 0x16 (0x0160).
    EXPECT_EQ(writes[0].digits.substr(16, 4), "1216");
}

TEST_F(ProgramRadio, PacedAndUnpacedWriteTheSame) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    radio_link::set_pass_length_ms(50);  // paced characters take real time; keep margin under load
    start_radio({}, true);
    program_unprotected();
    EXPECT_TRUE(on_screen("KT730R radio is programmed"));
    const auto paced_writes = block_writes();
    const auto paced_memory = memory();

    transfer_screens::close_radio_link();
    radio_.reset();
    std::remove(memory_file().c_str());
    clear_log();
    screen = start_patient_user();
    start_radio({});
    program_unprotected();
    EXPECT_EQ(frame_texts(block_writes()), frame_texts(paced_writes));
    EXPECT_EQ(memory(), paced_memory);
    EXPECT_EQ(paced_writes.size(), 11u);
}

// Each stage feeds the keys up to one box and reads the screen while it waits.
struct NakStage {
    int keys_after_question;  // Enters after the NO to the protection question
    bool then_no;             // then "No" to the abort question
    const char* shown;
};

TEST_F(ProgramRadio, NakShowsBothBoxesThenTheAbortQuestion) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    start_radio({"--nak-block", "0090"});
    const NakStage stages[] = {
        {0, false, "Not Acknowledgment"},
        {1, false, "Cannot program the KT730R"},
        {2, false, "Abort programming process"},
        {2, true, "PASSWORD INQUIRY"},
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.shown);
        screen = start_patient_user();
        reopen();
        choose_second();
        for (int i = 0; i < stage.keys_after_question; ++i) keys({enter});
        if (stage.then_no) choose_second();
        EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
        EXPECT_TRUE(on_screen(stage.shown));
        EXPECT_EQ(block_writes().back().address, 0x0090);
    }
    EXPECT_FALSE(on_screen("Not Acknowledgment"));
}

TEST_F(ProgramRadio, NoToTheAbortQuestionProgramsAgainAndYesEnds) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    start_radio({"--nak-block", "00A0"});
    choose_second();        // NO to the inquiry
    keys({enter, enter});   // the two failure boxes
    choose_second();        // No: again
    choose_second();        // NO to the inquiry again
    keys({enter, enter});
    choose_first();         // Yes: give up
    const auto outcome = transfer_screens::program_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(count_lines("12 001F"), 2);
    EXPECT_EQ(count_lines("13 00A0"), 2);
    EXPECT_EQ(count_lines("13 0100"), 0);
    EXPECT_EQ(outcome, radio_link::PassOutcome::not_acknowledged);
}

TEST_F(ProgramRadio, SilenceIsReportedAsCannotProgram) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    // Protected: NO to the acknowledgement writes nothing. The serial number, three reads, the
    // reset and two blocks are answered; the third block is not.
    start_radio({"--password", "KEY", "--silent-after", "7"});
    choose_second();
    EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("Cannot program the KT730R"));
    EXPECT_FALSE(on_screen("Not Acknowledgment"));
    EXPECT_TRUE(byte_writes().empty());
    EXPECT_EQ(addresses(block_writes()), (std::vector<uint16_t>{0x0040, 0x0050, 0x0060}));
}

struct EscCase {
    const char* name;
    std::vector<std::string> options;
    int pass_ms;
    std::size_t blocks_sent;
};
class ProgramEscape : public ProgramRadio, public ::testing::WithParamInterface<EscCase> {};

TEST_P(ProgramEscape, EndsTheSequenceWithTheAbortQuestion) {
    const EscCase& c = GetParam();
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    radio_link::set_pass_length_ms(c.pass_ms);
    start_radio(c.options);
    screen->polls_see_keys = true;
    // Esc comes after the serial number read, whose late answer would see it first.
    screen->keys_seen_from = [this] { return count_lines("12 07C8") > 0; };
    choose_second();  // NO to the acknowledgement: nothing written
    keys({esc});
    EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("Abort programming process"));
    EXPECT_FALSE(on_screen("Cannot program the KT730R"));
    ASSERT_TRUE(transfer_screens::last_failure());
    EXPECT_EQ(transfer_screens::last_failure()->outcome, radio_link::PassOutcome::interrupted);
    EXPECT_EQ(block_writes().size(), c.blocks_sent);
}

const EscCase esc_cases[] = {
    // The late answer to the reset: Esc is seen between the passes of its wait.
    {"DuringALateAnswer", {"--password", "KEY", "--late", "120"}, 25, 0},
    // A prompt radio: Esc is seen at the check after the first block.
    {"BetweenBlocks", {"--password", "KEY"}, radio_test::test_pass_ms, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, ProgramEscape, ::testing::ValuesIn(esc_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramRadio, NakOnTheFirstZeroBlockStillSendsTheSecond) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    start_radio({"--nak-block", "07E0"});
    choose_second();
    keys({enter, enter});  // Not Acknowledgment, Cannot program
    EXPECT_THROW(transfer_screens::program_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("Abort programming process"));

    const auto writes = block_writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2].address, 0x07E0);
    EXPECT_EQ(writes.back().address, 0x07F0);
}

TEST_F(ProgramRadio, AnotherModelIsRefusedBeforeAnyWrite) {
    screens_state::state().data.common.system_count = 1;
    conventional_system(1);
    start_radio({"--id1", "7F"});
    keys({enter});
    transfer_screens::program_radio();
    EXPECT_EQ(screen->beep_count(), 1);
    EXPECT_TRUE(block_writes().empty());
    EXPECT_TRUE(byte_writes().empty());
}

}  // namespace
}  // namespace program_test
