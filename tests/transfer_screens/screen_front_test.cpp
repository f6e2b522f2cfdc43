// The screens' front on the link's requests, with its messages: scripted keys answer the
// boxes, the emulated radio answers the requests.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>

#include "screens_state/state.hpp"
#include "radio_link/radio_fixture.hpp"
#include "radio_link/radio_link.hpp"
#include "radio_link/passes.hpp"
#include "transfer_screens/screen_front.hpp"
#include "transfer_screens/screen_link.hpp"
#include "ui/toolkit.hpp"

namespace {

using radio_link::Exchange;
using radio_link::AnswerOutcome;
using radio_link::Request;
using radio_test::ScratchDir;
using clock_type = std::chrono::steady_clock;

// Keeps the screen as it was each time the program waited for a choice. Box answers
// have their own queue: the waits on the radio read (and drop) keys between passes, as
// a person's early keys would be, and must not eat them.
class RecordingBackend : public ui::ScriptedBackend {
public:
    // Queues a key for a box. Keys given to feed_key go to the base class's script instead, which
    // the timed waits during a request read, so a test picks the queue by who should get the key.
    void answer(int key) { answers_.push_back(key); }
    std::size_t answers_left() const { return answers_.size(); }

    // The screen is copied before it is passed on, because wait_input has no access to the drawing
    // and needs the latest screen to record.
    void present(const ui::Screen& s) override {
        last_ = s;
        ScriptedBackend::present(s);
    }
    // A negative time-out means the program waits without limit, which here marks a box waiting
    // for its choice. The screen is recorded before the key is handed out, so waits[n] shows what
    // the nth key was given to. Timed waits leave both waits and answers_ untouched.
    ui::InputEvent wait_input(int timeout_ms) override {
        if (timeout_ms < 0) {
            std::string dump;
            for (int r = 1; r <= ui::screen_rows; ++r) dump += last_.text(r) + "\n";
            waits.push_back(dump);
            if (!answers_.empty()) {
                int k = answers_.front();
                answers_.pop_front();
                return {ui::InputEvent::key, k, 0, 0};
            }
        }
        // Reached by timed waits, and also by a box that finds no queued answer. Such a box is
        // already in waits and takes its key from the script.
        return ScriptedBackend::wait_input(timeout_ms);
    }
    std::vector<std::string> waits;  // one screen per box answered

private:
    ui::Screen last_;
    std::deque<int> answers_;
};

// One block's worth of data: 32 hex digits for 16 bytes, all different enough that a shifted or
// swapped read back would not compare equal.
const std::string block_a = "0123456789ABCDEF0011223344556677";

// Runs single requests, and the identity check, against an emulated radio with ScreenFront showing
// the boxes. A test calls start() with the radio's behaviour, queues the keys, then calls ask()
// and looks at the outcome and at backend_->waits. Keys must be queued first, since ask() returns
// only when its boxes are answered.
class LinkProcedures : public ::testing::Test {
protected:
    void SetUp() override {
        screens_state::reset_state();
        auto b = std::make_unique<RecordingBackend>();
        // The plain pointer is taken before the move because ui::start becomes the owner. It stays
        // usable until ui::stop in TearDown.
        backend_ = b.get();
        ui::start(std::move(b));
        // Long enough that a prompt answer never lets a pass end (which would read a key
        // meant for a box), short enough for the time-outs.
        radio_link::set_pass_length_ms(30);
    }
    // The link is closed while the emulated radio still exists, then the radio goes. The COM1 path
    // and the pass length outlive the fixture, so they are put back for the tests that follow.
    void TearDown() override {
        transfer_screens::close_radio_link();
        radio_.reset();
        platform::set_com_path(1, platform::default_com1_path);
        radio_link::set_pass_length_ms(radio_link::default_pass_ms);
        ui::stop();
    }

    // Brings up the radio first, because its link path exists only then and has to be set as COM1
    // before the port is opened. A failed ASSERT here leaves start() but not the calling test,
    // which carries on without a link.
    void start(std::vector<std::string> options) {
        options.push_back("--unpaced");
        radio_ = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        ASSERT_TRUE(radio_->started()) << radio_->error();
        platform::set_com_path(1, radio_->link_path());
        screens_state::state().com_port = 1;
        ASSERT_TRUE(transfer_screens::open_radio_link());
    }

