// Every folder under src/ may include only from the folders below it. The table is the
// layering of the program; a new include across folders must fit it or change it here.
// Whatever the command line includes, file by file, must never reach the screens, nor the
// screens the command line, nor the core either front.
#include <gtest/gtest.h>

#include "layering/map.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <queue>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Edges = std::map<std::string, std::set<std::string>>;

const Edges& allowed() {
    static const Edges edges = {
        // src/main.cpp, above both fronts
        {".", {"shell", "cli", "platform"}},
        {"shell", {"codeplug", "transfer_screens", "jobs", "editors", "check_screens", "file_screens", "print_screens", "files",
                   "print", "option_screens", "records", "radio_link", "fleet", "dialogs", "screens_state", "check", "data",
                   "ui", "platform"}},
        {"cli", {"codeplug", "jobs", "radio_link", "records", "fleet", "files", "check", "print", "data", "platform"}},
        // the text codeplug: the field vocabulary and rules of check/, written as YAML or JSON
        {"codeplug", {"files", "check", "data", "platform"}},
        {"transfer_screens", {"jobs", "radio_link", "records", "fleet", "files", "option_screens", "dialogs", "screens_state",
                              "check", "data", "ui", "platform"}},
        // The screens of the core's subsystems: the data check's boxes, the file dialogs and
        // the file error boxes, the print dialog.
        {"check_screens", {"check", "screens_state", "data", "ui"}},
        {"file_screens", {"files", "dialogs", "screens_state", "data", "ui", "platform"}},
        {"print_screens", {"print", "dialogs", "screens_state", "data", "ui", "platform"}},
        {"editors", {"dialogs", "check", "screens_state", "data", "ui"}},
        {"option_screens", {"radio_link", "dialogs", "check", "screens_state", "data", "ui"}},
        {"dialogs", {"data", "check", "screens_state", "ui"}},
        // the screens' run-wide state: the data being edited and the run's settings
        {"screens_state", {"data"}},
        // The core: no screen.
        // the dealer's jobs on one radio: backup, program, verify, log line
        {"jobs", {"radio_link", "records", "fleet", "files", "check", "data", "platform"}},
        // the identity of each radio of a fleet, held to the editors' rules
        {"fleet", {"check", "data", "platform"}},
        {"records", {"data", "platform"}},
        {"files", {"data", "platform"}},
        {"print", {"check", "data", "platform"}},
        // the serial port is a platform port
        {"radio_link", {"data", "platform"}},
        {"check", {"data"}},
        {"data", {}},
        {"ui", {"data"}},
        {"platform", {}},
    };
    return edges;
}

// The screens' library and the core, as the map (src/README.md) names them.
using layering::core_folders;
const std::set<std::string>& screen_folders() { return layering::screens_folders(); }

// The folder of a file under src/; "." for one in src/ itself (main.cpp).
std::string folder_of(const fs::path& rel) {
    return std::next(rel.begin()) == rel.end() ? std::string(".") : rel.begin()->string();
}

// Edges that exist today and are on their way out. Each one is a debt: remove it from this
// list together with the include.
const std::set<std::pair<std::string, std::string>>& known_exceptions() {
    static const std::set<std::pair<std::string, std::string>> edges = {
    };
    return edges;
}

struct Include {
    std::string file;  // relative to src/
    std::string from, to;
};

std::vector<Include> cross_folder_includes() {
    const fs::path src = fs::path(KT_SOURCE_DIR) / "src";
    const std::regex include_line(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]+")");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h") continue;
        const fs::path rel = fs::relative(entry.path(), src);
        const std::string folder = folder_of(rel);
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include_line) && m[1] != folder)
                found.push_back({rel.generic_string(), folder, m[1]});
    }
    return found;
}

TEST(FolderEdges, EveryIncludeAcrossFoldersIsAnAllowedEdge) {
    const auto includes = cross_folder_includes();
    ASSERT_FALSE(includes.empty()) << "no sources found under " << KT_SOURCE_DIR;
    for (const Include& i : includes) {
        const auto edges = allowed().find(i.from);
        ASSERT_NE(edges, allowed().end()) << "folder src/" << i.from << " has no entry in the table";
        ASSERT_NE(allowed().find(i.to), allowed().end()) << i.file << " includes from unknown folder " << i.to;
        EXPECT_TRUE(edges->second.count(i.to) || known_exceptions().count({i.from, i.to}))
            << i.file << ": " << i.from << " must not include from " << i.to;
    }
}

