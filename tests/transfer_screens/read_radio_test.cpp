#include "transfer_screens/program_fixture.hpp"

#include <algorithm>

#include "transfer_screens/transfer_commands.hpp"

namespace program_test {
namespace {

using ui::key::enter;
using ui::key::esc;

class ReadRadio : public LinkFlow {
protected:
    // The mixed data set used by most cases.
    static void mixed_data() {
        auto& d = screens_state::state().data;
        d.common.system_count = 4;
        common_data();
        conventional_system(1);
        ltr_system(2);
        motorola_system(3);
        motorola_system(4, 300);
    }
    // Data a read must not leave behind.
    static void other_data() {
        screens_state::state().data = data::ProgrammingData{};
        screens_state::state().data.common.system_count = 1;
        ltr_system(1, 700);
        screens_state::state().serial_number = "U999999";
    }
    // Writes the radio's memory file as Program would leave it for the current data.
    void memory_with_current_data() {
        auto image = fresh_memory();
        radio_link::image::apply_frames(image, radio_link::image::program_frames(screens_state::state().data));
        std::ofstream out(memory_file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    std::vector<std::string> block_reads() const {
        std::vector<std::string> reads;
        for (const auto& line : log_lines())
            if (line.rfind("14 ", 0) == 0) reads.push_back(line.substr(3, 4));
        return reads;
    }
};

TEST_F(ReadRadio, GivesBackWhatProgramWrote) {
    mixed_data();
    start_radio({});
    choose_second();  // NO to the protection question
    keys({enter});    // programmed
    transfer_screens::program_radio();
    const data::ProgrammingData written = screens_state::state().data;

    other_data();
    reopen();
    keys({enter});  // "Successfully read from"
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
    EXPECT_EQ(screens_state::state().data.common.system_count, 4);
    // Every field the radio carries came back: the data program the same image again.
    EXPECT_EQ(frame_texts(radio_link::image::program_frames(screens_state::state().data)),
              frame_texts(radio_link::image::program_frames(written)));
    EXPECT_EQ(screens_state::state().data.common, written.common);
    EXPECT_EQ(screens_state::state().data.groups[1].fcc_channel(), 250);
    EXPECT_EQ(screens_state::state().data.systems[2].channel_code, written.systems[2].channel_code);
    EXPECT_EQ(screens_state::state().data.groups[3].fleet_number, written.groups[3].fleet_number);
}

TEST_F(ReadRadio, ReadsSerialDirectoryCommonThenSystemBlocks) {
    screens_state::state().data.common.system_count = 1;
    motorola_system(1);
    memory_with_current_data();
    other_data();
    start_radio({});
    keys({enter});
    transfer_screens::read_radio();
    EXPECT_EQ(block_reads(), (std::vector<std::string>{"0030", "0040", "0050", "0060", "0070", "0080", "0090",
                                                       "00A0", "0100", "0110", "0120"}));
    // The clearance looked at the flag only: the radio is not protected.
    EXPECT_EQ(count_lines("12 07C8"), 1);
    EXPECT_EQ(count_lines("12 07C0"), 0);
}

TEST_F(ReadRadio, NoSystemsAfterOneDirectoryBlock) {
    memory_with_current_data();  // no systems in use
    other_data();
    start_radio({});
    keys({enter});
    transfer_screens::read_radio();
    EXPECT_EQ(block_reads(), (std::vector<std::string>{"0030", "0040"}));
    EXPECT_EQ(screens_state::state().data.common.system_count, 0);
    EXPECT_EQ(screens_state::state().data.systems[1], data::SystemRecord{});
    EXPECT_EQ(screens_state::state().data.groups[1], data::GroupRecord{});
    EXPECT_EQ(screens_state::state().serial_number, "U123456");
}

// How a read is broken off, and the keys that answer what follows.
struct FailureCase {
    const char* name;
    std::vector<std::string> options;
    int pass_ms;
    std::vector<int> keys;
    bool polls_see_keys = false;  // the Esc cases press it while the read runs
};
class ReadFailure : public ReadRadio, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReadFailure, LeavesTheDataAsTheyWere) {
    const FailureCase& c = GetParam();
    mixed_data();
    memory_with_current_data();
    other_data();
    const data::ProgrammingData before = screens_state::state().data;
    radio_link::set_pass_length_ms(c.pass_ms);
    start_radio(c.options);
    screen->polls_see_keys = c.polls_see_keys;
    for (int k : c.keys) screen->feed_key(k);
    transfer_screens::read_radio();
    EXPECT_EQ(screen->pending(), 0u);
    EXPECT_EQ(screens_state::state().data, before);
    EXPECT_EQ(screens_state::state().serial_number, "U999999");
}

// Requests: the flag (1), 001F (2), the serial block (3), seven common blocks (10), then
// the system blocks.
const FailureCase failure_cases[] = {
    {"SilenceInASystemCancelled", {"--silent-after", "12"}, radio_test::test_pass_ms, {enter}},
    {"SilenceThenRetryAbandoned", {"--silent-after", "12"}, radio_test::test_pass_ms, {ui::key::tab, enter, enter}},
    {"EscBetweenBlocks", {}, radio_test::test_pass_ms, {esc}, true},
    {"EscDuringTheSerialNumber", {"--late", "120"}, 25, {esc, enter}, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ReadFailure, ::testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadRadio, SilenceInASystemIsACommunicationFailure) {
    mixed_data();
    memory_with_current_data();
    start_radio({"--silent-after", "12"});
    EXPECT_THROW(transfer_screens::read_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("Communication failed"));
}

TEST_F(ReadRadio, EscDuringALateSerialAnswerAsksToAbort) {
    radio_link::set_pass_length_ms(25);
    start_radio({"--late", "120"});
    screen->polls_see_keys = true;
    keys({esc});
    EXPECT_THROW(transfer_screens::read_radio(), ui::ScriptExhausted);
    EXPECT_TRUE(on_screen("Abort reading process"));
}

TEST_F(ReadRadio, EscBetweenBlocksEndsWithoutMessageAfterTheFirstBlock) {
    mixed_data();
    memory_with_current_data();
    start_radio({});
    screen->polls_see_keys = true;
    keys({esc});
    transfer_screens::read_radio();
    EXPECT_EQ(block_reads(), (std::vector<std::string>{"0030", "0040"}));
    EXPECT_EQ(screen->beep_count(), 1);
}

TEST_F(ReadRadio, RetryStartsAgainWithTheSerialNumber) {
    mixed_data();
    memory_with_current_data();
    start_radio({"--silent-after", "12"});
    keys({ui::key::tab, enter});  // Retry: the radio stays silent
    keys({enter});                // Cancel
    transfer_screens::read_radio();
    const auto reads = block_reads();
    int serial_reads = 0;
    for (const auto& r : reads) serial_reads += r == "0030";
    EXPECT_EQ(serial_reads, 2);
    // The blocks of the failing system (2, LTR) were all asked for, the next system's not.
    EXPECT_NE(std::find(reads.begin(), reads.end(), "0160"), reads.end());
    EXPECT_EQ(std::find(reads.begin(), reads.end(), "0170"), reads.end());
}

}  // namespace
}  // namespace program_test
