// The transfers of the link core against the emulated radio, with fronts that answer
// without a screen, as the command line does.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "radio_link/emulated_radio.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/memory_image_test_support.hpp"
#include "radio_link/protection_area.hpp"
#include "radio_link/radio_fixture.hpp"
#include "radio_link/passes.hpp"
#include "platform/serial_port.hpp"

namespace {

using radio_link::Clearance;
using radio_link::Exchange;
using radio_link::Operation;
using radio_link::ProtectionChoice;
using radio_link::Request;
using radio_link::PassOutcome;
using radio_link::image::MemoryImage;
using radio_test::ScratchDir;

// Answers as a script would: a fixed protection choice, a password or none, never a retry
// unless told; keeps what it was told.
class ScriptFront : public radio_link::PassFront {
public:
    ProtectionChoice choice;                 // Program's answer
    std::optional<std::string> password;     // the clearance's
    // How many times retry() says yes; 0 refuses the first question.
    int retries_left = 0;
    int stop_after_requests = -1;            // cancelled() from then on

    // The default of -1 turns this off. With 71 it turns true once 71 requests have been announced
    // through sending(), and stays true.
    bool cancelled() override { return stop_after_requests >= 0 && requests >= stop_after_requests; }
    // Counts every request, but notes an index only for block reads and writes, so identity,
    // serial and protection requests do not disturb the progress check. last_total ends up as the
    // total of the last request of whatever kind.
    void sending(const Exchange& e) override {
        ++requests;
        exchanges.push_back(e);
        if (e.request == Request::block_write || e.request == Request::block_read) block_indexes.push_back(e.index);
        last_total = e.total;
    }
    // Keeping each flag shows both what the radio's flag was and how often the question was put:
    // an empty list means that it was not asked.
    ProtectionChoice protection(const std::string& flag) override {
        flags.push_back(flag);
        return choice;
    }
    // The message is kept before the password is looked at, so a test can check it even when the
    // clearance fails. Having no password counts as the user cancelling, not as a wrong one.
    Clearance clearance(const radio_link::ProtectionArea& area) override {
        message = area.message;
        if (!password) return Clearance::cancelled;
        return radio_link::password_matches(*password, area) ? Clearance::cleared : Clearance::wrong_password;
    }
    // With retries_left at 2 the answers are yes, yes, no. The count goes below zero after that
    // and the answer stays no.
    bool retry(Operation, const radio_link::Failure&) override {
        ++retries_asked;
        return retries_left-- > 0;
    }

