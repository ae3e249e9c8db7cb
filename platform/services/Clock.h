// Date and time: the current local time, and the local zone's offset from UTC at an instant.
#pragma once

#include <cstdint>

namespace tt {

// Ticks are 100-nanosecond intervals since 0001-01-01 00:00:00 (proleptic Gregorian).
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Ticks at the Unix epoch, 1970-01-01 00:00:00.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// The last tick of 9999-12-31, the latest time the app represents.
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

class Clock {
public:
    virtual ~Clock() = default;
    // The current instant, in UTC ticks.
    virtual std::int64_t UtcNowTicks() const = 0;
    // The local zone's offset from UTC (local minus UTC), in ticks, at the UTC instant given.
    virtual std::int64_t OffsetAtUtc(std::int64_t utcTicks) const = 0;
    // The local zone's offset from UTC, in ticks, in force at a local wall-clock time.
    virtual std::int64_t OffsetAtLocal(std::int64_t localTicks) const = 0;

    // The current local wall-clock time, in ticks.
    std::int64_t LocalNowTicks() const
    {
        const std::int64_t utc = UtcNowTicks();
        return utc + OffsetAtUtc(utc);
    }
    static constexpr std::int64_t AddDays(std::int64_t ticks, int days) { return ticks + days * kTicksPerDay; }
};

}  // namespace tt
