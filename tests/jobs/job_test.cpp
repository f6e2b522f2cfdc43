// The dealer's jobs on one radio against the emulated radio: each fault ends the job with
// its outcome, the log line says what the result says, and a radio gets its identity from
// the one source both fronts use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/fresh_start.hpp"
#include "e2e/text_files.hpp"
#include "jobs/job.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/memory_image_test_support.hpp"
#include "radio_link/protection_area.hpp"
#include "radio_link/radio_fixture.hpp"
#include "records/records.hpp"

namespace {

namespace fs = std::filesystem;
using jobs::Outcome;
using jobs::Stage;
using jobs::Verified;
using radio_link::PassOutcome;

// Answers as a script does: a password or none, never a retry.
class QuietFront : public jobs::JobFront {
public:
    // Unset means that no password is offered, which clearance() reports as cancelled and not as a
    // wrong password.
    std::optional<std::string> password;
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override {
        if (!password) return radio_link::Clearance::cancelled;
        return radio_link::password_matches(*password, area) ? radio_link::Clearance::cleared
                                                             : radio_link::Clearance::wrong_password;
    }
};

class Jobs : public radio_test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        auto sample = kt_test::load_sample_data("FLEET7.dat");
        ASSERT_TRUE(sample);
        data = *sample;
        radio_link::image::prepare_program_data(data);
        base = files::fresh_start(files::FreshStart::run_start, dir.file("none"));
    }
    fs::path records_place() const { return fs::path(dir.file("records")); }
    std::vector<std::vector<std::string>> log_rows() {
        std::ifstream in(fs::path(dir.file("records")) / records::log_file_name);
        std::vector<std::vector<std::string>> rows;
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) rows.push_back(e2e::csv_fields(line));
        return rows;
    }
    jobs::ProgramJob program_job(bool backup, bool verify) {
        jobs::ProgramJob job;
        job.data = &data;
        job.base = &base;
        job.port = "cable";
        job.data_file = "FLEET7.dat";
        job.backup = backup;
        job.verify = verify;
        job.serial_first = !backup;
        job.records = records_place();
        return job;
    }

    radio_test::ScratchDir dir;
    data::ProgrammingData data, base;
};

// One fault and how the job must end. radio holds the emulator's options, stage is where the job
// stopped (none when it ran through), and written can be true for a failed job, since a transfer
// may break off after data went out.
struct ProgramCase {
    const char* name;
    std::vector<std::string> radio;
    bool backup;
    Outcome outcome;
    Verified verified;
    Stage stage;
    bool written;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// ProgramCase. Failures then show the case's name.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ProgramFaults : public Jobs, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramFaults, EndsAsTheFaultSaysAndTheLogLineSaysTheSame) {
    const ProgramCase& c = GetParam();
    radio_link::Link& link = start(c.radio);
    QuietFront front;
    const jobs::Result r = jobs::program(link, program_job(c.backup, true), front);
    EXPECT_EQ(r.outcome, c.outcome) << jobs::word(r.outcome) << ": " << r.reason;
    EXPECT_EQ(r.verified, c.verified) << jobs::word(r.verified);
    EXPECT_EQ(r.stage, c.stage) << r.reason;
    EXPECT_EQ(r.written, c.written);
    // The hash stands for frames that were written, so it is present exactly when written is true,
    // also after a broken transfer.
    EXPECT_EQ(r.frames_sha256.empty(), !c.written);
    // Only a job that was both programmed and verified has no reason. A verify cut short still
    // counts as programmed but must explain itself.
    EXPECT_EQ(r.reason.empty(), c.outcome == Outcome::programmed && c.verified == Verified::yes) << r.reason;
    // A backup is named if one was asked for and the job got past that stage, so a later failure
    // still tells where the file is.
    EXPECT_EQ(r.backup.empty(), !(c.backup && c.stage != Stage::backup));

