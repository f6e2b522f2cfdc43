/*
 * Tests the text rules for paths that the file dialogs build on: splitting off a directory,
 * joining, matching the data extension, listing directory levels and cutting at an asterisk. Slash
 * and backslash both count as separators. The functions are called on plain strings, so none of
 * these paths has to exist.
 */
#include "files/file_paths.hpp"

#include "data/text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DialogPaths, DirectoryOfAFullNameAsDataPathKeepsIt) {
    struct Case {
        const char* full;
        const char* dir;
    } cases[] = {
        {"/OLD/RADIO1.dat", "/OLD"},        // the final separator goes
        {"/RADIO1.dat", "/"},               // the root stays the root
        {"C:\\OLD\\RADIO1.dat", "C:\\OLD"},  // DOS separators are separators too
        {"/home/dealer\\RADIO1.dat", "/home/dealer"},
        {"sub/RADIO1.dat", "sub"},
        {"RADIO1.dat", ""},                 // the working directory
    };
    for (const auto& c : cases) EXPECT_EQ(files::directory_of(c.full), c.dir) << c.full;
}

TEST(DialogPaths, JoinKeepsTheSeparatorTheDirectoryWasTypedWith) {
    // A separator is added when the directory has none at its end, and its kind follows the
    // directory: "C:\\DATA" gets a backslash, "data" with no separator gets a slash. An empty
    // directory adds nothing, or the name would land in the root.
    EXPECT_EQ(files::join_path("/data", "CUST.dat"), "/data/CUST.dat");
    EXPECT_EQ(files::join_path("/data/", "CUST.dat"), "/data/CUST.dat");
    EXPECT_EQ(files::join_path("C:\\DATA", "CUST.dat"), "C:\\DATA\\CUST.dat");
    EXPECT_EQ(files::join_path("data", "CUST.dat"), "data/CUST.dat");
    EXPECT_EQ(files::join_path("", "CUST.dat"), "CUST.dat");
    EXPECT_EQ(files::native_path("C:\\DATA\\CUST.dat"), "C:/DATA/CUST.dat");
}

TEST(DialogPaths, DataPatternMatchesAnyLetterCase) {
    // The extension alone is enough, even with no name before it. It must stand at the very end,
    // so "A.dat~" and "A.data" fail.
    for (const char* yes : {"A.dat", "B.DAT", "c.Dat", "FLEET42.dat", ".dat"}) EXPECT_TRUE(files::matches_data_pattern(yes)) << yes;
    for (const char* no : {"dat", "A.da", "A.dat~", "A.data", "Adat", "th1.tst"})
        EXPECT_FALSE(files::matches_data_pattern(no)) << no;
}

TEST(DialogPaths, DirectoryLevelsBelowTheRoot) {
    using V = std::vector<std::string>;
    EXPECT_EQ(files::directory_levels("/A/B/"), (V{"/A/", "/A/B/"}));
    EXPECT_EQ(files::directory_levels("\\A\\"), (V{"\\A\\"}));
    // A doubled separator makes no level of its own, but stays in the text of the levels below it.
    EXPECT_EQ(files::directory_levels("/A//B/"), (V{"/A/", "/A//B/"}));
    EXPECT_EQ(files::directory_levels("/"), V{});
}

TEST(DialogPaths, AsteriskAndBlanks) {
    // The string is cut in place and the result says whether there was an asterisk, which is what
    // tells a caller to show its message. Without one the string stays as it was.
    std::string s = "CUST*1";
    EXPECT_TRUE(files::cut_at_asterisk(s));
    EXPECT_EQ(s, "CUST");
    s = "*";
    EXPECT_TRUE(files::cut_at_asterisk(s));
    EXPECT_EQ(s, "");
    s = "PLAIN";
    EXPECT_FALSE(files::cut_at_asterisk(s));
    EXPECT_EQ(data::trim_blanks("  A B  "), "A B");
    EXPECT_EQ(data::trim_blanks("   "), "");
    EXPECT_EQ(files::last_part("/a\\b/C.dat"), "C.dat");
    EXPECT_TRUE(files::is_absolute_path("\\DATA"));
    EXPECT_FALSE(files::is_absolute_path("DATA"));
}

}  // namespace
