#include "platform/write_all_posix.hpp"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool write_all(int fd, std::string_view bytes, const WhenBusy& when_busy) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const bool busy = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
        if (!busy) return false;
        if (!when_busy || !when_busy()) {
            if (n == 0 || errno == 0) errno = EIO;
            return false;
        }
    }
    return true;
}

}  // namespace platform
