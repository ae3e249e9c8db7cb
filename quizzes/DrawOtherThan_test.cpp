// The draw that never repeats the value drawn last.
#include "quizzes/DrawOtherThan.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tt {
namespace {

TEST(DrawOtherThanTest, NeverRepeatsTheLastAndReachesEveryOther)
{
    for (const auto& [min, max] : std::vector<std::pair<int, int>>{{1, 4}, {1, 5}}) {
        Random random(7);
        std::map<int, int> seen;
        int last = 0;  // before the first sound, any one may come
        for (int k = 0; k < 5000; ++k) {
            const int drawn = DrawOtherThan(random, min, max, last);
            ASSERT_NE(drawn, last) << "the same sound twice in a row";
            ASSERT_TRUE(drawn >= min && drawn <= max);
            ++seen[drawn];
            last = drawn;
        }
        EXPECT_EQ(static_cast<int>(seen.size()), max - min + 1);
    }
    Random random(3);
    EXPECT_EQ(DrawOtherThan(random, 2, 2, 2), 2) << "a set of one cannot avoid its only member";
}

}  // namespace
}  // namespace tt
