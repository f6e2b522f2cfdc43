/*
 * Checks what is kept on disk about each transfer: a backup of the radio's data and a line in the
 * programming log. The tests cover the SHA-256 digest over the frames, the choice of the records
 * directory, the time formats, the naming of backups and the exact text of the log. Backups and
 * log both live under one records directory, which the writing functions create when it is not
 * there. One test appends from several threads at once, since transfers may share a log.
 */
#include "records/records.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <thread>

#include "data/operations.hpp"
#include "files/file_format.hpp"
#include "files/temp_dir.hpp"

namespace {

using testing_files::slurp;
using testing_files::TempDir;
namespace fs = std::filesystem;

// 2026-12-23 21:30:00 UTC
const records::Clock::time_point sample_time = records::Clock::from_time_t(1798061400);

class RecordsTest : public ::testing::Test {
protected:
    // Only named here, not created, so the first keep_backup or append_log has to make it. The
    // test for unwritable records relies on this to put a plain file in its place.
    fs::path place() const { return dir.path() / "records"; }
    TempDir dir;
};

// Sets or removes an environment variable for the length of a scope and puts the former state back
// at its end. A null value removes the variable, while "" sets it to empty, and the tests need
// both. The environment belongs to the whole process, so a value left behind would reach later
// tests.
struct EnvGuard {
    std::string name;
    std::optional<std::string> old;
    EnvGuard(const char* n, const char* value) : name(n) {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* v = std::getenv(n)) old = v;
        if (value) ::setenv(n, value, 1); else ::unsetenv(n);
    }
    ~EnvGuard() {
        // A variable that was not set before is removed again, not left empty.
        if (old) ::setenv(name.c_str(), old->c_str(), 1); else ::unsetenv(name.c_str());
    }
};

TEST(Sha256, KnownDigests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The million bytes are exactly 15625 blocks of 64, so the padding needs a block of its own.
    // Only the size is printed on failure, not the input.
    for (const auto& c : cases) EXPECT_EQ(records::sha256_hex(c.input), c.digest) << c.input.size();
    // Frames are joined with nothing between them, so where one ends does not affect the digest.
    EXPECT_EQ(records::frames_digest({"ab", "c"}), records::sha256_hex("abc"));
    // Frames hashed one after another across block edges give the digest of the whole.
    const std::vector<std::string> frames = {std::string(70, 'x'), "", std::string(63, 'y'), std::string(129, 'z')};
    // The lengths 70, 0, 63 and 129 leave 6, 6, 5 and 6 bytes waiting in a partly filled block, so
    // each frame that is not empty crosses a block edge. The empty frame adds nothing and is left
    // out of the sum.
    EXPECT_EQ(records::frames_digest(frames), records::sha256_hex(frames[0] + frames[2] + frames[3]));
}

TEST(RecordsDir, ChosenThenXdgThenHome) {
    {
        // Lives in a block of its own so that the variable is restored before the cases below set
        // it anew.
        EnvGuard xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(records::records_dir({}), fs::path("/srv/data/kt730r"));
        EXPECT_EQ(records::records_dir("/tmp/mine"), fs::path("/tmp/mine"));
        // The log names backups by this path, so a relative one is made whole once.
        EXPECT_EQ(records::records_dir("./rec/../mine"), fs::current_path() / "mine");
    }
    EnvGuard home("HOME", "/home/dealer");
    // Unset, empty and relative values must all fall back to HOME. The cast gives the list one
    // element type; a bare nullptr beside string literals would not compile.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        EnvGuard x("XDG_DATA_HOME", xdg);
        EXPECT_EQ(records::records_dir({}), fs::path("/home/dealer/.local/share/kt730r")) << (xdg ? xdg : "unset");
    }
}

// The compact form has no colons and goes into backup names; the longer one is the time column of
// the log.
TEST(RecordsTime, UtcForms) {
    EXPECT_EQ(records::compact_utc(sample_time), "20261223T213000Z");
    EXPECT_EQ(records::iso_utc(sample_time), "2026-12-23T21:30:00Z");
}

