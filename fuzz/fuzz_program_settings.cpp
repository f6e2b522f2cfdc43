// The kt730r.cfg parser on arbitrary bytes: it must never crash, what it gives must write
// out and read back unchanged, and a device it accepts is empty or an absolute path free of
// control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/program_settings.hpp"

namespace {

void check_device(const std::string& path) {
    if (path.empty()) return;
    if (path.front() != '/') std::abort();
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const files::ProgramSettings settings = files::parse_program_settings(text);
    check_device(settings.com1);
    check_device(settings.com2);
    const std::string written = files::serialise_program_settings(settings);
    if (!(files::parse_program_settings(written) == settings)) std::abort();
    return 0;
}
