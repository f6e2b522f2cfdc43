/*
 * Converts through gmtime_s, whose Windows form takes the result first.
 */
#include "platform/utc_time.hpp"

namespace platform {

std::tm utc_calendar(std::time_t t) {
    std::tm tm{};
    ::gmtime_s(&tm, &t);
    return tm;
}

}  // namespace platform
