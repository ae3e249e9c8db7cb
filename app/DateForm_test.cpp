// The stored review time's date form: the known example, round trips and cross-zone reads, bad text.
#include "app/DateForm.h"

#include "platform/services/CivilTime.h"
#include "platform/services/ScopedTimeZone.h"
#include "platform/services/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tt {
namespace {

std::int64_t Ticks(int year, int month, int day, int hour, int minute, int second = 0)
{
    return TicksFromCivil({year, month, day, hour, minute, second});
}

const std::vector<const char*> kZones = {"UTC0",           "America/New_York",    "Asia/Kolkata",
                                         "Pacific/Chatham", "Australia/Lord_Howe", "Europe/Berlin"};

// Only the zone matters to the date form; the clock's current time does not.
const VirtualClock kClock(0);

TEST(DateFormTest, TheSameInstantIsStoredAsTheSameNumberInEveryZone)
{
    const std::int64_t instant = Ticks(2024, 1, 1, 0, 0);
    ASSERT_EQ(instant, 638'396'640'000'000'000);
    for (const char* name : kZones) {
        ScopedTimeZone zone(name);
        const std::int64_t local = instant + kClock.OffsetAtUtc(instant);
        EXPECT_EQ(EncodeDateForm(local, kClock), "-8584975396854775808") << name;
        EXPECT_EQ(DecodeDateForm("-8584975396854775808", kClock), local) << name;
    }
}

TEST(DateFormTest, LocalTimesRoundTripInEveryZone)
{
    const std::vector<std::int64_t> times = {
        Ticks(2024, 1, 1, 0, 0),
        Ticks(2024, 3, 10, 1, 59, 59) + 9'999'999,  // last tick before New York skips an hour
        Ticks(2024, 3, 31, 3, 0),                    // just after Berlin skips an hour
        Ticks(2024, 10, 27, 2, 30),                  // Berlin's repeated hour
        Ticks(2024, 11, 3, 1, 30),                   // New York's repeated hour
        Ticks(2024, 4, 7, 1, 45),                    // Lord Howe's repeated half hour
        Ticks(2024, 9, 29, 2, 44),                   // just before Chatham's jump forward
        Ticks(1900, 6, 15, 12, 0),
        Ticks(9999, 12, 30, 12, 0),
    };
    for (const char* name : kZones) {
        ScopedTimeZone zone(name);
        for (const std::int64_t local : times) {
            const std::string text = EncodeDateForm(local, kClock);
            EXPECT_EQ(DecodeDateForm(text, kClock), local) << name << " " << text;
        }
    }
}

TEST(DateFormTest, AValueWrittenInOneZoneReadsAsTheSameInstantInAnother)
{
    struct Case {
        const char* writer;
        std::int64_t written;
        const char* reader;
        std::int64_t read;
    };
    const std::vector<Case> cases = {
        {"America/New_York", Ticks(2024, 7, 1, 8, 0), "Asia/Kolkata", Ticks(2024, 7, 1, 17, 30)},
        {"America/New_York", Ticks(2024, 1, 1, 8, 0), "Asia/Kolkata", Ticks(2024, 1, 1, 18, 30)},
        {"Pacific/Chatham", Ticks(2024, 1, 1, 13, 45), "UTC0", Ticks(2024, 1, 1, 0, 0)},
        {"Australia/Lord_Howe", Ticks(2024, 7, 1, 10, 30), "Europe/Berlin", Ticks(2024, 7, 1, 2, 0)},
        // Written just before Berlin's clocks went back, read in New York on the other side.
        {"Europe/Berlin", Ticks(2024, 10, 27, 2, 30), "America/New_York", Ticks(2024, 10, 26, 20, 30)},
        {"UTC0", Ticks(2024, 3, 10, 7, 0), "America/New_York", Ticks(2024, 3, 10, 3, 0)},
    };
    for (const Case& c : cases) {
        std::string text;
        {
            ScopedTimeZone zone(c.writer);
            text = EncodeDateForm(c.written, kClock);
        }
        ScopedTimeZone zone(c.reader);
        EXPECT_EQ(DecodeDateForm(text, kClock), c.read) << c.writer << " -> " << c.reader;
    }
}

// Just after 0001-01-01 00:00 local in a zone ahead of UTC the instant is before year 1:
// it wraps into the top of the 62-bit field and comes back on reading.
TEST(DateFormTest, InstantsBeforeYearOneWrapAndUnwrap)
{
    const std::int64_t local = Ticks(1, 1, 1, 2, 0);
    std::string text;
    {
        ScopedTimeZone zone("<+05>-5");
        text = EncodeDateForm(local, kClock);
        // bits = 2^63 + 2^62 - 3 hours, read as a signed number.
        EXPECT_EQ(text, std::to_string(-(std::int64_t(1) << 62) - 3 * 3600 * kTicksPerSecond));
        EXPECT_EQ(DecodeDateForm(text, kClock), local);
    }
    // Read where that instant's local time would fall before year 1: moved a day later.
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(DecodeDateForm(text, kClock), Ticks(1, 1, 1, 21, 0));
}

TEST(DateFormTest, TextWithoutTheLocalBitHoldsPlainTicks)
{
    ScopedTimeZone zone("Asia/Kolkata");
    const std::int64_t ticks = Ticks(2024, 1, 1, 0, 0);
    const std::int64_t utcKind = std::int64_t(1) << 62;
    EXPECT_EQ(DecodeDateForm(std::to_string(ticks), kClock), ticks);
    EXPECT_EQ(DecodeDateForm(std::to_string(ticks + utcKind), kClock), ticks);
    EXPECT_EQ(DecodeDateForm("0", kClock), 0);
}

TEST(DateFormTest, BadTextOrImpossibleTimesReadAsNothing)
{
    ScopedTimeZone zone("Asia/Kolkata");
    const std::int64_t lastInstant = Ticks(9999, 12, 31, 23, 0);
    std::string lateInstant;
    {
        ScopedTimeZone utc("UTC0");
        lateInstant = EncodeDateForm(lastInstant, kClock);  // 9999-12-31 23:00 UTC is in year 10000 in Kolkata
    }
    const std::vector<std::string> texts = {
        "",
        "abc",
        " -1",
        "-1 ",
        "+5",
        "--5",
        "-",
        "12abc",
        "0x10",
        "9223372036854775808",
        "-9223372036854775809",
        "99999999999999999999999",
        std::string("-8584975396854775808\0", 21),
        std::to_string(kMaxTicks + 1),
        lateInstant,
    };
    for (const std::string& text : texts) EXPECT_EQ(DecodeDateForm(text, kClock), std::nullopt) << '"' << text << '"';
}

}  // namespace
}  // namespace tt
