// The subcommands' command lines: what is understood and what is refused, in one table.
#include <gtest/gtest.h>

#include "cli/arguments.hpp"
#include "files/temp_dir.hpp"

namespace {

using cli::Command;

// One command line, beginning with the subcommand and without the program's name, and the outcome
// expected for it.
struct Case {
    std::vector<std::string> args;
    std::string error;  // a part of the message; empty when understood
};

// The rows have no names of their own and are only numbered, so printing the arguments is what
// identifies a failing row.
void PrintTo(const Case& c, std::ostream* os) {
    for (const auto& a : c.args) *os << a << ' ';
}

class Arguments : public ::testing::TestWithParam<Case> {};

TEST_P(Arguments, AreUnderstoodOrRefusedWithAReason) {
    const cli::Parsed p = cli::parse_arguments(GetParam().args);
    // The empty case needs its own comparison: find("") succeeds in any string, so the search
    // below would accept every refusal as understood.
    if (GetParam().error.empty())
        EXPECT_EQ(p.error, "");
    else
        EXPECT_NE(p.error.find(GetParam().error), std::string::npos) << p.error;
}

// Several rows work in pairs that mark a limit. The demo port may be repeated, but /dev/a given
// twice is refused. --unit-start takes 1fF, in either letter case, but not the four digits of
// 1000. TOOLONGPW has nine characters, one above the limit of 8. "-" is accepted for one input,
// and refused as soon as two inputs of the same run ask for it. After "--" a name such as
// --odd-name.dat is a file, while --bogus before it is an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    ::testing::Values(
        Case{{"check", "A.dat"}, ""}, Case{{"check"}, "needs a data file"},
        Case{{"check", "A.dat", "B.dat"}, "too many files"}, Case{{"diff", "A.dat"}, "two data files"},
        Case{{"diff", "A.dat", "B.dat", "--json"}, ""}, Case{{"show", "A.dat", "--title", "FLEET"}, ""},
        Case{{"show", "A.dat", "--title"}, "--title: 1 required TEXT missing"}, Case{{"ports", "--json"}, ""},
        Case{{"ports", "A.dat"}, "takes no file"}, Case{{"read"}, "--port is required"},
        Case{{"read", "--port=demo", "-o", "OUT.dat", "--quiet"}, ""},
        Case{{"read", "--port", "demo", "--title", "X"}, "does not take --title"},
        Case{{"program", "A.dat", "--port", "/dev/ttyUSB0", "--no-backup", "--no-verify"}, ""},
        Case{{"program", "A.dat", "--port", "demo", "--protect", "SECRET", "--message", "CALL 555 0100"}, ""},
        Case{{"program", "A.dat", "--port", "demo", "--message", "HELLO"}, "--message requires --protect"},
        Case{{"program", "A.dat", "--port", "demo", "--protect", "TOOLONGPW"}, "at most 8"},
        Case{{"program", "A.dat", "--port", "demo", "--protect", "TWO WORD"}, "without blanks"},
        Case{{"program", "A.dat", "--port", "demo", "--protect", "PW", "--message",
              "A MESSAGE OF MORE THAN 23 CHARACTERS"},
             "at most 23"},
        Case{{"program", "A.dat", "--port", "demo", "--no-backup=yes"}, "takes no value"},
        Case{{"verify", "A.dat", "--port", "demo", "--password", "PW", "--password-file", "f"}, "--password excludes --password-file"},
        Case{{"verify", "A.dat", "--port", "/dev/a", "--port", "/dev/b", "--port", "demo", "--port", "demo"}, ""},
        Case{{"verify", "A.dat", "--port", "/dev/a", "--port", "/dev/b", "--port", "/dev/a"}, "/dev/a given twice"},
        Case{{"read", "--port", "/dev/a", "--port", "/dev/b", "-o", "OUT.dat"}, "-o names one file"},
        Case{{"read", "--port", "/dev/a", "--port", "/dev/b", "--keep-going"}, ""},
        Case{{"program", "A.dat", "--port", "demo", "--plan", "p.csv", "--unit-start", "100"}, "--plan excludes --unit-start"},
        Case{{"program", "A.dat", "--port", "demo", "--plan", "p.csv", "--ani-start", "100"}, "--plan excludes --ani-start"},
        Case{{"program", "A.dat", "--port", "demo", "--unit-start", "1000"}, "one to three hexadecimal"},
        Case{{"program", "A.dat", "--port", "demo", "--unit-start", "1fF", "--ani-start", "5001"}, ""},
        Case{{"verify", "A.dat", "--port", "demo", "--plan", "p.csv"}, ""},
        Case{{"verify", "A.dat", "--port", "demo", "--unit-start", "1fF", "--ani-start", "5001"}, ""},
        Case{{"verify", "A.dat", "--port", "demo", "--plan", "p.csv", "--unit-start", "1"}, "--plan excludes --unit-start"},
        Case{{"read", "--port", "demo", "--plan", "p.csv"}, "does not take --plan"},
        Case{{"read", "--port", "demo", "--unit-start", "1"}, "does not take --unit-start"},
        Case{{"verify", "A.dat", "--port", "demo", "--no-verify"}, "does not take"},
        Case{{"program", "A.dat", "--port", "demo", "--plan", "-"}, ""},
        Case{{"program", "-", "--port", "demo", "--plan", "-"}, "only one of"},
        Case{{"program", "A.dat", "--port", "demo", "--plan", "-", "--protect-file", "-"}, "only one of"},
        Case{{"read", "--port", "demo", "--password-file", "-"}, ""},
        Case{{"check", "--bogus", "A.dat"}, "unknown option '--bogus'"},
        Case{{"check", "--", "--odd-name.dat"}, ""}, Case{{"check", "--help"}, ""},
        Case{{"frobnicate"}, "unknown subcommand"}));

