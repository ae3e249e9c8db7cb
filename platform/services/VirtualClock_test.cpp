// The headless clock: moves only when advanced, stays in range, and shows the TZ zone's local time.
#include "platform/services/VirtualClock.h"

#include "platform/services/CivilTime.h"
#include "platform/services/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <limits>

namespace tt {
namespace {

TEST(VirtualClockTest, AdvancesByExactTicksAndShowsLocalTimeAcrossAClockChange)
{
    ScopedTimeZone zone("America/New_York");
    // 01:30 standard time, half an hour before the clocks go forward.
    VirtualClock clock(TicksFromCivil({2024, 3, 10, 6, 30, 0}));
    for (int i = 0; i < 10; ++i) clock.Advance(0.1);
    EXPECT_EQ(clock.UtcNowTicks(), TicksFromCivil({2024, 3, 10, 6, 30, 1}));
    clock.Advance(3599);
    EXPECT_EQ(clock.LocalNowTicks(), TicksFromCivil({2024, 3, 10, 3, 30, 0}));
    clock.Advance(-3600);
    EXPECT_EQ(clock.LocalNowTicks(), TicksFromCivil({2024, 3, 10, 1, 30, 0}));
}

TEST(VirtualClockTest, HugeOrNonNumericStepsStayInRange)
{
    VirtualClock clock(TicksFromCivil({2024, 1, 1, 0, 0, 0}));
    clock.Advance(std::numeric_limits<double>::quiet_NaN());
    clock.Advance(std::numeric_limits<double>::infinity());
    EXPECT_EQ(clock.UtcNowTicks(), TicksFromCivil({2024, 1, 1, 0, 0, 0}));
    clock.Advance(1e300);
    EXPECT_EQ(clock.UtcNowTicks(), kMaxTicks);
    clock.Advance(-1e300);
    EXPECT_EQ(clock.UtcNowTicks(), 0);
}

}  // namespace
}  // namespace tt
