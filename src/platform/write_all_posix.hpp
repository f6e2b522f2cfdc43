#pragma once
// Writing to a descriptor, for the POSIX files of platform/ only.
#include <functional>
#include <string_view>

namespace platform {

// Asked when the descriptor takes nothing for now (EAGAIN, or a write of nothing): true
// when it has waited and the write is to be tried again, false to give up.
using WhenBusy = std::function<bool()>;

// Writes all of bytes: a short write goes on with the rest, an interrupted one is tried
// again. Without when_busy a descriptor that takes nothing fails. False with errno set.
bool write_all(int fd, std::string_view bytes, const WhenBusy& when_busy = {});

}  // namespace platform
