// The three libraries as CMake builds them, held to the map of src/ (src/README.md): each
// library is made of its folders and only of them, the program links both fronts and each
// front only the core, a file of the other system is in no library, and main() is one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layering/map.hpp"

namespace {

namespace fs = std::filesystem;

// These names are looked up in KT_LAYERING_TARGETS and matched against the README's headings, so a
// renamed library must change in CMake, here, in folders_of_library() and in the README together.
const std::vector<std::string> libraries = {"kt730r_core", "kt730r_cli", "kt730r_screens"};

// A name other than the first two falls through to the screens' folders, so a further library
// needs its own line here or it is compared with the wrong set.
const std::set<std::string>& folders_of_library(const std::string& library) {
    if (library == "kt730r_core") return layering::core_folders();
    if (library == "kt730r_cli") return layering::cli_folders();
    return layering::screens_folders();
}

// Sets, because neither the order in which CMake lists things nor a repeated item matters to the
// checks.
struct Target {
    std::set<std::string> sources;  // relative to the source tree, "src/jobs/job.cpp"
    std::set<std::string> links;
};

// A path as CMake gives it, made relative to the source tree by its text alone (the
// Windows build's tests see the Linux paths it was configured with).
std::string in_tree(const std::string& path) {
    // The trailing slash keeps a sibling folder from matching: with the root /a/kt,
    // /a/kt/src/x.cpp becomes src/x.cpp while /a/kt2/src/x.cpp stays whole.
    const std::string root = std::string(KT_SOURCE_DIR) + "/";
    return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
}

// Splits a CMake list at its semicolons. Empty items are dropped, so "a;;b" gives a and b, and an
// empty list gives an empty set.
std::set<std::string> split_list(const std::string& list) {
    std::set<std::string> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ';'))
        if (!item.empty()) out.insert(item);
    return out;
}

// Parsed once, on the first call, from lines of the form "name kind list". A file that cannot be
// opened leaves the map empty, and target() then reports each name it is asked for.
const std::map<std::string, Target>& targets() {
    static const std::map<std::string, Target> read = [] {
        std::map<std::string, Target> out;
        std::ifstream in(KT_LAYERING_TARGETS);
        std::string name, kind, line;
        while (in >> name >> kind) {
            std::getline(in, line);
            // The rest of the line still begins with the blank after the kind, which substr(1)
            // drops. A line with no list is empty, and substr(1) would throw on it.
            const std::string list = line.empty() ? line : line.substr(1);
            // Sources add up over several lines of one target, while a later links line replaces
            // the earlier one. A line of another kind is ignored.
            if (kind == "sources")
                for (const std::string& s : split_list(list)) out[name].sources.insert(in_tree(s));
            else if (kind == "links")
                out[name].links = split_list(list);
        }
        return out;
    }();
    return read;
}

// An unknown name fails the running test but still yields an empty Target, so the caller can go on
// to its other checks. That Target is static because it is returned by reference.
const Target& target(const std::string& name) {
    const auto found = targets().find(name);
    if (found == targets().end()) {
        ADD_FAILURE() << name << " is not in " << KT_LAYERING_TARGETS;
        static const Target none;
        return none;
    }
    return found->second;
}

// "jobs" of "src/jobs/watch.cpp"; "." of "src/main.cpp"; "" outside src/.
std::string src_folder(const std::string& rel) {
    if (rel.rfind("src/", 0) != 0) return "";
    // Skips the four characters of "src/". Only the first slash after them counts, so
    // "src/ui/a/b.cpp" gives "ui".
    const std::string rest = rel.substr(4);
    const auto slash = rest.find('/');
    return slash == std::string::npos ? "." : rest.substr(0, slash);
}

// The sizes are compared first because the subtraction is unsigned and would wrap round for a
// string shorter than the ending.
bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