TEST(FolderEdges, TheTableHasNoCycle) {
    // A folder reaching itself through allowed edges would let two folders include each other.
    for (const auto& [start, _] : allowed()) {
        std::set<std::string> seen;
        std::vector<std::string> todo(allowed().at(start).begin(), allowed().at(start).end());
        while (!todo.empty()) {
            const std::string f = todo.back();
            todo.pop_back();
            ASSERT_NE(f, start) << start << " reaches itself";
            if (!seen.insert(f).second) continue;
            for (const std::string& next : allowed().at(f)) todo.push_back(next);
        }
    }
}

// Every folder the table lets start reach, start among them.
std::set<std::string> reached_from(const std::string& start) {
    std::set<std::string> seen;
    std::vector<std::string> todo = {start};
    while (!todo.empty()) {
        const std::string f = todo.back();
        todo.pop_back();
        if (!seen.insert(f).second) continue;
        for (const std::string& next : allowed().at(f)) todo.push_back(next);
    }
    return seen;
}

TEST(FolderEdges, TheCommandLineReachesNoScreenFolder) {
    for (const std::string& f : reached_from("cli"))
        EXPECT_FALSE(screen_folders().count(f)) << "cli reaches src/" << f << "/ through the table";
}

TEST(FolderEdges, TheCoreReachesNoFrontAndNoScreen) {
    for (const std::string& start : core_folders()) {
        ASSERT_NE(allowed().find(start), allowed().end()) << "core folder src/" << start << " has no entry in the table";
        for (const std::string& f : reached_from(start))
            EXPECT_TRUE(core_folders().count(f)) << "core folder src/" << start << " reaches src/" << f << " through the table";
    }
}

TEST(FolderEdges, TheScreensRunStateIsNotInTheCore) {
    // The core is handed the data it works on; the screens' run-wide state and its reset
    // belong to screens_state/.
    const fs::path src = fs::path(KT_SOURCE_DIR) / "src";
    const std::regex run_state(R"(\bRunState\b|\breset_state\s*\(|\bstate\(\)\.)");
    std::size_t looked_at = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), src);
        if (!core_folders().count(folder_of(rel))) continue;
        ++looked_at;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(std::regex_search(line, run_state)) << rel.generic_string() << ":" << n << ": " << line;
    }
    EXPECT_GT(looked_at, 0u) << "no core sources found under " << src;
}

// What a file brings into the program: the files its #include "..." lines name and, for a
// header, the .cpp beside it, which holds what the header declares and is linked with it.
std::vector<std::string> brought_in(const fs::path& src, const std::string& file) {
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    std::ifstream in(src / file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include_line) && fs::exists(src / m[1].str())) out.push_back(m[1]);
    if (fs::path(file).extension() == ".hpp") {
        const std::string body = fs::path(file).replace_extension(".cpp").generic_string();
        if (fs::exists(src / body)) out.push_back(body);
    }
    return out;
}

// Every file reached from the files of the given folders (or from src/ itself for "."),
// each with the file that brought it in ("" for a starting file).
std::map<std::string, std::string> reached_from_folders(const fs::path& src, const std::set<std::string>& folders) {
    std::map<std::string, std::string> reached_from;
    std::queue<std::string> todo;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".h") continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        if (!folders.count(folder_of(fs::path(rel)))) continue;
        reached_from[rel] = "";
        todo.push(rel);
    }
    while (!todo.empty()) {
        const std::string file = todo.front();
        todo.pop();
        for (const std::string& next : brought_in(src, file)) {
            if (reached_from.count(next)) continue;
            reached_from[next] = file;
            todo.push(next);
        }
    }
    return reached_from;
}

// The files of the given folders reach none in the forbidden ones; a failure names the
// chain of includes that does.
void expect_reaches_none(const std::set<std::string>& from, const std::set<std::string>& forbidden,
                         const std::string& what) {
    const fs::path src = fs::path(KT_SOURCE_DIR) / "src";
    const auto reached_from = reached_from_folders(src, from);
    ASSERT_FALSE(reached_from.empty()) << "no sources found for " << what << " under " << src;
    for (const auto& [file, _] : reached_from) {
        if (!forbidden.count(folder_of(fs::path(file)))) continue;
        std::string chain = file;
        for (std::string f = reached_from.at(file); !f.empty(); f = reached_from.at(f)) chain = f + " -> " + chain;
        ADD_FAILURE() << what << ": " << chain;
    }
}

std::set<std::string> fronts() {
    std::set<std::string> out = screen_folders();
    out.insert(layering::cli_folders().begin(), layering::cli_folders().end());
    return out;
}

