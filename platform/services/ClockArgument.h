// The command-line form of a start time: YYYY-MM-DDTHH:MM:SS (local, in TZ) or with a trailing Z (UTC).
#pragma once

#include <cstdint>
#include <string>

namespace tt {

// On success stores the instant in UTC ticks and returns true; otherwise stores a short
// reason in `error` and returns false. Every field must be in range and nothing may follow.
bool ParseClockArgument(const std::string& text, std::int64_t* utcTicks, std::string* error);

}  // namespace tt
