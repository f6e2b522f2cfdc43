#pragma once
// A time as the calendar date and time of day in UTC, thread-safe.
#include <ctime>

namespace platform {

std::tm utc_calendar(std::time_t t);

}  // namespace platform