#ifdef _WIN32
const std::string other_system = "_posix.cpp";
// The console backend (ui/*_windows.cpp) takes the ncurses backend's place.
const std::set<std::string> left_out_here = {"src/ui/terminal_backend.cpp"};
const std::string screens_backend = "src/ui/console_backend_windows.cpp";
// The program's icon and version resource is built into the executable itself.
const std::set<std::string> program_sources = {"src/main.cpp", "src/shell/windows/kt730r.rc"};
#else
const std::string other_system = "_windows.cpp";
// Nothing to name here: the console backend is already ruled out by its _windows.cpp ending. The
// ncurses backend has no such ending, so the Windows branch must name it.
const std::set<std::string> left_out_here = {};
const std::string screens_backend = "src/ui/terminal_backend.cpp";
const std::set<std::string> program_sources = {"src/main.cpp"};
#endif

// Checked both ways: a source from a foreign folder fails on its own line, and a map folder that
// gives the library no source fails the comparison of the sets. A source outside src/ has the
// folder "", which no library owns.
TEST(Targets, EachLibraryIsMadeOfTheFoldersOfTheMap) {
    for (const std::string& library : libraries) {
        std::set<std::string> folders;
        for (const std::string& s : target(library).sources) {
            const std::string folder = src_folder(s);
            EXPECT_TRUE(folders_of_library(library).count(folder)) << library << " holds " << s;
            folders.insert(folder);
        }
        EXPECT_EQ(folders, folders_of_library(library)) << library << " is not made of the folders the map names";
    }
    EXPECT_EQ(target("kt730r").sources, program_sources);
}

TEST(Targets, TheScreensDrawThroughThisSystemsBackend) {
    const std::set<std::string>& screens = target("kt730r_screens").sources;
    EXPECT_TRUE(screens.count(screens_backend)) << "kt730r_screens lacks " << screens_backend;
    for (const std::string& s : left_out_here) EXPECT_FALSE(screens.count(s)) << "kt730r_screens holds " << s;
}

TEST(Targets, EveryFolderUnderSrcIsOnTheMapOnce) {
    std::set<std::string> on_the_map;
    for (const std::string& library : libraries)
        for (const std::string& folder : folders_of_library(library))
            EXPECT_TRUE(on_the_map.insert(folder).second) << folder << " is on the map twice";
    std::set<std::string> under_src;
    // Only the direct subfolders count; main.cpp and the README in src/ itself are passed over.
    for (const auto& entry : fs::directory_iterator(fs::path(KT_SOURCE_DIR) / "src"))
        if (entry.is_directory()) under_src.insert(entry.path().filename().string());
    EXPECT_EQ(under_src, on_the_map);
}

// Goes first from CMake's lists to the map, then from the files on disk back to the lists, so that
// a file nobody added to a library shows up too.
TEST(Targets, EverySourceOfThisSystemIsInItsLibraryAndNoneOfTheOther) {
    std::map<std::string, std::string> library_of;  // source -> library
    for (const std::string& library : libraries)
        for (const std::string& s : target(library).sources) {
            // When the source is already there, emplace changes nothing and it->second is the
            // library that had it first, which the message names.
            const auto [it, fresh] = library_of.emplace(s, library);
            EXPECT_TRUE(fresh) << s << " is in " << it->second << " and in " << library;
            EXPECT_FALSE(ends_with(s, other_system)) << library << " holds " << s << ", a file of the other system";
        }
    const fs::path src = fs::path(KT_SOURCE_DIR) / "src";
    std::size_t looked_at = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        const std::string rel = "src/" + fs::relative(entry.path(), src).generic_string();
        const std::string folder = src_folder(rel);
        // src/main.cpp belongs to the program and not to a library; program_sources covers it.
        if (folder == ".") continue;
        ++looked_at;
        const bool built_here = !ends_with(rel, other_system) && !left_out_here.count(rel);
        const auto found = library_of.find(rel);
        if (!built_here) {
            // The message is evaluated only when the expectation fails, and then found is not
            // end(), so reading found->second is valid.
            EXPECT_TRUE(found == library_of.end()) << rel << " is built into " << found->second;
            continue;
        }
        if (found == library_of.end()) {
            ADD_FAILURE() << rel << " is in no library";
            continue;
        }
        EXPECT_TRUE(folders_of_library(found->second).count(folder)) << rel << " is built into " << found->second;
    }
    // Without this, a wrong source path with no .cpp files in it would skip the loop's checks and
    // pass.
    EXPECT_GT(looked_at, 0u) << "no sources found under " << src;
}