    const auto rows = log_rows();
    // Refused and failed jobs leave one line too.
    ASSERT_EQ(rows.size(), 1u);
    // Fields are checked by position, so a new column in the middle of the log shifts these
    // numbers and those in the last test.
    EXPECT_EQ(rows[0][1], "cable");
    EXPECT_EQ(rows[0][2], r.serial);
    EXPECT_EQ(rows[0][4], r.frames_sha256);
    EXPECT_EQ(rows[0][5], jobs::word(r.outcome));
    EXPECT_EQ(rows[0][6], jobs::word(r.verified));
    EXPECT_EQ(rows[0][8], r.backup);
    EXPECT_EQ(rows[0][10], r.reason);
}

// The same fault can end at different stages. Another model is refused at the backup if there is
// one and at the transfer if not, with nothing written either way. The silent-after counts are
// chosen to fall into a stage: 0 stops the backup, 90 the transfer of a job without backup, 120
// the verify of a job with one. They depend on how much traffic each stage makes.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramFaults,
    ::testing::Values(
        ProgramCase{"clean", {}, true, Outcome::programmed, Verified::yes, Stage::none, true},
        ProgramCase{"clean_without_backup", {}, false, Outcome::programmed, Verified::yes, Stage::none, true},
        ProgramCase{"nak_on_a_block", {"--nak-block", "0090"}, false, Outcome::failed, Verified::no,
                    Stage::transfer, true},
        ProgramCase{"garbled_backup", {"--garble"}, true, Outcome::failed, Verified::no, Stage::backup, false},
        ProgramCase{"silent_from_the_start", {"--silent-after", "0"}, true, Outcome::failed, Verified::no,
                    Stage::backup, false},
        ProgramCase{"silent_while_writing", {"--silent-after", "90"}, false, Outcome::failed, Verified::no,
                    Stage::transfer, true},
        ProgramCase{"another_model", {"--id1", "7F"}, false, Outcome::refused, Verified::no, Stage::transfer, false},
        ProgramCase{"another_model_at_the_backup", {"--id1", "7F"}, true, Outcome::refused, Verified::no,
                    Stage::backup, false},
        ProgramCase{"protected_without_password", {"--password", "OPEN1"}, true, Outcome::refused, Verified::no,
                    Stage::backup, false},
        ProgramCase{"verify_cut_short", {"--silent-after", "120"}, true, Outcome::programmed, Verified::no,
                    Stage::verify, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AreaCase {
    const char* name;
    std::vector<std::string> radio;
    radio_link::ProtectionChoice::Action action;
    std::string reason;  // empty: a plain success
    std::string_view word;
    bool verify = true;
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class ProtectionArea : public Jobs, public ::testing::WithParamInterface<AreaCase> {};

// The area refused at a byte: Program goes on and programs the radio, but its result, its
// reason and its log line say the protection was not set (or not cleared) as chosen.
TEST_P(ProtectionArea, NotWrittenAsChosenIsNoPlainSuccess) {
    const AreaCase& c = GetParam();
    radio_link::Link& link = start(c.radio);
    class Choosing : public QuietFront {
    public:
        radio_link::ProtectionChoice choice;
        // As the command line's: the password set clears the radio for the verify.
        radio_link::ProtectionChoice protection(const std::string&) override {
            if (choice.action == radio_link::ProtectionChoice::Action::set) password = choice.password;
            return choice;
        }
    } front;
    front.choice = {c.action, "NEWPW", "SHOP 7"};
    front.password = "OLD";  // the radio's own, for the backup and the verify of one left protected
    const jobs::Result r = jobs::program(link, program_job(true, c.verify), front);
    const Verified verified = c.verify ? Verified::yes : Verified::no;
    EXPECT_EQ(r.outcome, Outcome::programmed) << r.reason;
    EXPECT_EQ(r.verified, verified) << r.reason;
    EXPECT_EQ(r.stage, Stage::none);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(jobs::protection_word(r), c.word);
    EXPECT_EQ(jobs::protection_words(r), c.reason);
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][5], "programmed");
    EXPECT_EQ(rows[0][6], jobs::word(verified));
    EXPECT_EQ(rows[0][10], c.reason);
}

using Action = radio_link::ProtectionChoice::Action;
INSTANTIATE_TEST_SUITE_P(
    Table, ProtectionArea,
    ::testing::Values(
        AreaCase{"set", {}, Action::set, "", ""},
        AreaCase{"cleared", {}, Action::clear, "", ""},
        AreaCase{"kept_writes_nothing_to_refuse", {"--nak-byte", "07C8"}, Action::keep, "", ""},
        AreaCase{"set_flag_refused", {"--nak-byte", "07C8"}, Action::set,
                 "the protection area was not written (not acknowledged at 07C8): the radio is not protected",
                 "not set"},
        AreaCase{"set_password_refused", {"--nak-byte", "07C2"}, Action::set,
                 "the protection area was not written (not acknowledged at 07C2): the radio is not protected",
                 "not set"},
        AreaCase{"set_over_an_old_password_refused", {"--nak-byte", "07C2", "--password", "OLD"}, Action::set,
                 "the protection area was not written (not acknowledged at 07C2): the radio may still hold its old "
                 "protection, its password partly rewritten",
                 "not set", false},
        AreaCase{"clear_flag_refused", {"--nak-byte", "07C8", "--password", "OLD"}, Action::clear,
                 "the protection area was not written (not acknowledged at 07C8): the radio may still be protected",
                 "not cleared"},
        AreaCase{"clear_refused_after_the_flag", {"--nak-byte", "07D0", "--password", "OLD"}, Action::clear,
                 "the protection area was not written (not acknowledged at 07D0): the radio is not protected",
                 "not cleared"}),
    [](const auto& info) { return std::string(info.param.name); });

// A front that tries a failed Program once more: the result and its line keep the first
// fault with the last, and the digest of the data's frames.
TEST_F(Jobs, AProgramTriedAgainKeepsItsFirstFaultWithItsLast) {
    class OnceMore : public QuietFront {
    public:
        int asked = 0;
        bool retry(radio_link::Operation, const radio_link::Failure&) override { return ++asked == 1; }
    };
    radio_link::Link& link = start({"--nak-block", "0090"});
    OnceMore front;
    const jobs::Result r = jobs::program(link, program_job(false, false), front);
    EXPECT_EQ(front.asked, 2);
    EXPECT_EQ(r.outcome, Outcome::failed);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.reason, "not acknowledged at 0090; then not acknowledged at 0090");
    EXPECT_EQ(r.frames_sha256, records::frames_digest(radio_link::program_sent_frames(data)));
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][4], r.frames_sha256);
    EXPECT_EQ(rows[0][10], r.reason);
}

