// Zone offsets through the C library (localtime_r, mktime), shared by every clock.
#include "platform/services/TimeZone.h"

#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace tt {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Seconds since 1970 for a tick count, limited to what the app and time_t can represent.
std::int64_t UnixSeconds(std::int64_t ticks)
{
    const std::int64_t seconds = FloorDiv(std::clamp<std::int64_t>(ticks, 0, kMaxTicks) - kUnixEpochTicks,
                                          kTicksPerSecond);
    return std::clamp<std::int64_t>(seconds, std::numeric_limits<std::time_t>::min(),
                                    std::numeric_limits<std::time_t>::max());
}

// The zone's offset in seconds at a Unix time.
std::int64_t OffsetSecondsAt(std::int64_t unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm fields{};
    if (localtime_r(&t, &fields) == nullptr) return 0;
    return fields.tm_gmtoff;
}

// mktime's reading of a wall-clock time, as an offset in seconds. It is only a starting
// point: which side of a clock change it picks depends on the C library's own state.
std::int64_t MktimeOffsetSeconds(std::int64_t localTicks, std::int64_t localSeconds)
{
    const CivilTime civil = CivilFromTicks(localTicks);
    std::tm fields{};
    fields.tm_year = civil.year - 1900;
    fields.tm_mon = civil.month - 1;
    fields.tm_mday = civil.day;
    fields.tm_hour = civil.hour;
    fields.tm_min = civil.minute;
    fields.tm_sec = civil.second;
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    if (t == std::time_t(-1) && fields.tm_gmtoff == 0) return OffsetSecondsAt(localSeconds);
    return localSeconds - std::int64_t(t);
}

}  // namespace

std::int64_t ZoneOffsetAtUtc(std::int64_t utcTicks)
{
    tzset();
    return OffsetSecondsAt(UnixSeconds(utcTicks)) * kTicksPerSecond;
}

std::int64_t ZoneOffsetAtLocal(std::int64_t localTicks)
{
    tzset();
    localTicks = std::clamp<std::int64_t>(localTicks, 0, kMaxTicks);
    const std::int64_t localSeconds = UnixSeconds(localTicks);
    const std::int64_t guess = MktimeOffsetSeconds(localTicks, localSeconds);

    // The offsets in force a day either side of mktime's answer cover both sides of any
    // clock change near this wall time; an offset fits if the instant it gives has it.
    const std::int64_t near = localSeconds - guess;
    const std::int64_t candidates[] = {guess, OffsetSecondsAt(near - kSecondsPerDay), OffsetSecondsAt(near),
                                       OffsetSecondsAt(near + kSecondsPerDay)};
    std::int64_t largest = std::numeric_limits<std::int64_t>::min();
    std::int64_t bestFit = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t offset : candidates) {
        largest = std::max(largest, offset);
        if (OffsetSecondsAt(localSeconds - offset) == offset) bestFit = std::max(bestFit, offset);
    }
    if (bestFit != std::numeric_limits<std::int64_t>::min()) return bestFit * kTicksPerSecond;
    // No offset fits: the wall time falls in a forward jump. The earliest reading of it is
    // still before the change and carries the offset from before the change.
    return OffsetSecondsAt(localSeconds - largest) * kTicksPerSecond;
}

}  // namespace tt
