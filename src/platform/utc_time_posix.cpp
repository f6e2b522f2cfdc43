/*
 * Converts through gmtime_r, which fills the caller's tm, not a shared one.
 */
#include "platform/utc_time.hpp"

namespace platform {

std::tm utc_calendar(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    return tm;
}

}  // namespace platform
