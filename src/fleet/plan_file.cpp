#include "fleet/plan_file.hpp"

#include <filesystem>
#include <system_error>

#include "platform/whole_file.hpp"
#include "platform/file_errors.hpp"

namespace fleet {

bool read_plan_file(const std::string& path, std::string& text, std::string& error) {
    std::string why;
    std::error_code ec;
    // A directory opens, but reads as an empty plan would: say what it is instead.
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a directory";
    } else if (const auto read = platform::read_whole_file(path, text); read != platform::FileCondition::ok) {
        why = platform::condition_reason(read);
        if (why.empty()) why = "cannot be read";
    }
    if (why.empty()) return true;
    text.clear();
    error = path + ": cannot read the plan: " + why;
    return false;
}

}  // namespace fleet
