#pragma once
// The map of src/ (src/README.md): which folders make each of the three libraries. The
// layering tests hold the build, the includes and the README to it.
#include <set>
#include <string>

namespace layering {

// KT_CORE_FOLDERS in CMakeLists.txt: no front, no screen, no terminal library.
inline const std::set<std::string>& core_folders() {
    static const std::set<std::string> folders = {"platform", "data",       "check",   "files", "codeplug",
                                                  "print",    "radio_link", "records", "fleet", "jobs"};
    return folders;
}

inline const std::set<std::string>& cli_folders() {
    static const std::set<std::string> folders = {"cli"};
    return folders;
}

// Every other folder under src/.
inline const std::set<std::string>& screens_folders() {
    static const std::set<std::string> folders = {"ui",           "screens_state", "dialogs",       "editors",
                                                  "check_screens", "file_screens",  "print_screens", "option_screens",
                                                  "transfer_screens", "shell"};
    return folders;
}

}  // namespace layering
