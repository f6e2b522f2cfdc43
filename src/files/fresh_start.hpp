#pragma once
// The data a fresh start holds, by what starts afresh: no systems in use, every slot at
// its defaults, and the common data of its kind.
#include <string>

#include "data/programming_data.hpp"

namespace files {

enum class FreshStart {
    // The start of a run or of a job: the start-up common data (1, 0, 1, 2, blank), with
    // default.def of the directory over it when there is one.
    run_start,
    // What File, Clear leaves: common data 1, 0, 0, 0, blank; never default.def.
    file_clear,
    // What a text codeplug without a base starts from: File, Clear's data, so that a
    // document means the same on every bench, whatever its default.def.
    import_blank,
};

// directory is where run_start looks for default.def; the other kinds read no file.
data::ProgrammingData fresh_start(FreshStart kind, const std::string& directory = ".");

}  // namespace files
