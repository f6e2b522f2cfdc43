#pragma once
// Writing to a handle, for the Windows files of platform/ only: the counterpart of
// write_all_posix.hpp.
#include <functional>
#include <string_view>

namespace platform {

// Asked when the handle takes nothing for now (a pipe in no-wait mode that is full): true
// when it has waited and the write is to be tried again, false to give up.
using WhenBusy = std::function<bool()>;

// Writes all of bytes to handle (a HANDLE): a short write goes on with the rest. Without
// when_busy a handle that takes nothing fails. False with GetLastError() set.
bool write_all(void* handle, std::string_view bytes, const WhenBusy& when_busy = {});

}  // namespace platform
