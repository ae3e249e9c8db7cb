// The real clock: the system's current time, in the zone named by TZ.
#pragma once

#include "platform/services/Clock.h"

namespace tt {

class SystemClock final : public Clock {
public:
    std::int64_t UtcNowTicks() const override;
    std::int64_t OffsetAtUtc(std::int64_t utcTicks) const override;
    // See ZoneOffsetAtLocal for how skipped and repeated wall times are read.
    std::int64_t OffsetAtLocal(std::int64_t localTicks) const override;
};

}  // namespace tt
