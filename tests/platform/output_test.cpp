// The outputs the user names: a file (or a link to one) is replaced whole, "-" is standard
// output, a device or a pipe is written as it is and never replaced by a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "files/temp_dir.hpp"
#include "platform/whole_file.hpp"

namespace {

namespace fs = std::filesystem;
using platform::FileCondition;
using testing_files::slurp;
using testing_files::spit;
using testing_files::TempDir;

const std::vector<std::string> pieces{"KT730RV16\r\n", "one\r\n", "two\r\n"};
const std::string whole = "KT730RV16\r\none\r\ntwo\r\n";

// A node made here as root; a test without it is skipped.
bool make_node(const fs::path& path, mode_t kind, unsigned major, unsigned minor) {
    return ::mknod(path.c_str(), kind | 0666, makedev(major, minor)) == 0;
}

struct LinkCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    const char* written;                                    // the name that gets the data
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

class OutputThroughLinks : public ::testing::TestWithParam<LinkCase> {
protected:
    TempDir dir;
};

// The link stays a link; the file at its end gets the data, also when it did not exist.
TEST_P(OutputThroughLinks, ReplaceTheFileAtTheEndAndKeepEveryLink) {
    const LinkCase& c = GetParam();
    spit(dir.file("real.dat"), "old");
    for (const auto& [name, to] : c.links) fs::create_symlink(to, dir.path() / name);
    std::string why;
    ASSERT_EQ(platform::write_output(dir.file(c.links.back().first), pieces, why), FileCondition::ok) << why;
    for (const auto& [name, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
    EXPECT_EQ(slurp(dir.file(c.written)), whole);
    // No temporary left behind: the real file, the new one if any, and the links.
    EXPECT_EQ(dir.entry_count(), 1 + c.links.size() + (std::string(c.written) != "real.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputThroughLinks,
    ::testing::Values(LinkCase{"relative", {{"out.dat", "real.dat"}}, "real.dat"},
                      LinkCase{"chain", {{"one.dat", "real.dat"}, {"two.dat", "one.dat"}}, "real.dat"},
                      LinkCase{"to_a_file_not_made_yet", {{"out.dat", "new.dat"}}, "new.dat"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Output, AbsoluteLinkReplacesItsTarget) {
    TempDir dir;
    spit(dir.file("real.dat"), "old");
    fs::create_symlink(dir.path() / "real.dat", dir.path() / "out.dat");
    std::string why;
    ASSERT_EQ(platform::write_output(dir.file("out.dat"), pieces, why), FileCondition::ok) << why;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "out.dat"));
    EXPECT_EQ(slurp(dir.file("real.dat")), whole);
}

TEST(Output, DashIsStandardOutput) {
    TempDir dir;
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* out = ::open_memstream(&buf, &len);
    std::string why;
    EXPECT_EQ(platform::write_output("-", pieces, why, out), FileCondition::ok);
    std::fclose(out);
    EXPECT_EQ(std::string(buf, len), whole);
    std::free(buf);
    EXPECT_EQ(dir.entry_count(), 0u);
}

TEST(Output, APipeGetsTheDataAndStaysAPipe) {
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Its reader is there first, as a reader of a named pipe is; the data fit the pipe's
    // buffer, so the write ends before anything is read.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string why;
    EXPECT_EQ(platform::write_output(fifo, pieces, why), FileCondition::ok) << why;
    std::string got(4096, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_GT(n, 0);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(got, whole);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir.entry_count(), 1u);
}

struct NodeCase {
    const char* what;
    mode_t kind;
    unsigned major, minor;
    FileCondition condition;
    const char* why;  // empty: written
};

void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.what; }

class OutputToANode : public ::testing::TestWithParam<NodeCase> {};

// A device node is never replaced: a character device is written as it is (and its own
// failure named), a block device refused. The node itself is looked at again afterwards.
TEST_P(OutputToANode, IsWrittenStraightOrRefusedAndStaysANode) {
    const NodeCase& c = GetParam();
    TempDir dir;
    const fs::path node = dir.path() / "node";
    if (!make_node(node, c.kind, c.major, c.minor)) GTEST_SKIP() << "mknod needs root";
    std::string why;
    EXPECT_EQ(platform::write_output(node.string(), pieces, why), c.condition);
    EXPECT_EQ(why, c.why);
    struct stat st {};
    ASSERT_EQ(::lstat(node.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    EXPECT_EQ(st.st_rdev, makedev(c.major, c.minor));
    EXPECT_EQ(dir.entry_count(), 1u);
    // The screens' whole-file write never renames over it either.
    EXPECT_EQ(platform::write_file_atomically(node.string(), pieces), FileCondition::access_error);
    ASSERT_EQ(::lstat(node.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputToANode,
    ::testing::Values(NodeCase{"null", S_IFCHR, 1, 3, FileCondition::ok, ""},
                      NodeCase{"full", S_IFCHR, 1, 7, FileCondition::disk_full, "disk full"},
                      NodeCase{"block_device", S_IFBLK, 7, 0, FileCondition::access_error,
                               "is neither a file nor a character device nor a pipe"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Output, ProblemsAreFoundBeforeAnythingIsWrittenAndNamedAsTheyAre) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    spit(dir.file("plain"), "x");
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("sub"), "is a directory"},
        {dir.file("gone/out.dat"), "no such directory"},
        {dir.file("plain/out.dat"), dir.file("plain") + " is not a directory"},
        {dir.file("new.dat"), ""},
        {"-", ""},
    };
    for (const auto& [path, why] : cases) {
        EXPECT_EQ(platform::output_problem(path), why) << path;
        std::string written_why;
        const FileCondition c = platform::write_output(path == "-" ? dir.file("x") : path, pieces, written_why);
        if (why.empty()) EXPECT_EQ(c, FileCondition::ok) << path;
        else EXPECT_EQ(written_why, why) << path;
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
}

}  // namespace
