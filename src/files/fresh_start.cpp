/*
 * Builds new programming data whose common defaults depend on the kind of start; only a run start
 * also consults default.def.
 */
#include "files/fresh_start.hpp"

#include <filesystem>

#include "data/operations.hpp"
#include "files/settings_files.hpp"
#include "platform/utf8_path.hpp"
#include "platform/whole_file.hpp"

namespace files {

data::ProgrammingData fresh_start(FreshStart kind, const std::string& directory) {
    data::ProgrammingData d;
    switch (kind) {
    case FreshStart::run_start: {
        // Set before the file is read, so these defaults stand when default.def is missing or
        // unreadable.
        data::set_startup_common_defaults(d.common);
        std::string text;
        const std::string def = platform::utf8_text(platform::utf8_path(directory) / default_def_name);
        if (platform::read_whole_file(def, text) == platform::FileCondition::ok) parse_default_def(text, d.common);
        break;
    }
    case FreshStart::file_clear:
    // Both kinds share the clear defaults and ignore default.def.
    case FreshStart::import_blank: data::set_clear_common_defaults(d.common); break;
    }
    return d;
}

}  // namespace files