TEST_F(RecordsTest, BackupIsADataFileNamedBySerialAndTime) {
    data::ProgrammingData d;
    data::set_startup_common_defaults(d.common);
    d.common.ani_code = "1234";
    std::string error;
    const auto path = records::keep_backup(place(), files::serialise_data(d), "U4A7C01", sample_time, error);
    // The path is empty when the backup could not be kept, so this must hold before it is
    // dereferenced.
    ASSERT_TRUE(path) << error;
    EXPECT_EQ(*path, dir.path() / "records/backups/U4A7C01-20261223T213000Z.dat");
    data::ProgrammingData back;
    // The decltype names the type of the result without spelling it out; the call inside it is
    // never run.
    EXPECT_EQ(files::read_data_file(path->string(), back), decltype(files::read_data_file("", back))::ok);
    // Compares the serialised text, so the backup must load as a data file and write out the same
    // again.
    EXPECT_EQ(files::serialise_data(back), files::serialise_data(d));

    // A second read within the same second keeps the first backup.
    const auto second = records::keep_backup(place(), files::serialise_data(d), "U4A7C01", sample_time, error);
    ASSERT_TRUE(second) << error;
    // The count goes between the time and the extension, which keeps the name readable as a
    // backup.
    EXPECT_EQ(second->filename(), "U4A7C01-20261223T213000Z-2.dat");
    EXPECT_TRUE(fs::exists(*path));
}

// Letters, digits, "-" and "_" pass, up to 32 characters: the case of 32 is kept and the one of 33
// is not. Anything else gives UNKNOWN as a whole and is not patched up, so a file never carries a
// serial that was altered.
TEST(SerialFileStem, KeepsAFitSerialAndNamesAnyOtherUnknown) {
    const std::pair<const char*, const char*> cases[] = {
        {"U4A7C01", "U4A7C01"}, {"u-1_B", "u-1_B"}, {"", "UNKNOWN"}, {"U1.2", "UNKNOWN"},
        {"../x", "UNKNOWN"}, {"U 1", "UNKNOWN"}, {"U\1", "UNKNOWN"},
        {"123456789012345678901234567890AB", "123456789012345678901234567890AB"},
        {"123456789012345678901234567890ABC", "UNKNOWN"},
    };
    for (const auto& [serial, stem] : cases) EXPECT_EQ(records::serial_file_stem(serial), stem) << serial;
}

// A bad serial must not cost the user the backup: it is still written, inside the backups
// directory, even when the serial contains "../".
TEST_F(RecordsTest, SerialUnfitForAFileNameIsUnknown) {
    data::ProgrammingData d;
    std::string error;
    for (const char* serial : {"", "../../etc/x", "U12 34", "U1/2"}) {
        const auto path = records::keep_backup(place(), files::serialise_data(d), serial, sample_time, error);
        ASSERT_TRUE(path) << error;
        EXPECT_EQ(path->parent_path(), dir.path() / "records/backups") << serial;
        // Only the start is compared. All four backups have the same name and time, so the later
        // ones get a count added.
        EXPECT_EQ(path->filename().string().rfind("UNKNOWN-20261223T213000Z", 0), 0u) << serial;
    }
}

TEST_F(RecordsTest, UnwritableRecordsAreAnErrorNamingThePath) {
    // A plain file where the directory should be: fails for root too.
    testing_files::spit((dir.path() / "records").string(), "x");
    data::ProgrammingData d;
    std::string error;
    EXPECT_FALSE(records::keep_backup(place(), files::serialise_data(d), "U1", sample_time, error));
    EXPECT_NE(error.find((dir.path() / "records").string()), std::string::npos) << error;
    // Emptied so that the check below cannot pass on the message left by keep_backup.
    error.clear();
    EXPECT_FALSE(records::append_log(place(), {}, error));
    EXPECT_NE(error.find((dir.path() / "records").string()), std::string::npos) << error;
}

// Appends twice and compares the whole file, so a second header, a missing newline or a changed
// column would show.
TEST_F(RecordsTest, LogHasOneHeaderAndQuotesWhatCsvNeeds) {
    records::LogEntry e;
    e.when = sample_time;
    e.port = "/dev/ttyUSB0";
    e.serial = "U4A7C01";
    e.data_file = "/r/fleet, north \"A\".dat";
    e.frames_sha256 = std::string(64, 'a');
    e.outcome = "programmed";
    e.verified = "yes";
    e.seconds = 12.34;
    e.backup = "/r/backups/U4A7C01-20261223T213000Z.dat";
    e.identity = "ANI 1001, unit 101";
    std::string error;
    ASSERT_TRUE(records::append_log(place(), e, error)) << error;
    e.outcome = "failed";
    e.reason = "no answer: block write 0090, \"late\"\r\nsecond line";
    ASSERT_TRUE(records::append_log(place(), e, error)) << error;
    // Written by hand, not with log_line, to pin the format itself: inner quotes are doubled,
    // 12.34 becomes 12.3, and the closing comma stands before an empty reason.
    const std::string expected_line = "2026-12-23T21:30:00Z,/dev/ttyUSB0,U4A7C01,\"/r/fleet, north \"\"A\"\".dat\"," +
                                      std::string(64, 'a') + ",programmed,yes,12.3," + e.backup + ",\"ANI 1001, unit 101\",";
    const std::string text = slurp((dir.path() / "records/programming-log.csv").string());
    std::string second_line = expected_line;
    // The outcome is the first place where "programmed" occurs in the line, and 10 is its length.
    second_line.replace(second_line.find("programmed"), 10, "failed");
    // The reason is the last column, kept on its one line.
    second_line += "\"no answer: block write 0090, \"\"late\"\"  second line\"";
    EXPECT_EQ(text, std::string(records::log_header) + "\n" + expected_line + "\n" + second_line + "\n");
    // The two newest columns stay at the end, so the columns before them keep the places they have
    // in older logs.
    EXPECT_TRUE(std::string(records::log_header).ends_with(",identity,reason"));
}

