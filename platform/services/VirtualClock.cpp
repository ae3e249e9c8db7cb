// The headless app's clock.
#include "platform/services/VirtualClock.h"

#include "platform/services/TimeZone.h"

#include <algorithm>
#include <cmath>

namespace tt {

VirtualClock::VirtualClock(std::int64_t startUtcTicks) : utcTicks_(std::clamp<std::int64_t>(startUtcTicks, 0, kMaxTicks))
{
}

void VirtualClock::Advance(double seconds)
{
    if (!std::isfinite(seconds)) return;
    // Any step longer than the whole range ends at one of its ends; limiting it first
    // keeps the conversion to an integer in range.
    const double limit = double(kMaxTicks);
    const double step = std::clamp(std::round(seconds * double(kTicksPerSecond)), -limit, limit);
    utcTicks_ = std::clamp<std::int64_t>(utcTicks_ + std::int64_t(step), 0, kMaxTicks);
}

std::int64_t VirtualClock::OffsetAtUtc(std::int64_t utcTicks) const { return ZoneOffsetAtUtc(utcTicks); }

std::int64_t VirtualClock::OffsetAtLocal(std::int64_t localTicks) const { return ZoneOffsetAtLocal(localTicks); }

}  // namespace tt
