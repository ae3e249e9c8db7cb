// The real clock against the C library's own idea of now.
#include "platform/services/SystemClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tt {
namespace {

TEST(SystemClockTest, NowIsTheSystemTimeInTicksSinceYearOne)
{
    const SystemClock clock;
    const std::int64_t before = std::int64_t(std::time(nullptr));
    const std::int64_t now = clock.UtcNowTicks();
    const std::int64_t after = std::int64_t(std::time(nullptr));
    EXPECT_GE(now, kUnixEpochTicks + before * kTicksPerSecond);
    EXPECT_LT(now, kUnixEpochTicks + (after + 1) * kTicksPerSecond);
}

}  // namespace
}  // namespace tt
