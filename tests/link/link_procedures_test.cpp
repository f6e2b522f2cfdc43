// The link procedures with their messages: scripted keys answer the boxes, the emulated
// radio answers the requests.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>

#include "data/state.hpp"
#include "link/radio_link.hpp"
#include "radio_fixture.hpp"
#include "ui/toolkit.hpp"

namespace {

using radio_link::AckVariant;
using radio_test::ScratchDir;
using clock_type = std::chrono::steady_clock;

// Keeps the screen as it was each time the program waited for a choice. Box answers
// have their own queue: the waits on the radio read (and drop) keys between passes, as
// a person's early keys would be, and must not eat them.
class RecordingBackend : public ui::ScriptedBackend {
public:
    // Queue answers before the call that opens the box: the link procedures block in the test's
    // own thread, so nothing can be added once they wait.
    void answer(int key) { answers_.push_back(key); }
    std::size_t answers_left() const { return answers_.size(); }

    // The copy is taken before the base class gets the screen, so the next wait can dump exactly
    // what was last presented.
    void present(const ui::Screen& s) override {
        last_ = s;
        ScriptedBackend::present(s);
    }
    ui::InputEvent wait_input(int timeout_ms) override {
        // A negative time-out is a wait without limit, which here means a box is open. Timed
        // waits, such as those between passes on the radio, skip this branch and read only the
        // keys given through feed_key().
        if (timeout_ms < 0) {
            std::string dump;
            // Rows count from 1 and each ends in a newline; box_row() relies on both to find a row
            // again in the dump.
            for (int r = 1; r <= ui::screen_rows; ++r) dump += last_.text(r) + "\n";
            waits.push_back(dump);
            if (!answers_.empty()) {
                int k = answers_.front();
                answers_.pop_front();
                return {ui::InputEvent::key, k, 0, 0};
            }
        }
        // With no answer queued, an endless wait has still been recorded in waits, and its key
        // then comes from the scripted keys of the base class.
        return ScriptedBackend::wait_input(timeout_ms);
    }
    std::vector<std::string> waits;  // one screen per box answered

private:
    ui::Screen last_;
    std::deque<int> answers_;
};

// A block is written as 32 upper-case hex digits, two for each of its 16 bytes.
const std::string block_a = "0123456789ABCDEF0011223344556677";

class LinkProcedures : public ::testing::Test {
protected:
    void SetUp() override {
        data::reset_state();
        auto b = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before the move hands ownership to the ui, so the tests can
        // still queue keys and look at the recorded screens. It is valid until ui::stop().
        backend_ = b.get();
        ui::start(std::move(b));
        // link_error() gives a reference to a value that outlives a single test, so a code left by
        // an earlier test is cleared here.
        radio_link::link_error() = 0;
        // Long enough that a prompt answer never lets a pass end (which would read a key
        // meant for a box), short enough for the time-outs.
        radio_link::set_pass_length_ms(30);
    }
    // The link is closed before the emulated radio at its other end goes away. The COM1 path and
    // the pass length are set back because they would otherwise carry over into the next test.
    // ui::stop() comes last.
    void TearDown() override {
        radio_link::close_radio_link();
        radio_.reset();
        ui::set_com_path(1, ui::default_com1_path);
        radio_link::set_pass_length_ms(radio_link::default_pass_ms);
        ui::stop();
    }

    // Starts an emulated radio with the given options and opens the link to it through COM1. Path
    // and port number must be set before open_radio_link(), which takes no arguments. A failed
    // ASSERT in here ends start() alone and marks the test as failed.
    void start(std::vector<std::string> options) {
        options.push_back("--unpaced");
        radio_ = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        ASSERT_TRUE(radio_->started()) << radio_->error();
        ui::set_com_path(1, radio_->link_path());
        data::state().com_port = 1;
        ASSERT_TRUE(radio_link::open_radio_link());
    }

    // The rows of a box as it was shown: text between its frame's columns.
    static std::string box_row(const std::string& screen, int row, int col1, int col2) {
        // Both columns count from 1 and are included: columns 32 to 54 become substr(31, 23).
        std::istringstream in(screen);
        std::string line;
        for (int r = 1; r <= row; ++r) std::getline(in, line);
        return line.substr(static_cast<std::size_t>(col1 - 1), static_cast<std::size_t>(col2 - col1 + 1));
    }
    // A box that never appeared gives false, so the expectation fails without reading past the end
    // of waits.
    bool shown(std::size_t wait, const std::string& text) const {
        return wait < backend_->waits.size() && backend_->waits[wait].find(text) != std::string::npos;
    }

