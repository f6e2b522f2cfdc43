// The settings file parsers on arbitrary bytes: display.cfg and default.def must never
// crash, and what default.def gives must write out and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/settings_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    const files::DisplaySettings display = files::parse_display_cfg(text);
    (void)files::serialise_display_cfg(display);
    (void)files::path_from_settings(text);

    data::CommonData common;
    files::parse_default_def(text, common);
    data::CommonData again;
    files::parse_default_def(files::serialise_default_def(common), again);
    if (!(again == common)) std::abort();
    return 0;
}
