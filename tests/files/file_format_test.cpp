/*
 * Checks how programming data becomes text and comes back, first as single number and text lines,
 * then as the whole 787-line text in memory, then as files on disk. Helpers build known data, the
 * serialiser writes it as CRLF lines, and the parser's result is compared as a whole structure, so
 * a lost or swapped field shows. The sample files pin the exact bytes, because a round trip alone
 * would pass if writer and reader shared a mistake. The disk tests also go through the global run
 * state, which their fixture resets before each test.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "data/operations.hpp"
#include "screens_state/operations.hpp"
#include "screens_state/state.hpp"
#include "files/file_format.hpp"
#include "files/temp_dir.hpp"

namespace {

using testing_files::slurp;
using testing_files::spit;
using testing_files::TempDir;
using platform::FileCondition;

// A sample that cannot be opened comes back as an empty string, so the test fails on its
// comparison and not on an exception.
std::string sample(const char* name) { return slurp(std::string(KT_SAMPLES_DIR) + "/" + name); }

// What initialise_data and the start-up defaults give, built without the run state.
data::ProgrammingData startup_data() {
    data::ProgrammingData pd;
    data::set_startup_common_defaults(pd.common);
    return pd;
}

// A data set in which nearly every field differs from its default.
data::ProgrammingData varied_data() {
    data::ProgrammingData pd = startup_data();
    // In order: system_count, alert_tone, failsoft_alert, first_digit_delay, ani_speed, ani_code.
    // The count is 4 although all the systems are filled below, so the round trip also shows that
    // records beyond the count are written and read.
    pd.common = {4, 0, 1, 17, 8, "12*#P"};
    // Systems, groups, channels and words are all filled from index 1, which is also the first
    // index the field position test uses.
    for (int i = 1; i <= data::max_systems; ++i) {
        auto& s = pd.systems[i];
        s.system_type = static_cast<int16_t>(i % 3);
        s.border_offset = 1;
        s.tx_timeout_time = static_cast<int16_t>(10 + i);
        // The negative numbers exercise the form in which the minus sign takes the place of the
        // leading blank.
        s.reserved_a = -7;
        s.reserved_b = static_cast<int16_t>(-i);
        s.system_id = "A1F";
        s.area = 1;
        for (int k = 1; k <= data::max_channels; ++k) {
            // No code occurs twice: system 1 ends with 1 * 20 + 20 = 40 and system 2 begins with 2
            // * 20 + 1 = 41. A channel read into the wrong slot or system therefore breaks the
            // comparison.
            s.channel_code[k] = static_cast<int16_t>(i * 20 + k);
            s.channel_flags[k] = static_cast<int16_t>(k % 8);
        }
        s.data_rate = 41;
        s.quick_access = 1;
        auto& g = pd.groups[i];
        // The words are unique too, from 101 in group 1 up to 1014 in group 10.
        for (int w = 1; w <= 14; ++w) g.words[w] = static_cast<int16_t>(i * 100 + w);
        g.fleet_number = "7FF";
        g.size_code = 14;
        g.unit_number = "00A";
        g.subfleet = "F";
        // A text made only of digits: it must be stored as text although its line would also pass
        // as a number.
        g.failsoft_channel = "830";
    }
    return pd;
}

// Copies each line into a string of its own, since callers pass temporaries such as the
// serialiser's result, which are gone once the statement ends. The line end after the last line
// adds no empty line, so a full file counts 787.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (auto l : files::split_lines(text)) out.emplace_back(l);
    return out;
}

// Ends the last line with CRLF as well, so joining the lines of a serialised text gives that text
// again.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// A number is followed by one blank and preceded by a blank or the minus sign, so 21 takes four
// characters and -1 takes three. The last two cases are the limits of int16_t.
TEST(DataFileLines, NumberLineForms) {
    const std::pair<int, const char*> cases[] = {
        {0, " 0 "}, {21, " 21 "}, {-1, "-1 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const auto& [v, text] : cases) EXPECT_EQ(files::number_line(v), text);
}

TEST(DataFileLines, ReadNumber) {
    struct Case {
        const char* line;
        bool ok;
        int value;
    };
    // Blanks may surround the number and a further word after a blank is ignored, but a character
    // stuck to the digits, as in 12x or 1.5, refuses the line. The range is checked at both ends:
    // 32767 and -32768 pass, 32768 and -32769 do not, nor does a number too long for any integer
    // type.
    const Case cases[] = {
        {" 0 ", true, 0},       {" 21 ", true, 21},      {"-1 ", true, -1},
        {"   830", true, 830},  {" 5 rest", true, 5},    {"+3", true, 3},
        {" 32767 ", true, 32767}, {"-32768 ", true, -32768},
        {" 32768 ", false, 0},  {" 70000 ", false, 0},   {"-32769", false, 0},
        {" 99999999999999999999 ", false, 0},
        {"", false, 0},         {"    ", false, 0},      {"abc", false, 0},
        {" 12x ", false, 0},    {"- 1", false, 0},       {" 1.5 ", false, 0},
    };
    for (const auto& c : cases) {
        // 1234 is the value that must survive a refusal; callers can rely on their variable being
        // unchanged when read_number returns false.
        int16_t v = 1234;
        EXPECT_EQ(files::read_number(c.line, v), c.ok) << '"' << c.line << '"';
        EXPECT_EQ(v, c.ok ? c.value : 1234) << '"' << c.line << '"';
    }
}

// Leading blanks are dropped and a comma ends the text, while blanks inside and after it stay. A
// line of blanks gives an empty text.
TEST(DataFileLines, ReadText) {
    EXPECT_EQ(files::read_text(" 123"), "123");
    EXPECT_EQ(files::read_text("AB,CD"), "AB");
    EXPECT_EQ(files::read_text("   "), "");
    EXPECT_EQ(files::read_text("A B  "), "A B  ");
}

TEST(DataFileWriter, StartupDataMatchesSampleByteForByte) {
    screens_state::reset_state();
    // Filling the run state first makes initialise_data prove that it resets the fields; starting
    // from a fresh state, one it forgot would go unnoticed.
    screens_state::state().data = varied_data();
    screens_state::initialise_data();
    // Has to follow initialise_data, which alone does not give the start-up common values the
    // sample holds.
    data::set_startup_common_defaults(screens_state::state().data.common);
    const std::string text = files::serialise_data(screens_state::state().data);
    EXPECT_EQ(text, sample("STARTUP.dat"));
    const auto lines = lines_of(text);
    // ASSERT, not EXPECT, because the lines are indexed next and a short result would be read past
    // its end.
    ASSERT_EQ(lines.size(), 787u);
    EXPECT_EQ(lines[0], "KT730RV16");
    EXPECT_EQ(lines[1], " 0 ");
    EXPECT_EQ(lines[6], std::string(16, ' '));
    EXPECT_EQ(lines[7], " 1 ");  // system 1 is Motorola by default
}

// The piece boundaries matter beyond this test: the writer asks about an abort before each record.
// The sizes add up to the whole file: 7 + 10 * 59 + 10 * 19 = 787 lines.
TEST(DataFileWriter, PiecesAreHeaderThenTwentyRecords) {
    const auto pieces = files::serialise_data_pieces(varied_data());
    ASSERT_EQ(pieces.size(), 21u);
    EXPECT_EQ(lines_of(pieces[0]).size(), 7u);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines_of(pieces[i]).size(), 59u);
    for (int i = 11; i <= 20; ++i) EXPECT_EQ(lines_of(pieces[i]).size(), 19u);
}

// Where single fields land in the file (1-based line numbers).
TEST(DataFileWriter, FieldPositions) {
    // Each case sets one field on start-up data, and the text is a value that field does not have
    // there, so finding it on the line proves the position.
    struct Case {
        const char* what;
        void (*set)(data::ProgrammingData&);
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"ani_speed", [](data::ProgrammingData& p) { p.common.ani_speed = 7; }, 6, " 7 "},
        {"system 1 connect_tone", [](data::ProgrammingData& p) { p.systems[1].connect_tone = 6; }, 20, " 6 "},
        {"system 1 system_id", [](data::ProgrammingData& p) { p.systems[1].system_id = "ABCD"; }, 21, "ABCD          "},
        {"system 1 area", [](data::ProgrammingData& p) { p.systems[1].area = 1; }, 22, " 1 "},
        {"system 2 code 1", [](data::ProgrammingData& p) { p.systems[2].channel_code[1] = 601; }, 7 + 59 + 16, " 601 "},
        {"system 2 flags 1", [](data::ProgrammingData& p) { p.systems[2].channel_flags[1] = 5; }, 7 + 59 + 17, " 5 "},
        {"system 10 code 20", [](data::ProgrammingData& p) { p.systems[10].channel_code[20] = 830; }, 7 + 9 * 59 + 54, " 830 "},
        {"system 10 quick_access", [](data::ProgrammingData& p) { p.systems[10].quick_access = -1; }, 597, "-1 "},
        {"group 1 word 1", [](data::ProgrammingData& p) { p.groups[1].words[1] = 250; }, 598, " 250 "},
        {"group 1 fleet", [](data::ProgrammingData& p) { p.groups[1].fleet_number = "1A"; }, 612, "1A "},
        {"group 1 size", [](data::ProgrammingData& p) { p.groups[1].size_code = 3; }, 613, " 3 "},
        {"group 10 failsoft", [](data::ProgrammingData& p) { p.groups[10].failsoft_channel = "12"; }, 787, "12 "},
    };
    for (const auto& c : cases) {
        data::ProgrammingData pd = startup_data();
        c.set(pd);
        const auto lines = lines_of(files::serialise_data(pd));
        ASSERT_EQ(lines.size(), 787u);
        // The table counts lines from 1, the vector from 0.
        EXPECT_EQ(lines[c.line - 1], c.text) << c.what;
    }
}

TEST(DataFileReader, SamplesReadBackByteIdentical) {
    for (const char* name : {"FLEET7.dat", "FLEET42.dat", "STARTUP.dat"}) {
        const std::string text = sample(name);
        data::ProgrammingData pd;
        pd.common.system_count = 3;  // anything; the file replaces it
        ASSERT_EQ(files::parse_data(text, pd), FileCondition::ok) << name;
        EXPECT_EQ(files::serialise_data(pd), text) << name;
    }
    data::ProgrammingData pd;
    ASSERT_EQ(files::parse_data(sample("FLEET7.dat"), pd), FileCondition::ok);
    EXPECT_EQ(pd.common.system_count, 10);
}

TEST(DataFileReader, VariedDataRoundTrips) {
    const data::ProgrammingData pd = varied_data();
    // The target begins with other values than the source, so a field the parser leaves out keeps
    // its start-up value and the comparison fails.
    data::ProgrammingData back = startup_data();
    ASSERT_EQ(files::parse_data(files::serialise_data(pd), back), FileCondition::ok);
    EXPECT_EQ(back, pd);
}

// Each line after the mark belongs to exactly one field: a new value on that line alone is
// read into the data and written back on that same line, and nowhere else.
TEST(DataFileReader, EveryLineIsOneFieldReadAndWrittenInPlace) {
    const data::ProgrammingData original = varied_data();
    const auto good = lines_of(files::serialise_data(original));
    ASSERT_EQ(good.size(), 787u);
    // Starts at 1 to leave out the mark, which holds no field and would make the file be refused
    // if changed.
    for (std::size_t line = 1; line < good.size(); ++line) {
        auto changed = good;
        // read_number both picks the kind of line and fetches the old value. A flag of 7 becomes 8
        // and a word of 101 becomes 100; the system count goes from 4 to 5. Any line that is not a
        // number, blank ones included, becomes Q.
        int16_t v = 0;
        // Another number (the system count staying within 0..10), or another text.
        changed[line] = files::read_number(good[line], v) ? files::number_line(v < 10 ? v + 1 : v - 1) : "Q";
        // Starting from the original data means that a line the parser ignores leaves pd equal to
        // it, which the EXPECT_NE below reports.
        data::ProgrammingData pd = original;
        ASSERT_EQ(files::parse_data(join_lines(changed), pd), FileCondition::ok) << "line " << line + 1;
        EXPECT_NE(pd, original) << "line " << line + 1 << " is not read";
        const auto back = lines_of(files::serialise_data(pd));
        ASSERT_EQ(back.size(), good.size());
        // Comparing the other lines catches a field stored in a neighbour's place, which a check
        // of the changed line alone could miss.
        for (std::size_t other = 0; other < good.size(); ++other) {
            if (other == line) continue;
            EXPECT_EQ(back[other], good[other]) << "line " << line + 1 << " moved to " << other + 1;
        }
        EXPECT_NE(back[line], good[line]) << "line " << line + 1 << " is not written back";
    }
}

TEST(DataFileReader, OldMarkReadsTheSame) {
    auto lines = lines_of(files::serialise_data(varied_data()));
    // Only the mark differs, so this older one must select the same layout. Marks are not accepted
    // by their prefix: KT730RV15 is refused further down.
    lines[0] = "KT730RV10";
    data::ProgrammingData pd = startup_data();
    ASSERT_EQ(files::parse_data(join_lines(lines), pd), FileCondition::ok);
    EXPECT_EQ(pd, varied_data());
}

TEST(DataFileReader, BareLineFeedsAreAccepted) {
    std::string text = files::serialise_data(varied_data());
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    data::ProgrammingData pd = startup_data();
    ASSERT_EQ(files::parse_data(lf, pd), FileCondition::ok);
    EXPECT_EQ(pd, varied_data());
}

TEST(DataFileReader, LeadingBlanksOfTextsAreDropped) {
    // Start-up data has these texts blank, so what is found after the read can only come from the
    // edited lines.
    auto lines = lines_of(files::serialise_data(startup_data()));
    lines[6] = " 123            ";
    lines[20] = "  12";           // system 1 system_id
    lines[611] = " F";            // group 1 fleet_number
    data::ProgrammingData pd = startup_data();
    ASSERT_EQ(files::parse_data(join_lines(lines), pd), FileCondition::ok);
    // The blank in front is gone and the field is filled up at the end to its full width of 16.
    EXPECT_EQ(pd.common.ani_code.view(), "123             ");
    EXPECT_EQ(pd.systems[1].system_id.view(), "12            ");
    EXPECT_EQ(pd.groups[1].fleet_number.view(), "F  ");

    // pd still holds 123 from the read above, so this shows that a blank line clears the field and
    // does not leave the old text.
    lines[6] = std::string(16, ' ');
    ASSERT_EQ(files::parse_data(join_lines(lines), pd), FileCondition::ok);
    EXPECT_TRUE(pd.common.ani_code.blank());
}

// Every refused file leaves the data exactly as it was.
TEST(DataFileReader, RefusalsLeaveDataUntouched) {
    // The refused files are built from start-up data while the target holds varied data. With the
    // same data in both, a half-finished read would not be noticed.
    const auto good = lines_of(files::serialise_data(startup_data()));
    struct Case {
        const char* what;
        std::string text;
        FileCondition result;
    };
    // Takes a line number counted from 1 and edits a copy, so the cases do not affect each other.
    auto with = [&](int line, const std::string& value) {
        auto l = good;
        l[line - 1] = value;
        return join_lines(l);
    };
    // The lines kept are whole, each with its line end; a cut inside a line has to be added by the
    // caller.
    auto first = [&](std::size_t n) {
        return join_lines(std::vector<std::string>(good.begin(), good.begin() + n));
    };
    const std::string full = join_lines(good);
    const Case cases[] = {
        {"foreign first line", with(1, "SOMETHING ELSE"), FileCondition::not_data_file},
        {"other release", with(1, "KT730RV15"), FileCondition::not_data_file},
        {"empty file", "", FileCondition::not_data_file},
        {"mark only", "KT730RV16\r\n", FileCondition::damaged},
        {"truncated after 786 lines", first(786), FileCondition::damaged},
        {"truncated inside a system", first(300), FileCondition::damaged},
        {"cut inside a number line", first(783) + " ", FileCondition::damaged},
        {"word that is no number", with(400, "abc"), FileCondition::damaged},
        {"empty number line", with(8, ""), FileCondition::damaged},
        {"number outside 16 bits", with(30, " 70000 "), FileCondition::damaged},
        {"system count 11", with(2, " 11 "), FileCondition::damaged},
        {"system count -1", with(2, "-1 "), FileCondition::damaged},
    };
    const data::ProgrammingData before = varied_data();
    for (const auto& c : cases) {
        data::ProgrammingData pd = before;
        EXPECT_EQ(files::parse_data(c.text, pd), c.result) << c.what;
        EXPECT_EQ(pd, before) << c.what;
    }
    // The last good line without its line end still counts.
    data::ProgrammingData pd = before;
    // Takes off the final CR and LF only. All 787 lines are still there, unlike in the case cut to
    // 786.
    EXPECT_EQ(files::parse_data(full.substr(0, full.size() - 2), pd), FileCondition::ok);
}

// GoogleTest builds a new fixture for each test, so each one gets its own empty directory; the run
// state is global and has to be reset by hand.
class DataFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override { screens_state::reset_state(); }
    TempDir dir;
};

TEST_F(DataFileOnDisk, WriteThenReadTheRunData) {
    const std::string path = dir.file("RADIO1.dat");
    screens_state::state().data = varied_data();
    ASSERT_EQ(files::write_data_file(path, screens_state::state().data), FileCondition::ok);
    EXPECT_EQ(slurp(path), files::serialise_data(varied_data()));
    EXPECT_EQ(dir.entry_count(), 1u);  // no temporary left behind

    // Overwrites the run state, so the equality below can only come from what was read from the
    // disk.
    screens_state::state().data = startup_data();
    ASSERT_EQ(files::read_data_file(path, screens_state::state().data), FileCondition::ok);
    EXPECT_EQ(screens_state::state().data, varied_data());
}

TEST_F(DataFileOnDisk, AbortKeepsTheOldFile) {
    const std::string path = dir.file("OLD.dat");
    const std::string old_content = sample("FLEET7.dat");
    // Asked before each of the 20 records and once more at the end: 21 chances to stop.
    for (int stop_at : {1, 2, 11, 20, 21}) {
        spit(path, old_content);
        int asked = 0;
        // Answers true once only. A writer that asked again after the abort would raise the count
        // above stop_at and fail the check on asked.
        auto esc = [&] { return ++asked == stop_at; };
        EXPECT_EQ(files::write_data_file(path, varied_data(), esc), FileCondition::aborted) << stop_at;
        EXPECT_EQ(asked, stop_at);
        EXPECT_EQ(slurp(path), old_content) << stop_at;
        EXPECT_EQ(dir.entry_count(), 1u) << stop_at;
    }
    int asked = 0;
    // Never stops the writer, so the count is that of a complete save: 20 records and the final
    // question.
    EXPECT_EQ(files::write_data_file(path, varied_data(), [&] { ++asked; return false; }),
              FileCondition::ok);
    EXPECT_EQ(asked, 21);
}

TEST_F(DataFileOnDisk, AbortOfANewFileLeavesNothing) {
    const std::string path = dir.file("NEW.dat");
    EXPECT_EQ(files::write_data_file(path, varied_data(), [] { return true; }), FileCondition::aborted);
    // Neither the file itself nor a partly written temporary may remain.
    EXPECT_EQ(dir.entry_count(), 0u);
}

TEST_F(DataFileOnDisk, WriteErrorKeepsTheOldFile) {
    const std::string path = dir.file("OLD.dat");
    const std::string old_content = sample("FLEET42.dat");
    spit(path, old_content);
    // A file size limit below the file's size makes the write itself fail (EFBIG).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. With it ignored, the write returns an error that the
    // writer can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. 1000 bytes is less than
    // the data takes, since its 787 line ends alone need 1574.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileCondition result = files::write_data_file(path, varied_data());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal handling belong to the whole process, so both are put back before the
    // checks, which may themselves write output to a file.
    std::signal(SIGXFSZ, previous);
    // EFBIG is reported with the same condition as a full disk.
    EXPECT_EQ(result, FileCondition::disk_full);
    EXPECT_EQ(slurp(path), old_content);
    EXPECT_EQ(dir.entry_count(), 1u);
}

TEST_F(DataFileOnDisk, ErrorConditions) {
    // A directory under a data file's name: the writer must refuse it and leave it in place.
    std::filesystem::create_directory(dir.path() / "SUB.dat");
    EXPECT_EQ(files::write_data_file(dir.file("NODIR/X.dat"), varied_data()),
              FileCondition::path_not_found);
    EXPECT_EQ(files::write_data_file(dir.file("SUB.dat"), varied_data()),
              FileCondition::access_error);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "SUB.dat"));

    data::ProgrammingData pd = varied_data();
    // A missing file in an existing directory and a missing directory are told apart,
    // file_not_found against path_not_found.
    EXPECT_EQ(files::read_data_file(dir.file("NONE.dat"), pd), FileCondition::file_not_found);
    EXPECT_EQ(files::read_data_file(dir.file("NODIR/X.dat"), pd), FileCondition::path_not_found);
    EXPECT_EQ(files::read_data_file(dir.file("SUB.dat"), pd), FileCondition::access_error);
    EXPECT_EQ(pd, varied_data());
}

TEST_F(DataFileOnDisk, APipeIsRefusedAtOnce) {
    const std::string path = dir.file("PIPE.dat");
    // Opening a pipe for reading normally blocks until a writer appears, and reading it blocks
    // until data comes.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Our end keeps a writer on the pipe, so a reader that waits for data would wait for
    // ever; the guard feeds it and goes away after a while, so a reader that waits fails
    // the test instead of hanging it.
    int keep = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(keep, 0);
    std::promise<void> returned;
    // keep may be captured by reference because the thread is joined before the variable goes out
    // of scope.
    std::thread guard([&keep, finished = returned.get_future()] {
        if (finished.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) {
            // Eleven bytes are the nine of the mark and the line end. A reader that waited would
            // get a file with a mark only, which is damaged and not the expected condition.
            EXPECT_EQ(::write(keep, "KT730RV16\r\n", 11), 11);
        }
        ::close(keep);
    });
    data::ProgrammingData pd = varied_data();
    const FileCondition result = files::read_data_file(path, pd);
    // Must come before the join: it wakes the guard at once, which would otherwise sit out its two
    // seconds and write to the pipe.
    returned.set_value();
    guard.join();
    EXPECT_EQ(result, FileCondition::other);
    EXPECT_EQ(pd, varied_data());
}

TEST_F(DataFileOnDisk, DamagedFileLeavesRunDataUntouched) {
    const std::string path = dir.file("BAD.dat");
    auto lines = lines_of(sample("FLEET7.dat"));
    // 500 lines end inside system 9, since 7 + 8 * 59 = 479, so the mark and eight whole systems
    // are good before the damage is met.
    lines.resize(500);
    spit(path, join_lines(lines));
    // Reads straight into the run state, as in the test of a good file, to show that the eight
    // good systems do not reach it.
    screens_state::state().data = varied_data();
    EXPECT_EQ(files::read_data_file(path, screens_state::state().data), FileCondition::damaged);
    EXPECT_EQ(screens_state::state().data, varied_data());
}

TEST_F(DataFileOnDisk, ReplacedFileKeepsItsMode) {
    const std::string path = dir.file("MODE.dat");
    // The old content need not be a data file; the writer replaces whatever regular file is there.
    spit(path, "x");
    // The replacement has to take over the permissions of the old file; a newly created one would
    // get them from the umask.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_EQ(files::write_data_file(path, varied_data()), FileCondition::ok);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

TEST_F(DataFileOnDisk, SaveThroughALinkReplacesTheFileItPointsTo) {
    const std::string real = dir.file("REAL.dat");
    const std::string link = dir.file("LINK.dat");
    spit(real, "old");
    std::filesystem::create_symlink(real, link);
    ASSERT_EQ(files::write_data_file(link, varied_data()), FileCondition::ok);
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // the real one old.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(slurp(real), files::serialise_data(varied_data()));
    // The link and its target, with no temporary beside them.
    EXPECT_EQ(dir.entry_count(), 2u);
}

}  // namespace
