// Zone offsets at UTC instants and at wall-clock times, in zones with odd offsets and clock changes.
#include "platform/services/TimeZone.h"

#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"
#include "platform/services/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tt {
namespace {

std::int64_t Ticks(int year, int month, int day, int hour, int minute, int second = 0)
{
    return TicksFromCivil({year, month, day, hour, minute, second});
}

constexpr std::int64_t Hours(int h, int m = 0) { return (h * 3600LL + m * 60LL) * kTicksPerSecond; }

struct OffsetCase {
    const char* zone;
    std::int64_t time;  // UTC or local, depending on the table
    std::int64_t offset;
};

TEST(TimeZoneTest, OffsetAtUtcFollowsTheZoneRules)
{
    const std::vector<OffsetCase> cases = {
        {"UTC0", Ticks(2024, 7, 1, 12, 0), 0},
        {"Asia/Kolkata", Ticks(2024, 6, 1, 0, 0), Hours(5, 30)},
        {"America/New_York", Ticks(2024, 1, 15, 12, 0), Hours(-5)},
        {"America/New_York", Ticks(2024, 3, 10, 6, 59, 59), Hours(-5)},  // a second before the change
        {"America/New_York", Ticks(2024, 3, 10, 7, 0, 0), Hours(-4)},
        {"Europe/Berlin", Ticks(2024, 3, 31, 0, 59, 59), Hours(1)},
        {"Europe/Berlin", Ticks(2024, 3, 31, 1, 0, 0), Hours(2)},
        {"Europe/Berlin", Ticks(2024, 10, 27, 0, 59, 59), Hours(2)},
        {"Europe/Berlin", Ticks(2024, 10, 27, 1, 0, 0), Hours(1)},
        {"Pacific/Chatham", Ticks(2024, 1, 1, 0, 0), Hours(13, 45)},
        {"Pacific/Chatham", Ticks(2024, 7, 1, 0, 0), Hours(12, 45)},
        {"Australia/Lord_Howe", Ticks(2024, 1, 1, 0, 0), Hours(11)},
        {"Australia/Lord_Howe", Ticks(2024, 7, 1, 0, 0), Hours(10, 30)},
        // Far from 1970: the zone's lasting rule still applies, and the ends of the range work.
        {"America/New_York", Ticks(9999, 7, 1, 12, 0), Hours(-4)},
        {"America/New_York", kMaxTicks, Hours(-5)},
        {"Asia/Kolkata", kMaxTicks + 1'000'000'000'000, Hours(5, 30)},  // clamped to the last tick
        {"UTC0", 0, 0},
        {"<+05>-5", -1'000'000'000'000, Hours(5)},  // clamped to the first tick
    };
    for (const OffsetCase& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(ZoneOffsetAtUtc(c.time), c.offset) << c.zone << " at UTC ticks " << c.time;
    }
}

TEST(TimeZoneTest, OffsetAtLocalPicksTheFirstOfRepeatedTimesAndTheOldOffsetInGaps)
{
    const std::vector<OffsetCase> cases = {
        {"Asia/Kolkata", Ticks(2024, 6, 1, 9, 0), Hours(5, 30)},
        {"America/New_York", Ticks(2024, 7, 1, 12, 0), Hours(-4)},
        {"America/New_York", Ticks(2024, 3, 10, 2, 30), Hours(-5)},  // never happens
        {"America/New_York", Ticks(2024, 11, 3, 1, 30), Hours(-4)},  // happens twice
        {"Europe/Berlin", Ticks(2024, 3, 31, 2, 30), Hours(1)},
        {"Europe/Berlin", Ticks(2024, 10, 27, 2, 30), Hours(2)},
        {"Australia/Lord_Howe", Ticks(2024, 10, 6, 2, 15), Hours(10, 30)},  // half-hour jump forward
        {"Australia/Lord_Howe", Ticks(2024, 4, 7, 1, 45), Hours(11)},       // half-hour jump back
        {"Pacific/Chatham", Ticks(2024, 9, 29, 3, 0), Hours(12, 45)},
        {"Pacific/Chatham", Ticks(2024, 4, 7, 3, 0), Hours(13, 45)},
        {"America/New_York", Ticks(9999, 12, 31, 23, 59, 59), Hours(-5)},
    };
    for (const OffsetCase& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(ZoneOffsetAtLocal(c.time), c.offset) << c.zone << " at local ticks " << c.time;
    }
}

// The C library's mktime remembers the last offset it used; the answer must not depend on it.
TEST(TimeZoneTest, OffsetAtLocalDoesNotDependOnEarlierQuestions)
{
    ScopedTimeZone zone("America/New_York");
    const std::int64_t repeated = Ticks(2024, 11, 3, 1, 30);
    const std::int64_t skipped = Ticks(2024, 3, 10, 2, 30);
    for (const std::int64_t before : {Ticks(2024, 1, 15, 12, 0), Ticks(2024, 7, 1, 12, 0)}) {
        ZoneOffsetAtLocal(before);
        EXPECT_EQ(ZoneOffsetAtLocal(repeated), Hours(-4));
        ZoneOffsetAtLocal(before);
        EXPECT_EQ(ZoneOffsetAtLocal(skipped), Hours(-5));
    }
}

// Over a whole night of clock change, every wall time maps to an instant showing that same
// time, except those the jump forward skips, which move forward by the size of the jump.
TEST(TimeZoneTest, OnlySkippedLocalTimesMoveWhenMappedToAnInstant)
{
    struct Night {
        const char* zone;
        std::int64_t midnight;
        int skippedQuarterHours;
        std::int64_t jump;
    };
    const std::vector<Night> nights = {
        {"America/New_York", Ticks(2024, 3, 10, 0, 0), 4, Hours(1)},       // 02:00-02:59 skipped
        {"America/New_York", Ticks(2024, 11, 3, 0, 0), 0, 0},
        {"Australia/Lord_Howe", Ticks(2024, 10, 6, 0, 0), 2, Hours(0, 30)},  // 02:00-02:29
        {"Australia/Lord_Howe", Ticks(2024, 4, 7, 0, 0), 0, 0},
        {"Pacific/Chatham", Ticks(2024, 9, 29, 0, 0), 4, Hours(1)},        // 02:45-03:44
        {"Pacific/Chatham", Ticks(2024, 4, 7, 0, 0), 0, 0},
    };
    for (const Night& night : nights) {
        ScopedTimeZone zone(night.zone);
        int moved = 0;
        for (std::int64_t local = night.midnight; local < night.midnight + kTicksPerDay; local += Hours(0, 15)) {
            const std::int64_t utc = local - ZoneOffsetAtLocal(local);
            const std::int64_t shown = utc + ZoneOffsetAtUtc(utc);
            if (shown == local) continue;
            ++moved;
            EXPECT_EQ(shown - local, night.jump) << night.zone << " at local ticks " << local;
        }
        EXPECT_EQ(moved, night.skippedQuarterHours) << night.zone << " night " << night.midnight;
    }
}

}  // namespace
}  // namespace tt
