// The data file parser on arbitrary bytes: it must never crash, must leave the data alone
// when it refuses, and whatever it accepts must write out and read back to the same data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/file_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    data::ProgrammingData pd;
    pd.common.alert_tone = 7;  // a mark to see that a refusal changes nothing
    const data::ProgrammingData before = pd;
    if (files::parse_data(text, pd) != platform::FileCondition::ok) {
        if (!(pd == before)) std::abort();
        return 0;
    }
    if (pd.common.system_count < 0 || pd.common.system_count > data::max_systems) std::abort();
    data::ProgrammingData again;
    if (files::parse_data(files::serialise_data(pd), again) != platform::FileCondition::ok) std::abort();
    if (!(again == pd)) std::abort();
    return 0;
}
