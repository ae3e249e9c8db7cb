// Reads a start time given on the command line.
#include "platform/services/ClockArgument.h"

#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"
#include "platform/services/TimeZone.h"

#include <cstddef>

namespace tt {

namespace {

// The shape of the text without its Z: each d is a digit, every other character must match.
constexpr char kPattern[] = "dddd-dd-ddTdd:dd:dd";
// sizeof counts the terminating zero, so taking one off leaves the 19 characters of the pattern.
constexpr std::size_t kPatternLength = sizeof(kPattern) - 1;

bool MatchesPattern(const std::string& text)
{
    // Indexing without a bounds check relies on ParseClockArgument testing the length first: its
    // || skips this call for text of any other size.
    for (std::size_t i = 0; i < kPatternLength; ++i) {
        const char c = text[i];
        if (kPattern[i] == 'd' ? (c < '0' || c > '9') : c != kPattern[i]) return false;
    }
    return true;
}

int Digits(const std::string& text, std::size_t at, std::size_t count)
{
    int value = 0;
    // The characters must already be known to be digits: "2024" builds up as 2, 20, 202, 2024.
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

bool Fail(std::string* error, const char* reason)
{
    if (error) *error = reason;
    return false;
}

}  // namespace

bool ParseClockArgument(const std::string& text, std::int64_t* utcTicks, std::string* error)
{
    // A Z counts only as the twentieth character; in any other place the text fails on its length
    // or its pattern.
    const bool utc = text.size() == kPatternLength + 1 && text.back() == 'Z';
    if ((text.size() != kPatternLength && !utc) || !MatchesPattern(text))
        return Fail(error, "expected YYYY-MM-DDTHH:MM:SS (local time) or YYYY-MM-DDTHH:MM:SSZ (UTC)");

    CivilTime civil;
    civil.year = Digits(text, 0, 4);
    civil.month = Digits(text, 5, 2);
    civil.day = Digits(text, 8, 2);
    civil.hour = Digits(text, 11, 2);
    civil.minute = Digits(text, 14, 2);
    civil.second = Digits(text, 17, 2);
    if (!IsValidCivilTime(civil)) return Fail(error, "no such date or time of day");

    const std::int64_t ticks = TicksFromCivil(civil);
    // Local minus UTC is the offset, so UTC is local minus the offset: 08:00 at an offset of -4
    // hours gives 12:00.
    const std::int64_t result = utc ? ticks : ticks - ZoneOffsetAtLocal(ticks);
    // Checked after the zone is applied, because a valid local time can still leave the range:
    // midnight on 0001-01-01 in a zone ahead of UTC lands below tick 0.
    if (result < 0 || result > kMaxTicks) return Fail(error, "the time is outside years 1 to 9999 in UTC");
    if (utcTicks) *utcTicks = result;
    return true;
}

}  // namespace tt