TEST_F(Jobs, AVerifyOfOtherDataNamesTheFieldsThenTheBlocks) {
    // The sample's image with the alert tone bit of common block A turned over.
    auto sample = kt_test::load_sample_data("FLEET42.dat");
    ASSERT_TRUE(sample);
    data = *sample;
    std::string image = kt_test::read_whole_file(kt_test::sample_path("FLEET42.img")).value_or("");
    // An image that could not be read becomes an empty string and fails here, before the byte at
    // 0097 is touched.
    ASSERT_EQ(image.size(), 2048u);
    // The exclusive or turns over one bit and leaves the other seven. Byte 0097 lies in the block
    // that starts at 0090, the one named in the second difference.
    image[0x0097] = static_cast<char>(image[0x0097] ^ 0x10);
    const std::string memory = dir.file("radio.img");
    // The temporary stream closes at the end of this statement, so the image is complete on disk
    // before the emulated radio is started with it.
    std::ofstream(memory, std::ios::binary) << image;
    radio_link::Link& link = start({"--memory", memory});
    QuietFront front;
    jobs::VerifyJob job;
    job.data = &data;
    const jobs::Result r = jobs::verify(link, job, front);
    // Differing data is an outcome of its own, apart from failed: the radio was read, but it holds
    // something else.
    EXPECT_EQ(r.outcome, Outcome::differs);
    EXPECT_EQ(r.verified, Verified::differs);
    ASSERT_EQ(r.differences.size(), 2u);
    EXPECT_TRUE(r.differences[0].starts_with("Common data: Alert Tone ")) << r.differences[0];
    EXPECT_TRUE(r.differences[1].starts_with("Block 0090: ")) << r.differences[1];
    EXPECT_EQ(r.reason, "the radio holds other data than was sent");
}

