/*
 * Pins how the errno of a failed file operation becomes a condition to report. The first test
 * feeds a table of errno values, each with the part of the path it concerns. The second passes
 * only an errno and a path, so telling a missing file from a missing directory has to come from
 * what is on disk.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/file_errors.hpp"

namespace {

using platform::FileCondition;
using platform::PathPart;

TEST(FileErrors, ErrnoTable) {
    struct Case {
        int err;
        PathPart where;
        FileCondition condition;
    };
    // ENOENT depends on the path part: path not found for the directory, file not found for the
    // file itself. ENOTDIR gives path not found for both.
    const Case cases[] = {
        {0, PathPart::file, FileCondition::ok},
        {ENOSPC, PathPart::file, FileCondition::disk_full},
        {EDQUOT, PathPart::file, FileCondition::disk_full},
        {EROFS, PathPart::file, FileCondition::write_protected},
        {EIO, PathPart::file, FileCondition::not_ready},
        {ENXIO, PathPart::file, FileCondition::not_ready},
        {ENOENT, PathPart::directory, FileCondition::path_not_found},
        {ENOTDIR, PathPart::directory, FileCondition::path_not_found},
        {ENOTDIR, PathPart::file, FileCondition::path_not_found},
        {EACCES, PathPart::file, FileCondition::access_error},
        {EPERM, PathPart::directory, FileCondition::access_error},
        {EISDIR, PathPart::file, FileCondition::access_error},
        {ENOENT, PathPart::file, FileCondition::file_not_found},
        {EEXIST, PathPart::file, FileCondition::already_exists},
        {EINVAL, PathPart::file, FileCondition::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::file_condition_from_errno(c.err, c.where), c.condition) << c.err;
}

TEST(FileErrors, MissingFileAndMissingDirectoryAreTold) {
    namespace fs = std::filesystem;
    // The process id keeps runs side by side from sharing, and deleting, one directory.
    fs::path dir = fs::temp_directory_path() / ("kt_file_errors_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "plain.txt") << "x";
    const std::string d = dir.string();
    EXPECT_EQ(platform::file_condition_for_path(ENOENT, d + "/none.dat"), FileCondition::file_not_found);
    EXPECT_EQ(platform::file_condition_for_path(ENOENT, d + "/gone/none.dat"), FileCondition::path_not_found);
    // The parent exists but is a plain file, so the path counts as not found.
    EXPECT_EQ(platform::file_condition_for_path(ENOENT, d + "/plain.txt/x.dat"), FileCondition::path_not_found);
    EXPECT_EQ(platform::file_condition_for_path(ENOENT, "none_here.dat"), FileCondition::file_not_found);
    // A missing directory does not hide a full disk: the errno decides here.
    EXPECT_EQ(platform::file_condition_for_path(ENOSPC, d + "/gone/x.dat"), FileCondition::disk_full);
    fs::remove_all(dir);
}

}  // namespace
