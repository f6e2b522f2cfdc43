/*
 * Gives the file tests a directory of their own and whole-file reading and writing that keeps
 * every byte.
 */
#pragma once
// A fresh directory for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <sstream>
#include <string>

namespace testing_files {

class TempDir {
public:
    TempDir() {
        // A name of its own, made with create_directory's refusal of one that exists: the
        // same on every system.
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        // Stops at the first name that could be created; after 100 failures path_ is still empty
        // and the constructor throws.
        for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
            const auto candidate = base / ("kt_test_" + std::to_string(random()));
            std::error_code ec;
            // Returns false without an error for a directory that already exists, so another
            // test's directory is never adopted.
            if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
        }
        if (path_.empty()) throw std::runtime_error("cannot create a temporary directory");
    }
    ~TempDir() {
        // The overload with an error code does not throw, as a destructor must not.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two owners would both remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Counts the top level only; tests use it to find leftover temporaries.
    std::size_t entry_count() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path_)) ++n;
        return n;
    }

private:
    std::filesystem::path path_;
};

// Returns an empty string for a file that cannot be opened, the same as for an empty one.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any old content; the temporary stream closes at the end of the statement, so the bytes
// can be read at once.
inline void spit(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace testing_files