TEST(Targets, TheProgramLinksBothFrontsAndEachFrontTheCoreAlone) {
    const std::set<std::string> both = {"kt730r_cli", "kt730r_screens"};
    std::set<std::string> ours;
    // The prefix picks out our own libraries and lets other link items through. The program may
    // not name kt730r_core directly either, since the set must equal both fronts exactly.
    for (const std::string& l : target("kt730r").links)
        if (l.rfind("kt730r_", 0) == 0) ours.insert(l);
    EXPECT_EQ(ours, both) << "what kt730r links of our libraries";
    for (const std::string& front : both) {
        std::set<std::string> linked;
        for (const std::string& l : target(front).links)
            if (l.rfind("kt730r_", 0) == 0) linked.insert(l);
        EXPECT_EQ(linked, std::set<std::string>{"kt730r_core"}) << "what " << front << " links of our libraries";
    }
    // No underscore in this prefix, so the program's own name is refused along with the libraries.
    // rfind gives npos, not 0, for a name without the prefix.
    for (const std::string& l : target("kt730r_core").links)
        EXPECT_NE(l.rfind("kt730r", 0), 0u) << "the core links " << l;
}

TEST(Sources, MainIsOnlyInSrcMain) {
    // Matched line by line, so the return type and the name must stand on one line. A line that
    // starts with a comment sign does not match.
    const std::regex entry_point(
        R"(^\s*(extern\s+"C"\s+)?int\s+((WINAPI|APIENTRY|__stdcall)\s+)?(main|wmain|WinMain|wWinMain)\s*\()");
    const fs::path src = fs::path(KT_SOURCE_DIR) / "src";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, entry_point))
                found.push_back(fs::relative(entry.path(), src).generic_string() + ":" + std::to_string(n));
    }
    // Fatal, because the next line reads found[0].
    ASSERT_EQ(found.size(), 1u) << "main() in: " << ::testing::PrintToString(found);
    // Cuts the line number off again: "main.cpp:12" becomes "main.cpp".
    EXPECT_EQ(found[0].substr(0, found[0].find(':')), "main.cpp");
}

// The map in src/README.md lists each folder under the heading of its library.
TEST(Map, TheReadmeListsEveryFolderUnderItsLibrary) {
    std::ifstream in(fs::path(KT_SOURCE_DIR) / "src" / "README.md");
    ASSERT_TRUE(in) << "src/README.md is missing";
    const std::regex heading(R"(^##\s.*`(kt730r_[a-z]+)`)");
    // Another heading ends the section, so folder bullets below it are not counted for the library
    // before it. It also matches a library's heading, which is why that pattern is tried first.
    const std::regex other_heading(R"(^#)");
    // Takes lower-case letters and underscores only; a folder with a digit in its name would need
    // a wider pattern.
    const std::regex folder_line(R"(^- `([a-z_]+)/`)");
    std::map<std::string, std::set<std::string>> listed;
    std::string section, line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, heading))
            section = m[1];
        else if (std::regex_search(line, other_heading))
            section.clear();
        else if (!section.empty() && std::regex_search(line, m, folder_line))
            listed[section].insert(m[1]);
    }
    for (const std::string& library : libraries)
        EXPECT_EQ(listed[library], folders_of_library(library)) << "the folders src/README.md lists for " << library;
}

}  // namespace
