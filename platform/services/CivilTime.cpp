// Calendar fields of a tick count and back, through the standard calendar types.
#include "platform/services/CivilTime.h"

#include "platform/services/Clock.h"

#include <algorithm>
#include <chrono>

namespace tt {

namespace {

// Day 0 is 0001-01-01; std::chrono counts days from 1970-01-01.
constexpr std::int64_t kUnixEpochDays = kUnixEpochTicks / kTicksPerDay;

}  // namespace

CivilTime CivilFromTicks(std::int64_t ticks)
{
    using namespace std::chrono;
    // Without the clamp, a negative count would give negative remainders and so negative times of
    // day.
    ticks = std::clamp<std::int64_t>(ticks, 0, kMaxTicks);
    const std::int64_t days = ticks / kTicksPerDay;
    const std::int64_t secondOfDay = (ticks % kTicksPerDay) / kTicksPerSecond;
    // Shifts the day to the 1970 count: day 0 becomes -kUnixEpochDays, which is 0001-01-01.
    const year_month_day date{sys_days{std::chrono::days{days - kUnixEpochDays}}};
    CivilTime civil;
    civil.year = int(date.year());
    civil.month = int(unsigned(date.month()));
    civil.day = int(unsigned(date.day()));
    civil.hour = int(secondOfDay / 3600);
    // For second 3725 the hour is 1, the minute 62 % 60 = 2 and the second 5.
    civil.minute = int(secondOfDay / 60 % 60);
    civil.second = int(secondOfDay % 60);
    return civil;
}

bool IsValidCivilTime(const CivilTime& time)
{
    using namespace std::chrono;
    // Ranges come first because the calendar types store small numbers and could turn an outsized
    // value into a valid one. ok() then rejects dates such as 30 February.
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31)
        return false;
    const year_month_day date{year{time.year}, month{unsigned(time.month)}, day{unsigned(time.day)}};
    return date.ok() && time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 &&
           time.second >= 0 && time.second < 60;
}

std::int64_t TicksFromCivil(const CivilTime& time)
{
    using namespace std::chrono;
    // Nothing is checked here: 30 February would silently count on into March.
    const year_month_day date{year{time.year}, month{unsigned(time.month)}, day{unsigned(time.day)}};
    const std::int64_t days = sys_days{date}.time_since_epoch().count() + kUnixEpochDays;
    // 0001-01-02 00:00:01 is day 1, so 86'401 seconds.
    const std::int64_t seconds = days * 86'400 + time.hour * 3600 + time.minute * 60 + time.second;
    return seconds * kTicksPerSecond;
}

}  // namespace tt