// A data file named from the working directory is named from the root in the log, which
// outlives that directory; standard input stays "-".
TEST_F(RecordsTest, TheLogNamesTheDataFileFromTheRoot) {
    const std::string here = std::filesystem::current_path().string();
    const std::string up = std::filesystem::current_path().parent_path().string();
    const std::pair<std::string, std::string> cases[] = {
        {"../s/FLEET7.dat", (std::filesystem::path(up) / "s/FLEET7.dat").string()},
        {"FLEET7.dat", here + "/FLEET7.dat"},
        {"/a/./b/../F.dat", "/a/F.dat"},
        {"-", "-"},
        {"", ""},
    };
    for (const auto& [given, logged] : cases) {
        // Each case starts a new log, otherwise the search below could find the line of an earlier
        // case.
        std::filesystem::remove(dir.path() / "records/programming-log.csv");
        records::LogEntry e;
        e.when = sample_time;
        e.data_file = given;
        std::string error;
        ASSERT_TRUE(records::append_log(place(), e, error)) << error;
        const std::string text = slurp((dir.path() / "records/programming-log.csv").string());
        // Port and serial are empty, hence three commas before the file name. The newline in front
        // ties the match to the start of a line.
        EXPECT_NE(text.find("\n2026-12-23T21:30:00Z,,," + logged + ","), std::string::npos) << given << ": " << text;
    }
}

// Eight writers append 50 lines each to one log that does not exist yet, so creating the file and
// writing its header are contested as well.
TEST_F(RecordsTest, LinesOfTransfersAtOnceNeverInterleave) {
    constexpr int threads = 8, lines_each = 50;
    std::vector<std::thread> pool;
    // Shared by reference with the threads, which only read it, and it outlives them because they
    // are joined below. The name does not get in the way of records::append_log, as a name before
    // "::" is looked up among namespaces and types only.
    const fs::path records = place();
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t, &records] {
            records::LogEntry e;
            e.port = "/dev/ttyUSB" + std::to_string(t);
            e.serial = "U00000" + std::to_string(t);
            // Each thread fills its lines with its own letter, so a mixture of two writers is
            // visible in the text.
            e.backup = std::string(300, 'a' + t);  // long lines make a torn write likely
            std::string error;
            for (int i = 0; i < lines_each; ++i) EXPECT_TRUE(records::append_log(records, e, error)) << error;
        });
    for (auto& th : pool) th.join();
    const std::string text = slurp((dir.path() / "records/programming-log.csv").string());
    const auto lines = files::split_lines(text);
    // One header and 8 times 50 entries make 401 lines; a second header or a split line would
    // change the count.
    ASSERT_EQ(lines.size(), 1u + threads * lines_each);
    EXPECT_EQ(lines[0], records::log_header);
    std::map<std::string, int> per_port;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        const auto port_start = l.find(",/dev/ttyUSB") + 1;
        const std::string port(l.substr(port_start, l.find(',', port_start) - port_start));
        // Works out the writer's letter from the last digit of the port: ttyUSB3 gives "d". It
        // holds for up to ten threads, where the port number is one digit.
        const char mark = static_cast<char>('a' + (port.back() - '0'));
        // 302 is the 300 letters plus the two commas before the empty identity and reason.
        ASSERT_EQ(l.substr(l.size() - 302), std::string(300, mark) + ",,") << "line " << i;
        ++per_port[port];
    }
    for (const auto& [port, n] : per_port) EXPECT_EQ(n, lines_each) << port;
    EXPECT_EQ(per_port.size(), static_cast<std::size_t>(threads));
}

}  // namespace
