// Every folder under src/ may include only from the folders below it. The table is the
// layering of the program; a new include across folders must fit it or change it here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Edges = std::map<std::string, std::set<std::string>>;

const Edges& allowed() {
    static const Edges edges = {
        {"shell", {"cli", "transfer", "editors", "files", "print", "options", "records", "link",
                   "fleet", "dialogs", "check", "data", "ui", "platform"}},
        {"cli", {"link", "records", "fleet", "files", "check", "print", "data", "platform"}},
        {"transfer", {"link", "records", "fleet", "options", "dialogs", "check", "data", "ui",
                      "platform"}},
        // the identity of each radio of a fleet, held to the editors' rules
        {"fleet", {"check", "data"}},
        {"editors", {"dialogs", "check", "data", "ui"}},
        {"files", {"dialogs", "check", "data", "ui", "platform"}},
        {"print", {"dialogs", "check", "data", "ui", "platform"}},
        {"options", {"dialogs", "check", "data", "ui"}},
        {"records", {"files", "data", "platform"}},
        // the serial port is a platform port; the core has no screen
        {"link", {"data", "platform"}},
        {"dialogs", {"data", "check", "ui"}},
        // The data check still shows its status window and message boxes through the
        // toolkit; it may not build dialogs, which stand above it.
        {"check", {"data", "ui"}},
        {"data", {}},
        {"ui", {}},
        {"platform", {}},
    };
    return edges;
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
        const std::string folder = rel.begin()->string();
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

TEST(FolderEdges, KnownExceptionsAreStillNeeded) {
    // An exception whose include is gone must leave the list, so it cannot hide a new one.
    const auto includes = cross_folder_includes();
    for (const auto& [from, to] : known_exceptions()) {
        bool used = false;
        for (const Include& i : includes) used = used || (i.from == from && i.to == to);
        EXPECT_TRUE(used) << from << " -> " << to << " is no longer included; drop the exception";
    }
}

}  // namespace
