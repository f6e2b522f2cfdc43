#pragma once
// Reading what the program wrote: whole files, lines, and the fields of the programming
// log's CSV lines.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file's content once it is what is expected, or what it holds after timeout_ms: a
// file the program writes as it works may not be whole yet when the screen has settled.
inline std::string read_file_when(const std::filesystem::path& p, const std::string& expected,
                                  int timeout_ms = 10000) {
    std::string content = read_file(p);
    for (int waited = 0; content != expected && waited < timeout_ms; waited += 20) {
        ::usleep(20 * 1000);
        content = read_file(p);
    }
    return content;
}

// A text's lines, without their LF.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The fields of one CSV line of the programming log, quotes as CSV writes them.
inline std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            out.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Whether a log line holds, after ",<before>,", the data file name from the root (any
// directory) and then ",<after>".
inline bool logs_data_file(const std::string& line, const std::string& before, const std::string& name,
                           const std::string& after) {
    const std::string at = "," + before + ",";
    const auto start = line.find(at);
    if (start == std::string::npos) return false;
    const auto from = start + at.size();
    const auto end = line.find(',', from);
    if (end == std::string::npos) return false;
    const std::string file = line.substr(from, end - from);
    return file.starts_with("/") && file.ends_with("/" + name) && line.compare(end, after.size() + 1, "," + after) == 0;
}

}  // namespace e2e