TEST_F(Jobs, ReadKeepsABackupOnTopOfTheFreshStart) {
    radio_link::Link& link = start({"--serial", "4A7C01"});
    QuietFront front;
    const jobs::Result r = jobs::read(link, {&base, true, records_place()}, front);
    ASSERT_EQ(r.outcome, Outcome::read) << r.reason;
    EXPECT_EQ(r.serial, "U4A7C01");
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.data->common.system_count, 0);
    EXPECT_TRUE(fs::exists(r.backup)) << r.backup;
    EXPECT_EQ(fs::path(r.backup).filename().string().rfind("U4A7C01-", 0), 0u);
}

TEST_F(Jobs, AProtectedRadioIsReadWithItsPasswordAndRefusedWithAnother) {
    radio_link::Link& link = start({"--password", "OPEN1", "--message", "CALL DEALER"});
    for (const auto& [password, outcome] : {std::pair{"OPEN1", Outcome::read}, std::pair{"open1", Outcome::refused}}) {
        QuietFront front;
        front.password = password;
        const jobs::Result r = jobs::read(link, {&base, false, records_place()}, front);
        EXPECT_EQ(r.outcome, outcome) << password;
        EXPECT_TRUE(r.backup.empty());
        if (outcome == Outcome::refused) {
            EXPECT_NE(r.reason.find("wrong password"), std::string::npos) << r.reason;
        }
    }
}

// A radio that got nothing written passes its identity on; one that was written keeps it,
// and once done it is not programmed again in this run.
TEST_F(Jobs, IdentitiesGoOnOnlyFromRadiosThatGotNothingWritten) {
    fleet::IdentitySource source(data, fleet::Counting{0x070, std::nullopt});
    radio_link::Link& other = start({"--id1", "7F", "--serial", "6C9E03"});
    QuietFront front;
    jobs::ProgramJob job = program_job(false, true);
    job.identities = &source;
    // The refusal comes before anything is written, so unit 070 is still the next one to hand out.
    EXPECT_EQ(jobs::program(other, job, front).outcome, Outcome::refused);
    EXPECT_EQ(source.preview("cable"), "unit 070");

    radio_link::Link& good = start({"--serial", "7DAF04"});
    const jobs::Result first = jobs::program(good, job, front);
    EXPECT_EQ(first.outcome, Outcome::programmed) << first.reason;
    ASSERT_TRUE(first.identity);
    EXPECT_EQ(fleet::describe(*first.identity), "unit 070");
    EXPECT_EQ(source.preview("cable"), "unit 071");

    // The same radio once more: the source turns it away at the identity stage, before any write,
    // and unit 071 is not spent on it.
    const jobs::Result again = jobs::program(good, job, front);
    EXPECT_EQ(again.outcome, Outcome::refused);
    EXPECT_EQ(again.stage, Stage::identity);
    EXPECT_EQ(again.reason, "U7DAF04 was programmed in this run already");
    EXPECT_FALSE(again.written);
    const auto rows = log_rows();
    // One line for each job in the order they ran: the other model refused, the good radio
    // programmed, then its second attempt refused.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][9], "unit 070");
    EXPECT_EQ(rows[2][5], "refused");
}

