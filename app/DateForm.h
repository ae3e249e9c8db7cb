// The 64-bit "date form" text in which a review time is stored, and its reading.
#pragma once

#include "platform/services/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tt {

// A local wall-clock time as stored text: the instant in UTC ticks with the top bit set
// (marking "local time"), written as a signed 64-bit decimal. Times whose UTC instant falls
// before year 1 wrap into the 62-bit field; DecodeDateForm unwraps them.
std::string EncodeDateForm(std::int64_t localTicks, const Clock& clock);

// The local wall-clock ticks for stored text, shown in the reader's zone; nullopt for text
// that is not exactly a signed 64-bit decimal, or a time past 9999-12-31. Text without the
// top bit holds plain ticks (kind unknown, or UTC), returned without any zone shift.
std::optional<std::int64_t> DecodeDateForm(std::string_view text, const Clock& clock);

}  // namespace tt
