// The random source draws the same numbers for the same seed whichever C++ library the program
// is built with: the browser build's draws must match the desktop's for the same script.
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace tt {
namespace {

struct Span {
    int min;
    int max;
};
constexpr Span kSpans[] = {{0, 1}, {1, 3}, {1, 10}, {0, 20}, {-5, 5}, {3, 3}, {7, 2},
                           {0, 999'999}, {INT_MIN, INT_MAX}, {INT_MIN, 0}, {-1, INT_MAX}};

// Fixed draws, made once by the desktop build: any library, any platform must repeat them.
TEST(RandomTest, DrawsTheSameNumbersOnEveryPlatform)
{
    struct Case {
        std::uint64_t seed;
        Span span;
        std::vector<int> draws;
    };
    const Case cases[] = {
        {1, {1, 10}, {2, 2, 5, 1, 4, 10, 5, 1}},
        {1, {0, 2}, {0, 0, 1, 0, 1, 2, 1, 0}},
        {42, {-5, 5}, {3, 2, 3, -4, 4, -4, 1, -1}},
        {7, {INT_MIN, INT_MAX}, {1092576561, 1929733972, -1643193151, 1683254276, -1540726905, -1910860334, 1428175326, 1721038391}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.draws.size(); ++i) got.push_back(random.Range(c.span.min, c.span.max));
        EXPECT_EQ(got, c.draws) << "seed " << c.seed << ", " << c.span.min << ".." << c.span.max;
    }
}

#ifdef __GLIBCXX__
// Where the desktop's library is the one the draws came from, every span and seed draws exactly
// what that library's distribution draws: saved seeds replay the runs they always did.
TEST(RandomTest, DrawsWhatTheDesktopLibraryDraws)
{
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        Random random(seed);
        std::mt19937_64 reference(seed);
        for (int round = 0; round < 20; ++round) {
            for (const Span span : kSpans) {
                const int want = span.max <= span.min ? span.min
                                                      : std::uniform_int_distribution<int>(span.min, span.max)(reference);
                ASSERT_EQ(random.Range(span.min, span.max), want)
                    << "seed " << seed << ", round " << round << ", " << span.min << ".." << span.max;
            }
        }
    }
}
#endif

}  // namespace
}  // namespace tt
