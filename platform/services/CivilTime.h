// Calendar fields of a tick count (proleptic Gregorian, no zone) and back.
#pragma once

#include <cstdint>

namespace tt {

struct CivilTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Ticks are clamped to 0..kMaxTicks first; the fraction of a second is dropped.
CivilTime CivilFromTicks(std::int64_t ticks);
// The fields must form a real date from 0001-01-01 to 9999-12-31 (see IsValidCivilTime).
std::int64_t TicksFromCivil(const CivilTime& time);
bool IsValidCivilTime(const CivilTime& time);

// Floor division, so times before 1970 round towards the past like positive ones.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace tt
