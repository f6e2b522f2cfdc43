// Every command that reads a file the user names says the same reason for the same file:
// a directory, a missing file, a missing directory, one it may not read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli_run.hpp"
#include "files/temp_dir.hpp"

namespace {

const std::string samples = KT_SAMPLES_DIR;

struct Reader {
    const char* what;
    // The arguments with F for the file under test.
    std::vector<std::string> args;
    // What the command puts before "F: reason" and between F and the reason.
    std::string before, between;
    bool lists_the_rest = false;  // radios lists what it could read, also when a log fails
};

std::vector<Reader> readers(const std::string& records) {
    const std::string fleet = samples + "/FLEET7.dat";
    return {
        {"check", {"check", "F"}, "", ""},
        {"show", {"show", "F"}, "", ""},
        {"diff", {"diff", fleet, "F"}, "", ""},
        {"export", {"export", "F"}, "", ""},
        {"import", {"import", "F"}, "", ""},
        {"import's base", {"import", "DOC", "--base", "F"}, "", ""},
        {"radios' log", {"radios", "--records", records, "--log", "F"}, "", "", true},
        {"the plan", {"program", fleet, "--port", "demo", "--records", records, "--plan", "F"}, "", "cannot read the plan: "},
        {"the password file",
         {"read", "--port", "demo", "--records", records, "--password-file", "F"},
         "--password-file: ",
         "cannot read the file: "},
    };
}

class EveryCommand : public ::testing::Test {
protected:
    testing_files::TempDir dir;

    void expect_reason(const std::string& file, const std::string& reason) {
        testing_files::spit(dir.file("DOC.yaml"), "common: {ani_code: \"1\"}\n");
        for (const Reader& r : readers(dir.file("records"))) {
            SCOPED_TRACE(std::string(r.what) + " of " + file);
            std::vector<std::string> args = r.args;
            for (std::string& a : args) {
                if (a == "F") a = file;
                if (a == "DOC") a = dir.file("DOC.yaml");
            }
            const cli_test::Run run = cli_test::run(args);
            EXPECT_EQ(run.status, 2);
            if (!r.lists_the_rest) {
                EXPECT_EQ(run.out, "");
            }
            const std::string line = "kt730r: " + r.before + file + ": " + r.between + reason + "\n";
            EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
        }
    }
};

TEST_F(EveryCommand, SaysADirectoryIsADirectory) { expect_reason(dir.path().string(), "is a directory"); }

TEST_F(EveryCommand, SaysAMissingFileIsMissing) { expect_reason(dir.file("missing.dat"), "no such file"); }

TEST_F(EveryCommand, SaysAMissingDirectoryIsMissing) { expect_reason(dir.file("gone/a.dat"), "no such directory"); }

TEST_F(EveryCommand, SaysAFileItMayNotReadIsPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    testing_files::spit(dir.file("locked.dat"), "KT730RV16\r\n");
    ::chmod(dir.file("locked.dat").c_str(), 0);
    expect_reason(dir.file("locked.dat"), "permission denied");
}

}  // namespace
