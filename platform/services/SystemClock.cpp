// The real clock.
#include "platform/services/SystemClock.h"

#include "platform/services/TimeZone.h"

#include <chrono>

namespace tt {

std::int64_t SystemClock::UtcNowTicks() const
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Floor rounds down to the earlier tick even for a time before 1970, where duration_cast would
    // round toward zero. Adding kUnixEpochTicks moves the origin from 1970 to tick zero.
    return kUnixEpochTicks + std::chrono::floor<Ticks>(sinceEpoch).count();
}

std::int64_t SystemClock::OffsetAtUtc(std::int64_t utcTicks) const { return ZoneOffsetAtUtc(utcTicks); }

std::int64_t SystemClock::OffsetAtLocal(std::int64_t localTicks) const { return ZoneOffsetAtLocal(localTicks); }

}  // namespace tt
