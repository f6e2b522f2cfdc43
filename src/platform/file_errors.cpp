#include "platform/file_errors.hpp"

namespace platform {

std::string condition_reason(FileCondition condition) {
    switch (condition) {
    case FileCondition::file_not_found: return "no such file";
    case FileCondition::path_not_found: return "no such directory";
    case FileCondition::access_error: return "permission denied";
    case FileCondition::not_ready: return "device not ready";
    case FileCondition::disk_full: return "disk full";
    case FileCondition::write_protected: return "write-protected";
    case FileCondition::not_data_file: return "not a data file of the KT730R (its first line is no data file mark)";
    case FileCondition::damaged: return "damaged data file (truncated, or a line without its value)";
    default: return {};
    }
}

}  // namespace platform