TEST(FileEdges, NothingTheCommandLineIncludesReachesTheScreens) {
    // File by file, so that one include of the toolkit in a core .cpp shows even where the
    // folder table would allow it; the failure names the chain from cli/ to the screen.
    expect_reaches_none(layering::cli_folders(), screen_folders(), "the command line reaches the screens");
}

TEST(FileEdges, NothingTheScreensIncludeReachesTheCommandLine) {
    expect_reaches_none(screen_folders(), layering::cli_folders(), "the screens reach the command line");
}

TEST(FileEdges, NothingTheCoreIncludesReachesAFront) {
    expect_reaches_none(core_folders(), fronts(), "the core reaches a front");
}

TEST(FileEdges, OnlyMainReachesBothFronts) {
    // Each file under src/ on its own: the one that reaches a file of the command line and
    // one of the screens is main(), above both.
    const fs::path src = fs::path(KT_SOURCE_DIR) / "src";
    std::map<std::string, std::vector<std::string>> graph;  // each file read once
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp") continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        graph[file] = brought_in(src, file);
    }
    ASSERT_FALSE(graph.empty()) << "no sources found under " << src;
    std::set<std::string> both;
    for (const auto& [start, _] : graph) {
        std::set<std::string> seen = {start};
        std::queue<std::string> todo;
        todo.push(start);
        bool cli = false, screens = false;
        while (!todo.empty()) {
            const std::string file = todo.front();
            todo.pop();
            const std::string folder = folder_of(fs::path(file));
            cli = cli || layering::cli_folders().count(folder);
            screens = screens || screen_folders().count(folder);
            const auto edges = graph.find(file);
            if (edges == graph.end()) continue;
            for (const std::string& next : edges->second)
                if (seen.insert(next).second) todo.push(next);
        }
        if (cli && screens) both.insert(start);
    }
    EXPECT_EQ(both, std::set<std::string>{"main.cpp"});
}

TEST(FolderEdges, TheScreensReachNoCommandLine) {
    for (const std::string& start : screen_folders()) {
        ASSERT_NE(allowed().find(start), allowed().end()) << "screens folder src/" << start << " has no entry in the table";
        for (const std::string& f : reached_from(start))
            EXPECT_FALSE(layering::cli_folders().count(f)) << "src/" << start << " reaches src/" << f << " through the table";
    }
}

TEST(FolderEdges, KnownExceptionsAreStillNeeded) {
    // An exception whose include is gone must leave the list, so it cannot hide a new one.
    const auto includes = cross_folder_includes();
    for (const auto& [from, to] : known_exceptions()) {
        bool used = false;
        for (const Include& i : includes) used = used || (i.from == from && i.to == to);
        EXPECT_TRUE(used) << from << " -> " << to << " is no longer included; drop the exception";
    }
}

// The core and the command line are built without the screens: no terminal library in
// what they link, and no system header outside platform/ (and the screens' terminal in ui/),
// so that another system only adds files to platform/.
TEST(CoreTarget, LinksNoTerminalLibrary) {
    const std::string links = KT_CORE_LINKS;
    ASSERT_NE(links.find("yaml-cpp"), std::string::npos) << "the core's link libraries are not what CMake gave: " << links;
    for (const char* terminal : {"curses", "NCURSES", "tinfo", "vterm"})
        EXPECT_EQ(links.find(terminal), std::string::npos) << "the core links " << terminal << ": " << links;
}

TEST(FolderEdges, SystemHeadersOnlyInThePlatformFolder) {
    const fs::path src = fs::path(KT_SOURCE_DIR) / "src";
    const std::regex system_include(
        R"(^\s*#\s*include\s*<(unistd\.h|fcntl\.h|termios\.h|poll\.h|pwd\.h|grp\.h|dirent\.h|spawn\.h|signal\.h|pty\.h|sys/[a-z_]+\.h|linux/[a-z_]+\.h|windows\.h|winbase\.h|wincon\.h|bcrypt\.h|winspool\.h|nettle/[a-z0-9_]+\.h)>)");
    std::size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), src);
        const std::string folder = folder_of(rel);
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, system_include)) continue;
            ++seen;
            EXPECT_TRUE(folder == "platform" || folder == "ui") << rel.generic_string() << " includes <" << m[1] << ">";
        }
    }
    EXPECT_GT(seen, 0u) << "no system header found under " << src << ": the pattern is out of date";
}

}  // namespace