    RecordingBackend* backend_ = nullptr;
    std::unique_ptr<radio_link::EmulatedRadio> radio_;
};

// Reading the block back shows that the write reached the radio's memory and was not merely
// acknowledged. No box answer is queued, as success must neither ask nor beep.
TEST_F(LinkProcedures, ResetAndBlockWriteAcknowledgedWithoutAnyBox) {
    start({});
    EXPECT_TRUE(radio_link::send_reset(AckVariant::program));
    EXPECT_TRUE(radio_link::send_reset(AckVariant::password));
    EXPECT_TRUE(radio_link::write_radio_block("0090", block_a));
    EXPECT_EQ(radio_link::read_radio_block("0090"), block_a);
    EXPECT_EQ(radio_link::link_error(), 0);
    EXPECT_TRUE(backend_->waits.empty());
    EXPECT_EQ(backend_->beep_count(), 0);
}

TEST_F(LinkProcedures, ByteReadAndWrite) {
    start({"--id1", "9C"});
    EXPECT_EQ(radio_link::read_radio_byte("001F"), "9C");
    // The address is trimmed and filled up with zeros, so " 1F" asks for the same byte as "001F".
    EXPECT_EQ(radio_link::read_radio_byte(" 1F"), "9C");
    EXPECT_TRUE(radio_link::write_radio_byte("07C8", "AA"));
    EXPECT_EQ(radio_link::short_read_radio_byte("07C8"), "AA");
}

TEST_F(LinkProcedures, NakOnABlockShowsNotAcknowledgment) {
    start({"--nak-block", "0090"});
    backend_->answer(ui::key::enter);
    EXPECT_FALSE(radio_link::write_radio_block("0090", block_a));
    // The codes told apart in these tests are 0 for success, 1 for a failed exchange (NAK, silence
    // or a garbled answer) and 2 for a wait ended by Esc.
    EXPECT_EQ(radio_link::link_error(), 1);
    ASSERT_EQ(backend_->waits.size(), 1u);
    EXPECT_NE(box_row(backend_->waits[0], 16, 32, 54).find("Not Acknowledgment"), std::string::npos);
    EXPECT_EQ(backend_->beep_count(), 1);
    // The caller's report follows.
    backend_->answer(ui::key::enter);
    // The failed write showed its own box as wait 0, so this report is wait 1.
    radio_link::report_cannot_program();
    EXPECT_TRUE(shown(1, "Cannot program the KT730R"));
}

TEST_F(LinkProcedures, PasswordVariantReportsNakAndSilence) {
    // The radio handles one request, answered here with a NAK, and is silent from the second on,
    // so one run covers both failures of the password variant.
    start({"--nak-block", "0090", "--silent-after", "1"});
    // The first request is a NAKed block write: the password variant's NAK text.
    ASSERT_TRUE(radio_link::send_request(radio_link::write_block_frame("0090", block_a)));
    // This Esc is a box answer. The one fed further down goes into the other queue, the one the
    // timed waits would read.
    backend_->answer(ui::key::esc);  // "Cancel"
    EXPECT_FALSE(radio_link::wait_for_acknowledge(AckVariant::password));
    EXPECT_EQ(radio_link::link_error(), 1);
    EXPECT_TRUE(shown(0, "Failed communication with the KT720R----"));
    // Then silence: the time-out text, and no Esc is looked at.
    radio_link::link_error() = 0;
    backend_->feed_key(ui::key::esc);
    backend_->answer(ui::key::enter);
    EXPECT_FALSE(radio_link::send_reset(AckVariant::password));
    EXPECT_EQ(radio_link::link_error(), 1);
    ASSERT_EQ(backend_->waits.size(), 2u);
    EXPECT_NE(backend_->waits[1].find("Failed communication with the KT720R"), std::string::npos);
    // The silence text is the beginning of the NAK text, so finding it proves nothing alone; the
    // missing dashes tell the two apart.
    EXPECT_EQ(backend_->waits[1].find("KT720R----"), std::string::npos);
    EXPECT_EQ(backend_->pending(), 1u);  // the Esc was never read
}

// With --silent-after 0 the radio does not answer even the first request. A byte write then fails
// with a box of its own, unlike the program variant of a reset.
TEST_F(LinkProcedures, ByteWriteWaitsForItsOwnAcknowledgement) {
    start({"--silent-after", "0"});
    backend_->answer(ui::key::enter);
    EXPECT_FALSE(radio_link::write_radio_byte("07C8", "AA"));
    EXPECT_EQ(radio_link::link_error(), 1);
    EXPECT_TRUE(shown(0, "Failed communication with the KT720R"));
}

// The failure is told only by the return value and link_error(), which leaves the message to the
// caller. A box here would appear in waits.
TEST_F(LinkProcedures, ProgramVariantTimeOutShowsNothingItself) {
    start({"--silent-after", "0"});
    EXPECT_FALSE(radio_link::send_reset(AckVariant::program));
    EXPECT_EQ(radio_link::link_error(), 1);
    EXPECT_TRUE(backend_->waits.empty());
}

// The answer is due after 3000 ms while a pass lasts 30 ms. The first pass end takes the 'x' and a
// later one the Esc. Returning in under 2000 ms proves that the key ended the wait and not the
// answer, and pending() shows both keys were taken.
TEST_F(LinkProcedures, EscDuringALateAnswer) {
    start({"--late", "3000"});
    backend_->feed_key('x');  // read and dropped at the end of the first pass
    backend_->feed_key(ui::key::esc);
    auto t0 = clock_type::now();
    EXPECT_FALSE(radio_link::write_radio_block("0090", block_a));
    EXPECT_EQ(radio_link::link_error(), 2);
    EXPECT_LT(clock_type::now() - t0, std::chrono::milliseconds(2000));
    EXPECT_TRUE(backend_->waits.empty());
    EXPECT_EQ(backend_->pending(), 0u);
}

// The reply-line wait obeys Esc too: it gives an empty line with code 2, so a caller can tell it
// from the empty line of a failure, which has code 1.
TEST_F(LinkProcedures, EscDuringAReplyLine) {
    start({"--late", "3000"});
    backend_->feed_key(ui::key::esc);
    ASSERT_TRUE(radio_link::send_request(radio_link::read_block_frame("0030")));
    EXPECT_EQ(radio_link::receive_reply_line(), "");
    EXPECT_EQ(radio_link::link_error(), 2);
}

TEST_F(LinkProcedures, ReplyLineOfTheSerialNumberRequest) {
    start({"--serial", "654321"});
    ASSERT_TRUE(radio_link::send_request(radio_link::read_block_frame("0030")));
    const std::string line = radio_link::receive_reply_line();
    // The line is the whole answer frame with SOH and CR still on it but the echo of the request
    // removed. The serial number follows the first FF pair of the data.
    EXPECT_EQ(line, std::string(1, radio_link::soh) + "14FF654321FFFFFFFFFFFFFFFFFFFFFFFF" + radio_link::cr);
    EXPECT_EQ(radio_link::link_error(), 0);
    // A garbled answer is a failure, not a line for the caller to look at.
    radio_link::close_radio_link();
    start({"--garble"});
    ASSERT_TRUE(radio_link::send_request(radio_link::read_block_frame("0030")));
    EXPECT_EQ(radio_link::receive_reply_line(), "");
    EXPECT_EQ(radio_link::link_error(), 1);
}

struct IdentityCase {
    const char* name;
    std::vector<std::string> options;
    bool check_second;
    // One entry is one key and not one box: choosing the second button takes Tab and then Enter.
    std::vector<int> keys;  // answers to the boxes, in order
    bool goes_on;
    std::vector<std::string> boxes;  // a text each box shown contains
};

class Identity : public LinkProcedures, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(Identity, Case) {
    const IdentityCase& c = GetParam();
    start(c.options);
    // All keys are queued beforehand because check_radio_identity() runs through its boxes without
    // returning to the test.
    for (int k : c.keys) backend_->answer(k);
    EXPECT_EQ(radio_link::check_radio_identity(c.check_second), c.goes_on);
    // The boxes in order (a box answered with Tab, Enter is waited on twice).
    std::size_t at = 0;
    // The search only moves forward. In no_answer_no_retries the waits are failed, failed (after
    // Tab), cannot program, failed: the first text matches wait 0, the second skips 1 and matches
    // 2, the third matches 3.
    for (const std::string& text : c.boxes) {
        while (at < backend_->waits.size() && !shown(at, text)) ++at;
        EXPECT_LT(at, backend_->waits.size()) << "not shown in order: " << text;
        ++at;
    }
    // An empty list means no box at all; the loop above would pass whatever had been shown.
    if (c.boxes.empty()) {
        EXPECT_TRUE(backend_->waits.empty());
    }
    // A leftover key means that fewer waits took place than the case describes.
    EXPECT_EQ(backend_->answers_left(), 0u);
}

const int enter = ui::key::enter, tab = ui::key::tab;

// The first two rows with --id1 pin the limit of the first byte: 80 is accepted, 7F is refused.
// The second byte 30 is refused only when check_second is true; the same radio passes when it is
// false. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Identity,
    ::testing::Values(
        IdentityCase{"this_model", {}, true, {}, true, {}},
        IdentityCase{"lowest_accepted_first_byte", {"--id1", "80", "--id2", "4F"}, true, {}, true, {}},
        IdentityCase{"other_model_7F", {"--id1", "7F"}, true, {enter}, false, {"This is not a KT730R radio!"}},
        IdentityCase{"second_byte_not_checked_for_read", {"--id2", "30"}, false, {}, true, {}},
        IdentityCase{"second_byte_other_model", {"--id2", "30"}, true, {enter}, false,
                     {"KT730R software can not be used with this model."}},
        IdentityCase{"no_answer_yes_gives_up", {"--silent-after", "0"}, true, {enter}, false,
                     {"Communication failed"}},
        // "No": a reset (silent too: "Cannot program"), then the read again, then "Yes".
        IdentityCase{"no_answer_no_retries", {"--silent-after", "0"}, false, {tab, enter, enter, enter}, false,
                     {"Communication failed", "Cannot program the KT730R", "Communication failed"}},
        IdentityCase{"no_echo_is_no_answer", {"--no-echo"}, false, {enter}, false, {"Abort programming process"}},
        IdentityCase{"garbled_is_no_answer", {"--garble"}, false, {enter}, false, {"Communication failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkProcedures, AcknowledgementWipesTheStatusProgressRow) {
    start({});
    ui::show_status_window(47, "Programming KT730R radio", "", "< ESC: Abort >");
    // Positions are relative to the window, so row 4, column 2 is read back below as screen row
    // 10, column 16. The text is 21 characters long, exactly the width compared with spaces.
    ui::window_locate(4, 2);
    ui::window_print(ui::print_same_line, ".... Programming ....");
    EXPECT_TRUE(radio_link::write_radio_block("0090", block_a));
    // Flushed first, so that the backend holds the current screen when its row is read.
    ui::flush();
    EXPECT_EQ(backend_->row_text(6 + 4, 14 + 2, 21), std::string(21, ' '));
    ui::close_status_window();
}

// Enter alone takes the first button and returns 1; Tab moves to the second, which returns 2. The
// prompt needs no radio, so none is started.
TEST_F(LinkProcedures, MonitorPromptButtons) {
    backend_->answer(enter);
    EXPECT_EQ(radio_link::prompt_monitor_button(), 1);
    backend_->answer(tab);
    backend_->answer(enter);
    EXPECT_EQ(radio_link::prompt_monitor_button(), 2);
    EXPECT_EQ(box_row(backend_->waits[0], 8, 15, 65).substr(0, 41), "   1. Press the Monitor button down while");
    EXPECT_EQ(box_row(backend_->waits[0], 9, 15, 65).substr(0, 34), "      turning the KT730R radio on.");
}

TEST_F(LinkProcedures, OpenFailureNamesDeviceAndReason) {
    // Two ways to fail: a path that does not exist, and /dev/null, which can be opened but is no
    // terminal. Each must show one box naming port, path and reason, and beep once.
    ScratchDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{dir.file("ttyMISSING"), "No such device."}, {"/dev/null", "This is not a serial port."}};
    int box = 0;
    for (const auto& c : cases) {
        ui::set_com_path(2, c.path);
        data::state().com_port = 2;
        backend_->answer(enter);
        EXPECT_FALSE(radio_link::open_radio_link());
        EXPECT_FALSE(radio_link::radio_link_open());
        EXPECT_TRUE(shown(static_cast<std::size_t>(box), "Cannot open COM2 (" + c.path + ")"));
        EXPECT_TRUE(shown(static_cast<std::size_t>(box), c.reason));
        ++box;
    }
    EXPECT_EQ(backend_->beep_count(), 2);
    // TearDown() restores only the path of COM1, so COM2 is put back here.
    ui::set_com_path(2, ui::default_com2_path);
    // Without a link every request fails instead of hanging.
    EXPECT_EQ(radio_link::read_radio_byte("001F"), "");
    EXPECT_EQ(radio_link::read_radio_block("0030"), "");
    EXPECT_EQ(radio_link::link_error(), 1);
}

}  // namespace