    int requests = 0;
    std::vector<Exchange> exchanges;
    std::vector<int> block_indexes;
    int last_total = 0;
    std::vector<std::string> flags;
    std::string message;
    int retries_asked = 0;
};

// One emulated radio with its memory in a file, and a Link on it.
struct Radio {
    // Extra options, such as faults or a password, go ahead of the two added here. The checks are
    // EXPECT because the fatal ASSERT macros return from the function, which a constructor does
    // not allow.
    Radio(const std::string& memory, std::vector<std::string> options = {}) : memory_file(memory) {
        options.insert(options.end(), {"--memory", memory, "--unpaced"});
        emulated = std::make_unique<radio_link::EmulatedRadio>(options, KT_RADIO_BIN);
        EXPECT_TRUE(emulated->started()) << emulated->error();
        platform::SerialPort port;
        platform::PortError error;
        EXPECT_TRUE(port.open(emulated->link_path(), &error)) << platform::port_failure_reason(error);
        // The link takes over the port, so whoever destroys the link gives up the port as well.
        link = std::make_unique<radio_link::Link>(std::move(port));
    }
    // Stops the radio, which saves its memory, and gives the memory back.
    MemoryImage stop_and_read() {
        // The link goes before the radio at its other end is stopped. It is null afterwards, so
        // this has to be the last use of the Radio in a test.
        link.reset();
        emulated->stop();
        std::ifstream in(memory_file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        MemoryImage image{};
        EXPECT_EQ(bytes.size(), image.size());
        // Both bounds matter: a file of the wrong length has already failed the check above, and
        // the copy must not run past the shorter of the two. Bytes that are missing stay 0.
        for (std::size_t i = 0; i < image.size() && i < bytes.size(); ++i) image[i] = static_cast<uint8_t>(bytes[i]);
        return image;
    }

    std::string memory_file;
    std::unique_ptr<radio_link::EmulatedRadio> emulated;
    // Declared after emulated and so destroyed before it, the same order as in stop_and_read.
    std::unique_ptr<radio_link::Link> link;
};

// Replaces the whole file. Call it before a Radio is made on the same path, so that the radio
// starts from this memory.
void write_memory(const std::string& path, const MemoryImage& image) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// What a fresh radio holds after a Program of d that cleared the protection area.
MemoryImage programmed_image(const data::ProgrammingData& d) {
    MemoryImage image = kt_test::sample_starting_image();
    radio_link::image::apply_frames(image, radio_link::image::program_frames(d));
    // Runs last, so the area from the password up to 0x07DF ends as 0xFF whatever the frames put
    // there.
    for (int a = radio_link::protection::password_address; a < 0x07E0; ++a) image[a] = 0xFF;
    return image;
}

// Gives each test its own scratch directory and a copy of the FLEET7 data with at least one system
// in use.
class Transfers : public ::testing::Test {
protected:
    void SetUp() override {
        // The pass length is set through a free function and outlives the fixture object, so
        // TearDown puts the default back; it runs even when an ASSERT below ends SetUp early.
        radio_link::set_pass_length_ms(radio_test::test_pass_ms);
        auto fleet = kt_test::load_sample_data("FLEET7.dat");
        ASSERT_TRUE(fleet);
        data = *fleet;
        ASSERT_GT(radio_link::image::systems_in_use(data), 0);
    }
    void TearDown() override { radio_link::set_pass_length_ms(radio_link::default_pass_ms); }

    ScratchDir dir;
    data::ProgrammingData data;
};

// Runs Program and then Verify on three links in parallel and compares each radio's whole memory
// with the expected image, so that state shared between transfers would show up as a wrong count,
// flag or byte.
TEST_F(Transfers, ThreeProgramsAtOnceEachOnItsOwnRadio) {
    constexpr int count = 3;
    std::vector<std::unique_ptr<Radio>> radios;
    for (int i = 0; i < count; ++i) radios.push_back(std::make_unique<Radio>(dir.file("radio" + std::to_string(i))));
    const data::ProgrammingData& shared = data;  // read-only for all three

    // Sized before the threads start: each thread writes only the elements of its own index, so
    // nothing is reallocated under another thread and no lock is needed.
    std::vector<radio_link::ProgramPassResult> programs(count);
    std::vector<radio_link::VerifyPassResult> verifies(count);
    std::vector<ScriptFront> fronts(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            // Verify follows on the same thread and link, because it checks what this Program has
            // just written.
            programs[i] = radio_link::program_pass(*radios[i]->link, shared, fronts[i]);
            radio_link::PassFront quiet;
            verifies[i] = radio_link::verify_pass(*radios[i]->link, shared, quiet);
        });
    // The results may be read only after every thread has ended.
    for (auto& t : threads) t.join();

    const auto frames = radio_link::image::program_frames(data);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(programs[i].outcome, PassOutcome::done) << programs[i].detail;
        EXPECT_EQ(programs[i].blocks_acknowledged, static_cast<int>(frames.size()));
        EXPECT_EQ(programs[i].sent.size(), frames.size());
        // What the log's digest is of, and what radios --file works out again.
        EXPECT_EQ(programs[i].sent, radio_link::program_sent_frames(data));
        EXPECT_TRUE(programs[i].protection_written);
        // One entry, so the front was asked exactly once; FF is the flag of a radio that is not
        // protected.
        EXPECT_EQ(fronts[i].flags, std::vector<std::string>{"FF"});
        // Progress: every block once, in order, of the right total.
        std::vector<int> expected_indexes(frames.size());
        for (std::size_t k = 0; k < frames.size(); ++k) expected_indexes[k] = static_cast<int>(k);
        EXPECT_EQ(fronts[i].block_indexes, expected_indexes);
        EXPECT_EQ(fronts[i].last_total, static_cast<int>(frames.size()));

