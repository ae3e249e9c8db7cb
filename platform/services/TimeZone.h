// The process's local zone (from TZ): its offset from UTC at an instant or at a wall-clock time.
#pragma once

#include <cstdint>

namespace tt {

// Local minus UTC, in ticks, at the UTC instant given. Ticks outside 0..kMaxTicks are
// clamped into that range first; a time the C library cannot convert reads as offset 0.
std::int64_t ZoneOffsetAtUtc(std::int64_t utcTicks);

// Local minus UTC, in ticks, for a local wall-clock time. Where the clocks go back and a
// wall time happens twice, the first of the two is meant (the larger offset). Where they
// go forward and a wall time never happens, the offset in force just before the change is
// used, so the time lands after the change, moved forward by the size of the jump
// (02:30 on a spring-forward night in New York is read as 03:30 daylight time).
std::int64_t ZoneOffsetAtLocal(std::int64_t localTicks);

}  // namespace tt
