#pragma once
// The option names a document uses, to hold against what a parser declares.
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace docs_test {

using Names = std::vector<std::vector<std::string>>;

// "--plan" and "-o" as a text names them; roff's "\-" is a dash.
inline std::set<std::string> options_named_in(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> found;
    const std::regex option(R"((^|[^A-Za-z0-9_-])(--?[a-zA-Z][a-z0-9-]*[a-z0-9]|-[a-zA-Z]))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2]);
    return found;
}

inline std::set<std::string> flat(const Names& names) {
    std::set<std::string> out;
    for (const auto& n : names) out.insert(n.begin(), n.end());
    return out;
}

}  // namespace docs_test