        EXPECT_EQ(verifies[i].outcome, PassOutcome::done) << verifies[i].detail;
        EXPECT_TRUE(verifies[i].differing.empty());
        EXPECT_EQ(verifies[i].serial_number, "U123456");
        // Compares every byte, so a write outside the blocks and the protection area would fail
        // here too. It also stops the radio, hence its place at the end.
        EXPECT_EQ(radios[i]->stop_and_read(), programmed_image(data));
    }
}

TEST_F(Transfers, ReadGivesBackWhatProgramWrote) {
    Radio radio(dir.file("radio"));
    ScriptFront front;
    ASSERT_EQ(radio_link::program_pass(*radio.link, data, front).outcome, PassOutcome::done);

    // Reading into default data rather than into the programmed data keeps the expected values
    // from being there beforehand.
    const data::ProgrammingData fresh{};
    const radio_link::ReadPassResult read = radio_link::read_pass(*radio.link, fresh, front);
    ASSERT_EQ(read.outcome, PassOutcome::done) << read.detail;
    ASSERT_TRUE(read.data);
    EXPECT_EQ(read.serial_number, "U123456");
    // Compared by field and not as whole records, since radio_fields leaves out what does not
    // apply to a system's type.
    EXPECT_EQ(kt_test::radio_fields(*read.data), kt_test::radio_fields(data));
}

TEST_F(Transfers, VerifyNamesTheBlockWithAChangedByte) {
    const auto frames = radio_link::image::program_frames(data);
    // Index 7 is used below, so a shorter list has to end the test here.
    ASSERT_GT(frames.size(), 8u);
    const uint16_t changed = frames[7].address;  // the first system block
    MemoryImage image = programmed_image(data);
    // Flipping one bit is certain to change the byte, whatever value it had.
    image[changed + 3] ^= 0x01;
    write_memory(dir.file("radio"), image);
    Radio radio(dir.file("radio"));

    radio_link::PassFront quiet;
    const radio_link::VerifyPassResult v = radio_link::verify_pass(*radio.link, data, quiet);
    EXPECT_EQ(v.outcome, PassOutcome::differs);
    // Exactly one address: neighbouring blocks must not be reported along with the changed one.
    EXPECT_EQ(v.differing, std::vector<uint16_t>{changed});
    EXPECT_EQ(v.expected, frames);
    // The blocks read let the caller decode the radio's side.
    ASSERT_EQ(v.blocks.count(changed), 1u);
    EXPECT_NE(v.blocks.at(changed), frames[7].digits);
    // The count shows that Verify reads on to the end after a difference instead of stopping at
    // the first.
    EXPECT_EQ(v.blocks.size(), frames.size() + 1);  // and the serial number block
    EXPECT_NE(v.detail.find(radio_link::address_text(changed)), std::string::npos);
}

// One answer to the password question and the outcome it leads to; nullopt stands for a front that
// gives no password.
struct ClearanceCase {
    const char* name;
    std::optional<std::string> password;
    PassOutcome outcome;
};
class ProtectedRead : public Transfers, public ::testing::WithParamInterface<ClearanceCase> {};

// The radio is protected in every case, so protection and message must be reported even when the
// read is turned down; data and blocks come only with the right password.
TEST_P(ProtectedRead, NeedsTheRadiosPassword) {
    const ClearanceCase& c = GetParam();
    Radio radio(dir.file("radio"), {"--password", "AbC", "--message", "CALL SHOP 555"});
    ScriptFront front;
    front.password = c.password;
    const radio_link::ReadPassResult read = radio_link::read_pass(*radio.link, data, front);
    EXPECT_EQ(read.outcome, c.outcome) << read.detail;
    EXPECT_TRUE(read.protection.is_protected());
    // The 13 characters that were set; only this much is compared, because the stored message is
    // longer than the text.
    EXPECT_EQ(read.protection.message.substr(0, 13), "CALL SHOP 555");
    EXPECT_EQ(front.message, read.protection.message);
    EXPECT_EQ(read.data.has_value(), c.outcome == PassOutcome::done);
    if (c.outcome != PassOutcome::done) {
        EXPECT_TRUE(read.blocks.empty());
        EXPECT_EQ(read.detail.find("AbC"), std::string::npos);  // the password is never told
    }
}

