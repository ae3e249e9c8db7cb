// The --clock style start time: accepted forms, and every way it can be wrong.
#include "platform/services/ClockArgument.h"

#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"
#include "platform/services/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <vector>

namespace tt {
namespace {

// Local cases are written with their expected UTC time worked out by hand, so a wrong sign or
// offset in the conversion shows up as a different instant.
TEST(ClockArgumentTest, ReadsUtcAndLocalTimes)
{
    struct Case {
        const char* zone;
        const char* text;
        std::int64_t utc;
    };
    // The New York time with a Z must ignore the zone. The skipped 02:30 is read with the winter
    // offset of -5 hours, giving 07:30 UTC. Chatham is 13:45 ahead in January, so its time lands
    // exactly on UTC midnight. The last case expects the first tick of the final second, since the
    // text carries no fractions.
    const std::vector<Case> cases = {
        {"America/New_York", "2024-01-01T00:00:00Z", 638'396'640'000'000'000},
        {"America/New_York", "2024-07-01T08:00:00", TicksFromCivil({2024, 7, 1, 12, 0, 0})},
        {"America/New_York", "2024-03-10T02:30:00", TicksFromCivil({2024, 3, 10, 7, 30, 0})},  // skipped hour
        {"Asia/Kolkata", "2024-02-29T05:30:00", TicksFromCivil({2024, 2, 29, 0, 0, 0})},
        {"Pacific/Chatham", "2024-01-01T13:45:00", TicksFromCivil({2024, 1, 1, 0, 0, 0})},
        {"UTC0", "0001-01-01T00:00:00Z", 0},
        {"UTC0", "9999-12-31T23:59:59Z", kMaxTicks - (kTicksPerSecond - 1)},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each case has a zone object of its own, gone before the
        // next case starts.
        ScopedTimeZone zone(c.zone);
        // Zero is an expected answer in one case, so the start value is -1, which no case expects.
        std::int64_t utc = -1;
        std::string error;
        EXPECT_TRUE(ParseClockArgument(c.text, &utc, &error)) << c.text << ": " << error;
        EXPECT_EQ(utc, c.utc) << c.text << " in " << c.zone;
    }
}

TEST(ClockArgumentTest, RejectsAnythingElseAndSaysWhy)
{
    struct Case {
        const char* zone;
        const char* text;
    };
    // The first cases break the length or the pattern, including lower-case letters, stray spaces
    // and a numeric offset. The next have the right shape but a field out of range, such as 29
    // February in 2023, which is no leap year.
    const std::vector<Case> cases = {
        {"UTC0", ""},
        {"UTC0", "2024-01-01"},
        {"UTC0", "2024-01-01 00:00:00"},
        {"UTC0", "2024-01-01t00:00:00"},
        {"UTC0", "2024-01-01T00:00:00z"},
        {"UTC0", "2024-01-01T00:00:00ZZ"},
        {"UTC0", "2024-01-01T00:00:00 "},
        {"UTC0", " 2024-01-01T00:00:00"},
        {"UTC0", "2024-01-01T00:00:00+01:00"},
        {"UTC0", "2024-1-01T00:00:00Z"},
        {"UTC0", "+024-01-01T00:00:00Z"},
        {"UTC0", "2024-01-01T00:00:0xZ"},
        {"UTC0", "0000-01-01T00:00:00Z"},
        {"UTC0", "2024-00-01T00:00:00Z"},
        {"UTC0", "2024-13-01T00:00:00Z"},
        {"UTC0", "2024-04-31T00:00:00Z"},
        {"UTC0", "2023-02-29T00:00:00Z"},
        {"UTC0", "2024-01-00T00:00:00Z"},
        {"UTC0", "2024-01-01T24:00:00Z"},
        {"UTC0", "2024-01-01T23:60:00Z"},
        {"UTC0", "2024-01-01T23:59:60Z"},
        // Valid local times whose instant falls outside years 1 to 9999.
        {"Asia/Kolkata", "0001-01-01T00:00:00"},
        {"America/New_York", "9999-12-31T23:59:59"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        // An arbitrary start value that must survive the call: a rejected text leaves the output
        // as it was.
        std::int64_t utc = 12345;
        std::string error;
        EXPECT_FALSE(ParseClockArgument(c.text, &utc, &error)) << '"' << c.text << '"';
        EXPECT_FALSE(error.empty()) << c.text;
        EXPECT_EQ(utc, 12345) << c.text;
    }
}

}  // namespace
}  // namespace tt