// The table looks only at the error; this test checks that the values land in the right options.
// It mixes both ways of giving a value, "--records=/tmp/r" in one argument and "--port" with the
// value in the next.
TEST(Arguments, KeepWhatTheyTake) {
    const cli::Parsed p = cli::parse_arguments(
        {"program", "FLEET.dat", "--port", "/dev/ttyUSB0", "--no-verify", "--records=/tmp/r", "--protect", "PW1", "--json"});
    // An assertion that ends the test, since after a refusal the checks below would only add
    // failures that follow from it.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.command, Command::program);
    EXPECT_EQ(p.options.files, std::vector<std::string>{"FLEET.dat"});
    EXPECT_EQ(p.options.ports, std::vector<std::string>{"/dev/ttyUSB0"});
    EXPECT_TRUE(p.options.no_verify);
    // Guards against --no-verify switching off the backup too: the two are separate options.
    EXPECT_FALSE(p.options.no_backup);
    EXPECT_EQ(p.options.records_dir, "/tmp/r");
    EXPECT_EQ(p.options.protect, "PW1");
    EXPECT_TRUE(p.options.json);
}

// Covers reading a secret and the reasons for failing to. The return value tells success, and the
// message begins with the path as it was given.
TEST(Arguments, SecretFileGivesItsFirstLine) {
    testing_files::TempDir dir;
    // The first line ends in CR LF, so the expected S3CRET shows that both characters are removed.
    // A CR left behind would become a seventh character of the password.
    testing_files::spit(dir.file("pw"), "S3CRET\r\nsecond line\n");
    std::string secret, error;
    ASSERT_TRUE(cli::read_secret_file(dir.file("pw"), secret, error));
    EXPECT_EQ(secret, "S3CRET");
    // The same error string is passed to each call and compared whole, so every failure must
    // replace the former message and not add to it.
    EXPECT_FALSE(cli::read_secret_file(dir.file("missing"), secret, error));
    EXPECT_EQ(error, dir.file("missing") + ": cannot read the file: no such file");
    // A directory is no file of a password, not an empty one.
    EXPECT_FALSE(cli::read_secret_file(dir.path().string(), secret, error));
    EXPECT_EQ(error, dir.path().string() + ": cannot read the file: is a directory");
    // Here the directory of the file is missing too, and the message must say so: "no such
    // directory" and not the "no such file" of the case above.
    EXPECT_FALSE(cli::read_secret_file(dir.file("gone/pw"), secret, error));
    EXPECT_EQ(error, dir.file("gone/pw") + ": cannot read the file: no such directory");
}

// Looks for fixed pieces of the help text, so rewording one of them there means changing it here
// as well. The environment variable is checked by its exact name, as scripts would depend on it.
TEST(Arguments, HelpNamesEveryExitStatusAndTheSafeWaysToGiveAPassword) {
    const std::string usage = cli::usage_text();
    for (const char* part : {"Exit status: 0", "1 a radio or link failure", "2 usage", "3 the data check",
                             "4 verify found differences", "--password-file", "KT730R_PASSWORD"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