// Counts the requests of a job as they go out: where the protection area's writes begin
// and where the block writes end.
class CountingFront : public QuietFront {
public:
    int sent = 0, first_protection_write = -1, last_block_write = -1;
    void sending(const radio_link::Exchange& e) override {
        ++sent;
        if (e.request == radio_link::Request::protection_write && first_protection_write < 0) first_protection_write = sent;
        if (e.request == radio_link::Request::block_write) last_block_write = sent;
    }
};

struct SwapCase {
    const char* name;
    bool same_radio;   // the radio put back is the one pulled
    bool in_writes;    // pulled at the protection area's first write; else after the last block write
    bool gap;          // one request goes unanswered before the next radio answers
    bool verify;
    Outcome outcome;
    Verified verified;
    std::string reason;
};
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class Swapped : public Jobs, public ::testing::WithParamInterface<SwapCase> {};

// A radio pulled and a radio put on while the job goes on: the same one carries on; another
// ends the job for the first, and the second gets nothing more.
TEST_P(Swapped, AnotherRadioAnsweringEndsTheJobForTheFirstAndWritesTheSecondNoFurther) {
    const SwapCase& c = GetParam();
    CountingFront counted;
    {
        radio_link::Link& link = start({});
        ASSERT_EQ(jobs::program(link, program_job(true, true), counted).verified, Verified::yes);
    }
    fs::remove_all(records_place());
    // The radio answers the requests up to the pull; the next goes unanswered (the gap).
    const int pull = c.in_writes ? counted.first_protection_write : counted.last_block_write;
    const std::string second = c.same_radio ? "U00A001" : "U00A002";
    const std::string script = dir.file("script.txt"), memories = dir.file("memories");
    fs::create_directories(memories);
    std::ofstream(script) << "radio U00A001 pull-after=" << pull << "req\n" << (c.gap ? "gap 1req\n" : "")
                          << "radio " << second << "\n";
    radio_link::Link& link = start({"--script", script, "--memory-dir", memories});
    QuietFront front;
    const jobs::Result r = jobs::program(link, program_job(true, c.verify), front);
    EXPECT_EQ(r.outcome, c.outcome) << r.reason;
    EXPECT_EQ(r.verified, c.verified) << jobs::word(r.verified);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(r.serial, "U00A001") << "the radio the job began on";
    EXPECT_EQ(r.other_radio, c.same_radio ? "" : second);
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "U00A001");
    EXPECT_EQ(rows[0][5], jobs::word(r.outcome));
    EXPECT_EQ(rows[0][10], c.reason);
    radio_.reset();  // the memories saved
    if (!c.same_radio) {
        std::ifstream in(fs::path(memories) / (second + ".bin"), std::ios::binary);
        const std::string memory(std::istreambuf_iterator<char>(in), {});
        ASSERT_GE(memory.size(), 0x110u);
        EXPECT_EQ(memory.substr(0x100, 16), std::string(16, static_cast<char>(0xFF))) << "a block went to " << second;
        EXPECT_EQ(static_cast<unsigned char>(memory[radio_link::protection::flag_address]), 0xFFu);
    }
}

const std::string swapped_reason = "another radio answered (U00A002): the radio was taken off mid-write; partly programmed";

INSTANTIATE_TEST_SUITE_P(
    Table, Swapped,
    ::testing::Values(
        // Back, it is programmed, but the clearing of its area broke off with it.
        SwapCase{"same_radio_back_in_the_protection_writes", true, true, true, true, Outcome::programmed,
                 Verified::yes, "the protection area was not written (no answer at 07C0): the radio is not protected"},
        SwapCase{"another_in_the_protection_writes", false, true, true, true, Outcome::failed, Verified::no,
                 swapped_reason},
        SwapCase{"another_in_the_protection_writes_without_verify", false, true, true, false, Outcome::failed,
                 Verified::no, swapped_reason},
        // Nothing went unanswered: the verify's serial names the other radio.
        SwapCase{"another_before_the_verify", false, false, false, true, Outcome::failed, Verified::no,
                 swapped_reason}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
