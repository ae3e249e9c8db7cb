// A clock that only moves when told to: the headless app's time, in the zone named by TZ.
#pragma once

#include "platform/services/Clock.h"

namespace tt {

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t startUtcTicks);

    // Moves the clock by `seconds` (rounded to the nearest tick). The time stays within
    // 0..kMaxTicks; a step that is not a finite number leaves it where it is.
    void Advance(double seconds);

    std::int64_t UtcNowTicks() const override { return utcTicks_; }
    std::int64_t OffsetAtUtc(std::int64_t utcTicks) const override;
    // See ZoneOffsetAtLocal for how skipped and repeated wall times are read.
    std::int64_t OffsetAtLocal(std::int64_t localTicks) const override;

private:
    std::int64_t utcTicks_;
};

}  // namespace tt