    // One request of a transfer on the open link, with the screens' front told of it.
    radio_link::Answer ask(Request request, uint16_t address = 0, std::string_view digits = {}) {
        radio_link::Link* link = transfer_screens::current_link();
        EXPECT_NE(link, nullptr);
        // After a failed start() the test gets an empty answer and a recorded failure instead of a
        // null dereference.
        if (!link) return {};
        return radio_link::request(*link, front_, Exchange{request, address}, digits);
    }

    // The rows of a box as it was shown: text between its frame's columns.
    static std::string box_row(const std::string& screen, int row, int col1, int col2) {
        // Rows and columns count from 1 and both columns are included: columns 32 to 54 become
        // substr(31, 23). A line shorter than col1 - 1 makes substr throw.
        std::istringstream in(screen);
        std::string line;
        for (int r = 1; r <= row; ++r) std::getline(in, line);
        return line.substr(static_cast<std::size_t>(col1 - 1), static_cast<std::size_t>(col2 - col1 + 1));
    }
    // An index past the recorded screens counts as not shown, so a missing box fails the
    // expectation instead of reading beyond the vector.
    bool shown(std::size_t wait, const std::string& text) const {
        return wait < backend_->waits.size() && backend_->waits[wait].find(text) != std::string::npos;
    }

    RecordingBackend* backend_ = nullptr;
    std::unique_ptr<radio_link::EmulatedRadio> radio_;
    transfer_screens::ScreenFront front_;
};

TEST_F(LinkProcedures, ResetAndBlockWriteAcknowledgedWithoutAnyBox) {
    start({});
    EXPECT_TRUE(ask(Request::reset).ok());
    EXPECT_TRUE(ask(Request::protection_reset).ok());
    EXPECT_TRUE(ask(Request::block_write, 0x0090, block_a).ok());
    // Reading the block back shows that the radio stored the digits, which the acknowledgement
    // alone would not prove.
    EXPECT_EQ(ask(Request::block_read, 0x0090).data, block_a);
    EXPECT_TRUE(backend_->waits.empty());
    EXPECT_EQ(backend_->beep_count(), 0);
}

TEST_F(LinkProcedures, ByteReadAndWrite) {
    start({"--id1", "9C"});
    EXPECT_EQ(ask(Request::identity_read, 0x001F).data, "9C");
    EXPECT_TRUE(ask(Request::protection_write, 0x07C8, "AA").ok());
    EXPECT_EQ(ask(Request::clearance_read, 0x07C8).data, "AA");
}

// One refused write leads to two boxes in a row, each with its own beep and its own Enter. The
// outcome is still nak after both are closed.
TEST_F(LinkProcedures, NakOnABlockShowsNotAcknowledgmentThenCannotProgram) {
    start({"--nak-block", "0090"});
    backend_->answer(ui::key::enter);
    backend_->answer(ui::key::enter);
    EXPECT_EQ(ask(Request::block_write, 0x0090, block_a).outcome, AnswerOutcome::nak);
    ASSERT_EQ(backend_->waits.size(), 2u);
    EXPECT_NE(box_row(backend_->waits[0], 16, 32, 54).find("Not Acknowledgment"), std::string::npos);
    EXPECT_TRUE(shown(1, "Cannot program the KT730R"));
    EXPECT_EQ(backend_->beep_count(), 2);
}

TEST_F(LinkProcedures, PasswordVariantReportsNakAndSilence) {
    start({"--silent-after", "0"});
    // A NAKed byte write of the protection area: the password variant's NAK text.
    backend_->answer(ui::key::esc);  // "Cancel"
    // The radio in this test is silent and cannot send a NAK, so the answer is made by hand and
    // given straight to the front.
    radio_link::Answer nak;
    nak.outcome = AnswerOutcome::nak;
    front_.answered(Exchange{Request::protection_write, 0x07C8}, nak);
    EXPECT_TRUE(shown(0, "Failed communication with the KT720R----"));
    // Then silence: the time-out text, and no Esc is looked at.
    backend_->feed_key(ui::key::esc);
    backend_->answer(ui::key::enter);
    EXPECT_EQ(ask(Request::protection_reset).outcome, AnswerOutcome::no_answer);
    ASSERT_EQ(backend_->waits.size(), 2u);
    EXPECT_NE(backend_->waits[1].find("Failed communication with the KT720R"), std::string::npos);
    // The time-out text is the beginning of the NAK text, so finding it is not enough: the dashes
    // must be absent as well.
    EXPECT_EQ(backend_->waits[1].find("KT720R----"), std::string::npos);
    EXPECT_EQ(backend_->pending(), 1u);  // the Esc was never read
}

TEST_F(LinkProcedures, ByteWriteWaitsForItsOwnAcknowledgement) {
    start({"--silent-after", "0"});
    backend_->answer(ui::key::enter);
    // With no reset sent before it, the silence can belong to this write alone. A write that
    // returned without waiting would report ok.
    EXPECT_EQ(ask(Request::protection_write, 0x07C8, "AA").outcome, AnswerOutcome::no_answer);
    EXPECT_TRUE(shown(0, "Failed communication with the KT720R"));
}

// The same silence after protection_reset gives the password text. The kind of request picks the
// wording, and a plain reset goes straight to this one box.
TEST_F(LinkProcedures, ProgramVariantTimeOutIsOnlyCannotProgram) {
    start({"--silent-after", "0"});
    backend_->answer(ui::key::enter);
    EXPECT_EQ(ask(Request::reset).outcome, AnswerOutcome::no_answer);
    ASSERT_EQ(backend_->waits.size(), 1u);
    EXPECT_TRUE(shown(0, "Cannot program the KT730R"));
    EXPECT_FALSE(shown(0, "Not Acknowledgment"));
}

TEST_F(LinkProcedures, EscDuringALateAnswer) {
    // Passes last 30 ms and each looks at one key, so the Esc is met at about 60 ms, long before
    // the answer due at 3000 ms. The 2000 ms limit below therefore shows that the wait was cut
    // short and not answered.
    start({"--late", "3000"});
    backend_->feed_key('x');  // read and dropped at the end of the first pass
    backend_->feed_key(ui::key::esc);
    auto t0 = clock_type::now();
    EXPECT_EQ(ask(Request::block_write, 0x0090, block_a).outcome, AnswerOutcome::escape);
    EXPECT_LT(clock_type::now() - t0, std::chrono::milliseconds(2000));
    EXPECT_TRUE(backend_->waits.empty());
    EXPECT_EQ(backend_->pending(), 0u);
}

TEST_F(LinkProcedures, EscDuringAReplyLine) {
    start({"--late", "3000"});
    backend_->feed_key(ui::key::esc);
    const auto r = ask(Request::serial_read, 0x0030);
    EXPECT_EQ(r.outcome, AnswerOutcome::escape);
    EXPECT_EQ(r.line, "");
}

TEST_F(LinkProcedures, ReplyLineOfTheSerialNumberRequest) {
    start({"--serial", "654321"});
    const auto r = ask(Request::serial_read, 0x0030);
    // The line keeps its framing: the start mark, the 14 of the request, the block's digits with
    // the serial number after a first FF byte, and the carriage return.
    EXPECT_EQ(r.line, std::string(1, radio_link::soh) + "14FF654321FFFFFFFFFFFFFFFFFFFFFFFF" + radio_link::cr);
    EXPECT_TRUE(r.ok());
    // A garbled answer is a failure, not a line for the caller to look at.
    transfer_screens::close_radio_link();
    start({"--garble"});
    const auto garbled = ask(Request::serial_read, 0x0030);
    EXPECT_EQ(garbled.line, "");
    EXPECT_EQ(garbled.outcome, AnswerOutcome::bad_answer);
    EXPECT_TRUE(backend_->waits.empty());
}

// One row of the identity table. check_second picks the operation: Program looks at both identity
// bytes, Read at the first alone.
struct IdentityCase {
    const char* name;
    std::vector<std::string> options;
    bool check_second;
    // Must match the boxes exactly, as the test also fails on keys left over.
    std::vector<int> keys;  // answers to the boxes, in order
    bool goes_on;
    std::vector<std::string> boxes;  // a text each box shown contains
};

class Identity : public LinkProcedures, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(Identity, Case) {
    const IdentityCase& c = GetParam();
    start(c.options);
    for (int k : c.keys) backend_->answer(k);
    const auto outcome = radio_link::check_identity(
        *transfer_screens::current_link(), c.check_second ? radio_link::Operation::program : radio_link::Operation::read,
        front_);
    // check_identity returns this outcome without its box, which comes from report_end. The test
    // makes that call in the place of a whole transfer, so that the case's Enter has a box to
    // close.
    if (outcome == radio_link::PassOutcome::another_model)
        front_.report_end(radio_link::Operation::program, outcome);  // its box
    EXPECT_EQ(outcome == radio_link::PassOutcome::done, c.goes_on);
    // The boxes in order (a box answered with Tab, Enter is waited on twice).
    std::size_t at = 0;
    // Looks for the texts as an ordered subsequence. In no_answer_no_retries the keys Tab, Enter,
    // Enter, Enter give four screens: the first matches, the second is the same box after Tab and
    // is skipped, the third and fourth match the remaining texts. Stepping past each match keeps
    // one screen from serving two texts.
    for (const std::string& text : c.boxes) {
        while (at < backend_->waits.size() && !shown(at, text)) ++at;
        EXPECT_LT(at, backend_->waits.size()) << "not shown in order: " << text;
        ++at;
    }
    // With no texts the loop above checks nothing, so the absence of boxes needs its own test.
    if (c.boxes.empty()) {
        EXPECT_TRUE(backend_->waits.empty());
    }
    EXPECT_EQ(backend_->answers_left(), 0u);
}

const int enter = ui::key::enter, tab = ui::key::tab;

// The first two rows with a changed first byte sit on either side of the limit: 80 is accepted, 7F
// is refused. A second byte of 30 passes for Read and stops Program. A missing echo and a garbled
// answer are handled like silence. The last argument names the tests, so names must be unique and
// hold only letters, digits and underscores.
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
    ui::window_locate(4, 2);
    ui::window_print(ui::print_same_line, ".... Programming ....");
    EXPECT_TRUE(ask(Request::block_write, 0x0090, block_a).ok());
    // Brings the drawing up to date on the backend, whose rows are read next.
    ui::flush();
    // Window positions are relative: row 4, column 2 of the status window is row 10, column 16 of
    // the screen. The progress text is 21 characters long, so exactly its place must be blank.
    EXPECT_EQ(backend_->row_text(6 + 4, 14 + 2, 21), std::string(21, ' '));
    ui::close_status_window();
}