// The second case differs from the right password in case alone, so it fails if passwords are ever
// compared without regard to case.
INSTANTIATE_TEST_SUITE_P(Cases, ProtectedRead,
                         ::testing::Values(ClearanceCase{"NoPassword", std::nullopt, PassOutcome::refused},
                                           ClearanceCase{"OtherCase", "abc", PassOutcome::wrong_password},
                                           ClearanceCase{"Right", "AbC", PassOutcome::done}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two Programs run on one radio: the first sets the protection, the second keeps it. The memory is
// read only after both, so it also shows that keeping left the first one's bytes alone.
TEST_F(Transfers, ProgramSetsTheProtectionTheFrontChose) {
    Radio radio(dir.file("radio"));
    ScriptFront front;
    front.choice = {ProtectionChoice::Action::set, "AB", "SHOP 7"};
    const auto result = radio_link::program_pass(*radio.link, data, front);
    EXPECT_EQ(result.outcome, PassOutcome::done);
    EXPECT_TRUE(result.protection_written);
    EXPECT_EQ(result.protection, ProtectionChoice::Action::set);

    // A second Program sees the flag, and keeping writes nothing there.
    ScriptFront keep;
    keep.choice.action = ProtectionChoice::Action::keep;
    EXPECT_EQ(radio_link::program_pass(*radio.link, data, keep).outcome, PassOutcome::done);
    // AA is the flag that the first Program wrote, now reported as the radio's present state.
    EXPECT_EQ(keep.flags, std::vector<std::string>{"AA"});

    const MemoryImage m = radio.stop_and_read();
    // The password fills 8 bytes, 0x07C0 to 0x07C7, padded with spaces. The flag follows at
    // 0x07C8.
    EXPECT_EQ(std::string(m.begin() + 0x07C0, m.begin() + 0x07C8), "AB      ");
    EXPECT_EQ(m[radio_link::protection::flag_address], radio_link::protection::protected_flag);
    // The message takes the 23 bytes from 0x07C9 to 0x07DF: six characters of text and 17 spaces.
    EXPECT_EQ(std::string(m.begin() + 0x07C9, m.begin() + 0x07E0), "SHOP 7                 ");
}

// One refused byte of the protection area and the miss that Program has to report for it.
struct AreaMissCase {
    const char* name;
    ProtectionChoice::Action action;
    std::vector<std::string> radio;  // the faults
    uint16_t at;                     // where the area's writes broke off
    Request request;
    PassOutcome outcome;
    // A flag write that the radio refused counts as neither sent nor confirmed: both are true only
    // in the clear case that fails on a later byte.
    bool flag_sent, flag_confirmed;
    uint8_t flag_left;  // what the radio's flag holds afterwards
};
// GoogleTest finds this through the type's namespace and prints the case name in place of raw
// bytes.
void PrintTo(const AreaMissCase& c, std::ostream* os) { *os << c.name; }

class AreaMiss : public Transfers, public ::testing::WithParamInterface<AreaMissCase> {};

// A byte of the area refused: the writes stop there, Program goes on with its blocks, and
// the result says where the area broke off and how far the flag got.
TEST_P(AreaMiss, EndsTheAreaWhereItBrokeAndProgramGoesOn) {
    const AreaMissCase& c = GetParam();
    Radio radio(dir.file("radio"), c.radio);
    ScriptFront front;
    front.choice = {c.action, "AB", "SHOP 7"};
    const auto result = radio_link::program_pass(*radio.link, data, front);
    // A broken area does not change the outcome: it stays done with all blocks acknowledged, and
    // the failure is told only by protection_written and protection_miss.
    EXPECT_EQ(result.outcome, PassOutcome::done) << result.detail;
    EXPECT_EQ(result.blocks_acknowledged, static_cast<int>(radio_link::image::program_frames(data).size()));
    EXPECT_FALSE(result.protection_written);
    // Fatal, because the lines below dereference the miss.
    ASSERT_TRUE(result.protection_miss);
    EXPECT_EQ(result.protection_miss->failure.address, c.at);
    EXPECT_EQ(result.protection_miss->failure.request, c.request);
    EXPECT_EQ(result.protection_miss->failure.outcome, c.outcome);
    EXPECT_EQ(result.protection_miss->flag_sent, c.flag_sent);
    EXPECT_EQ(result.protection_miss->flag_confirmed, c.flag_confirmed);
    // Nothing of the area after the byte it broke on.
    int writes_after = 0;
    bool past = false;
    for (const Exchange& e : front.exchanges) {
        if (e.request == Request::protection_write && past) ++writes_after;
        // Set after the count above, so the refused write is not counted itself. With 07C3
        // refused, a write to 07C4 would count, and so would a second try at 07C3.
        if (e.request == Request::protection_write && e.address == c.at) past = true;
    }
    EXPECT_EQ(writes_after, 0);
    EXPECT_EQ(radio.stop_and_read()[radio_link::protection::flag_address], c.flag_left);
}

// The flag left behind follows from the order of writes. A set that breaks off leaves 0xFF, as the
// flag was not yet taken. A clear refused at the flag leaves the old 0xAA, while one refused at
// 07C1 has already turned the flag to 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Table, AreaMiss,
    ::testing::Values(
        // The flag goes last when set: refused, the radio stays unprotected.
        AreaMissCase{"set_flag_refused", ProtectionChoice::Action::set, {"--nak-byte", "07C8"}, 0x07C8,
                     Request::protection_write, PassOutcome::not_acknowledged, false, false, 0xFF},
        AreaMissCase{"set_password_byte_refused", ProtectionChoice::Action::set, {"--nak-byte", "07C3"}, 0x07C3,
                     Request::protection_write, PassOutcome::not_acknowledged, false, false, 0xFF},
        AreaMissCase{"set_message_byte_refused", ProtectionChoice::Action::set, {"--nak-byte", "07D5"}, 0x07D5,
                     Request::protection_write, PassOutcome::not_acknowledged, false, false, 0xFF},
        // The flag goes first when cleared: taken before a later byte is refused.
        AreaMissCase{"clear_flag_refused", ProtectionChoice::Action::clear,
                     {"--nak-byte", "07C8", "--password", "OLD", "--message", "M"}, 0x07C8,
                     Request::protection_write, PassOutcome::not_acknowledged, false, false, 0xAA},
        AreaMissCase{"clear_password_byte_refused", ProtectionChoice::Action::clear,
                     {"--nak-byte", "07C1", "--password", "OLD", "--message", "M"}, 0x07C1,
                     Request::protection_write, PassOutcome::not_acknowledged, true, true, 0xFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfers, AnAreaWrittenWholeOrKeptLeavesNoMiss) {
    for (const auto action : {ProtectionChoice::Action::set, ProtectionChoice::Action::clear, ProtectionChoice::Action::keep}) {
        SCOPED_TRACE(static_cast<int>(action));
        Radio radio(dir.file("radio"));
        ScriptFront front;
        front.choice = {action, "AB", "SHOP 7"};
        const auto result = radio_link::program_pass(*radio.link, data, front);
        EXPECT_EQ(result.outcome, PassOutcome::done);
        // True for keep as well, where nothing is written: it says that the choice was carried
        // out, not that bytes were sent.
        EXPECT_TRUE(result.protection_written);
        EXPECT_FALSE(result.protection_miss);
    }
}

TEST_F(Transfers, CancelledBetweenRequestsEndsWithoutAQuestion) {
    Radio radio(dir.file("radio"));
    ScriptFront front;
    // The front would agree to five retries, so retries_asked staying 0 proves that a cancel is
    // not treated as a failure to ask about.
    front.retries_left = 5;
    // The parts add up as 2 + 1 + 65 + 1 + 2 = 71. A change in the number of requests ahead of the
    // blocks moves this figure and the two blocks expected below.
    front.stop_after_requests = 71;  // identity (2), flag, the area (65), the reset, two blocks
    const auto result = radio_link::program_pass(*radio.link, data, front);
    EXPECT_EQ(result.outcome, PassOutcome::interrupted);
    // No request goes out once cancelled() is true, and the two blocks already sent still count as
    // acknowledged.
    EXPECT_EQ(front.requests, 71);
    EXPECT_EQ(result.blocks_acknowledged, 2);
    EXPECT_EQ(front.retries_asked, 0);
    EXPECT_EQ(front.block_indexes.size(), 2u);
}

// A radio whose first identity byte is 7F instead of 80 must be left untouched.
TEST_F(Transfers, AnotherModelIsRefusedBeforeAnyWrite) {
    Radio radio(dir.file("radio"), {"--id1", "7F"});
    ScriptFront front;
    const auto result = radio_link::program_pass(*radio.link, data, front);
    EXPECT_EQ(result.outcome, PassOutcome::another_model);
    EXPECT_TRUE(result.sent.empty());
    EXPECT_TRUE(front.flags.empty());  // not even the protection question
    // The first identity read is enough to refuse; the second is not even sent.
    EXPECT_EQ(front.requests, 1);
}

// A way for the radio to fail from the first request on, with the fault and the exact text that
// the transfers must report.
struct HeardCase {
    const char* what;
    std::vector<std::string> radio;
    radio_link::AnswerFault fault;
    const char* detail;
};

void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.what; }

class UnansweredTransfers : public Transfers, public ::testing::WithParamInterface<HeardCase> {};

// Silence, noise and a cable without its loopback are all no answer, each named by what was
// heard, in every transfer.
TEST_P(UnansweredTransfers, SayWhatWasHeardInsteadOfTheAnswer) {
    const HeardCase& c = GetParam();
    Radio radio(dir.file("radio"), c.radio);
    // One front serves all three transfers. It grants no retries, so each ends at its first
    // identity read.
    ScriptFront front;
    const auto program = radio_link::program_pass(*radio.link, data, front);
    // Runs on the link that Program has just failed on: an earlier failure must not change what
    // the next transfer reports.
    const auto read = radio_link::read_pass(*radio.link, data, front);
    const auto verify = radio_link::verify_pass(*radio.link, data, front);
    EXPECT_EQ(program.outcome, PassOutcome::no_answer);
    EXPECT_EQ(program.fault, c.fault);
    EXPECT_EQ(program.detail, c.detail);
    EXPECT_EQ(read.outcome, PassOutcome::no_answer);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.detail, c.detail);
    EXPECT_EQ(verify.outcome, PassOutcome::no_answer);
    EXPECT_EQ(verify.fault, c.fault);
    EXPECT_EQ(verify.detail, c.detail);
}

// The detail is the outcome's words and then the request, after a colon; the no_echo text ends in
// a question mark and takes the request in brackets instead.
INSTANTIATE_TEST_SUITE_P(
    Table, UnansweredTransfers,
    ::testing::Values(HeardCase{"silence", {"--silent-after", "0"}, radio_link::AnswerFault::silence,
                                "no answer: identity read"},
                      HeardCase{"garbled", {"--garble"}, radio_link::AnswerFault::garbled,
                                "garbled answer: identity read"},
                      HeardCase{"no_echo", {"--no-echo"}, radio_link::AnswerFault::no_echo,
                                "no echo of the request: a cable without the loopback? (identity read)"}),
    [](const auto& info) { return std::string(info.param.what); });

// What read_info must report for a radio started with the given options.
struct InfoCase {
    const char* name;
    std::vector<std::string> radio;
    PassOutcome outcome;
    // The first identity byte as two hex digits, empty when the radio did not answer.
    std::string identity_1f;
    std::optional<std::string> message;  // the first characters of a protected radio's
    std::string detail;
};

class RadioInfo : public Transfers, public ::testing::WithParamInterface<InfoCase> {};

// What the radio is, from reads alone: never a write, never the password's bytes, and a
// flag that did not come is no answer rather than "not protected".
TEST_P(RadioInfo, ReadsOnlyWhatItTells) {
    const InfoCase& c = GetParam();
    Radio radio(dir.file("radio"), c.radio);
    ScriptFront front;
    const radio_link::InfoResult info = radio_link::read_info(*radio.link, front);
    EXPECT_EQ(info.outcome, c.outcome) << info.detail;
    // Checked for every outcome: another model still shows the byte that gave it away.
    EXPECT_EQ(info.identity[0], c.identity_1f);
    EXPECT_EQ(info.detail, c.detail);
    EXPECT_EQ(info.message.has_value(), c.message.has_value());
    // Both are tested, so a message missing on either side fails the check above without an empty
    // optional being read here.
    if (c.message && info.message) {
        // The whole message field comes back, padding included, so only its start is compared with
        // the text.
        EXPECT_EQ(info.message->size(), 23u);
        EXPECT_TRUE(info.message->starts_with(*c.message)) << *info.message;
    }
    if (c.outcome == PassOutcome::done) {
        EXPECT_EQ(info.serial_number, "U123456");
        EXPECT_EQ(info.is_protected(), c.message.has_value());
        EXPECT_EQ(info.identity[1].size(), 2u);
    }
    for (const Exchange& e : front.exchanges) {
        EXPECT_TRUE(e.request == Request::identity_read || e.request == Request::serial_read ||
                    e.request == Request::clearance_read)
            << static_cast<int>(e.request);
        // The range stops short of flag_address: the flag and the message after it may be read,
        // the password's bytes before it may not.
        EXPECT_FALSE(e.address >= radio_link::protection::password_address &&
                     e.address < radio_link::protection::flag_address)
            << std::hex << e.address;
    }
}

// In the last case three requests are answered, two for the identity and one for the serial, so
// the fourth, the flag at 07C8, is the first to meet silence.
INSTANTIATE_TEST_SUITE_P(
    Table, RadioInfo,
    ::testing::Values(
        InfoCase{"Plain", {"--serial", "123456"}, PassOutcome::done, "80", std::nullopt, ""},
        InfoCase{"Protected", {"--serial", "123456", "--password", "SeCrEt", "--message", "CALL SHOP 555"},
                 PassOutcome::done, "80", "CALL SHOP 555", ""},
        InfoCase{"AnotherModel", {"--id1", "7F"}, PassOutcome::another_model, "7F", std::nullopt,
                 "another model: the identity bytes are not a KT730R's"},
        InfoCase{"Silent", {"--silent-after", "0"}, PassOutcome::no_answer, "", std::nullopt,
                 "no answer: identity read"},
        // Identity and serial answered, the flag not.
        InfoCase{"SilentAtTheFlag", {"--silent-after", "3"}, PassOutcome::no_answer, "80", std::nullopt,
                 "no answer: protection area read at 07C8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutcomeWords, NameWhatWasHeardOnlyForAnUnansweredRequest) {
    using radio_link::AnswerFault;
    EXPECT_EQ(radio_link::outcome_text(PassOutcome::no_answer, AnswerFault::silence), "no answer");
    EXPECT_EQ(radio_link::outcome_text(PassOutcome::no_answer, AnswerFault::garbled), "garbled answer");
    EXPECT_EQ(radio_link::outcome_text(PassOutcome::no_answer, AnswerFault::no_echo),
              "no echo of the request: a cable without the loopback?");
    // The fault is ignored for any other outcome: garbled is passed here, yet the words stay those
    // of the outcome.
    EXPECT_EQ(radio_link::outcome_text(PassOutcome::not_acknowledged, AnswerFault::garbled), "not acknowledged");
}

// With retries_left at 0 the front turns down any retry, so the single request counted below is
// the whole transfer.
TEST_F(Transfers, SilentRadioIsNoAnswerAndRetriedOnlyWhenTheFrontSaysSo) {
    Radio radio(dir.file("radio"), {"--silent-after", "0"});
    ScriptFront front;
    const auto result = radio_link::program_pass(*radio.link, data, front);
    EXPECT_EQ(result.outcome, PassOutcome::no_answer);
    EXPECT_EQ(front.requests, 1);  // the default front does not retry the identity read
    EXPECT_FALSE(result.detail.empty());
}

}  // namespace
