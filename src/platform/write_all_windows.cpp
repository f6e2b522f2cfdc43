#include "platform/write_all_windows.hpp"

#include <windows.h>

namespace platform {

bool write_all(void* handle, std::string_view bytes, const WhenBusy& when_busy) {
    // WriteFile takes a DWORD: a larger piece goes in parts.
    constexpr std::size_t largest = std::size_t{1} << 30;
    std::size_t most = largest;
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(bytes.size() < most ? bytes.size() : most);
        DWORD n = 0;
        if (!::WriteFile(static_cast<HANDLE>(handle), bytes.data(), chunk, &n, nullptr)) return false;
        if (n > 0) {
            bytes.remove_prefix(n);
            continue;
        }
        // Nothing taken: a pipe in no-wait mode, which says so only by the count. Some take
        // a write whole or not at all (wine's do): a smaller piece may still fit.
        if (chunk > 1) {
            most = chunk / 2;
            continue;
        }
        if (!when_busy || !when_busy()) {
            ::SetLastError(ERROR_RETRY);
            return false;
        }
        most = largest;
    }
    return true;
}

}  // namespace platform