TEST_F(LinkProcedures, MonitorPromptButtons) {
    backend_->answer(enter);
    EXPECT_EQ(transfer_screens::prompt_monitor_button(), 1);
    backend_->answer(tab);
    backend_->answer(enter);
    EXPECT_EQ(transfer_screens::prompt_monitor_button(), 2);
    // Cut to the length of the expected text, 41 and 34 characters, to leave out the padding that
    // follows it in the box.
    EXPECT_EQ(box_row(backend_->waits[0], 8, 15, 65).substr(0, 41), "   1. Press the Monitor button down while");
    EXPECT_EQ(box_row(backend_->waits[0], 9, 15, 65).substr(0, 34), "      turning the KT730R radio on.");
}

TEST_F(LinkProcedures, OpenFailureNamesDeviceAndReason) {
    ScratchDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{dir.file("ttyMISSING"), "No such device."}, {"/dev/null", "This is not a serial port."}};
    // Index into waits, which keeps growing over the cases: each failed open adds one screen.
    int box = 0;
    for (const auto& c : cases) {
        platform::set_com_path(2, c.path);
        screens_state::state().com_port = 2;
        backend_->answer(enter);
        EXPECT_FALSE(transfer_screens::open_radio_link());
        EXPECT_FALSE(transfer_screens::radio_link_open());
        EXPECT_TRUE(shown(static_cast<std::size_t>(box), "Cannot open COM2 (" + c.path + ")"));
        EXPECT_TRUE(shown(static_cast<std::size_t>(box), c.reason));
        ++box;
    }
    EXPECT_EQ(backend_->beep_count(), 2);
    // TearDown restores COM1 alone, so this test has to put COM2 back itself.
    platform::set_com_path(2, platform::default_com2_path);
    EXPECT_EQ(transfer_screens::current_link(), nullptr);
    // Without an open port every request fails instead of hanging.
    radio_link::Link closed{platform::SerialPort{}};
    radio_link::PassFront quiet;
    // Both kinds of reply are tried, a single byte and a whole line, and both must end as
    // no_answer.
    EXPECT_EQ(radio_link::request(closed, quiet, Exchange{Request::identity_read, 0x001F}).outcome, AnswerOutcome::no_answer);
    EXPECT_EQ(radio_link::request(closed, quiet, Exchange{Request::serial_read, 0x0030}).outcome, AnswerOutcome::no_answer);
}

}  // namespace
