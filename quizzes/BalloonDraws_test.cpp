// The balloon game's draws, over many seeds and with a scripted source.
#include "quizzes/BalloonDraws.h"

#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <numeric>

namespace tt {
namespace {

// Hands out the draws it was given, in order.
class ScriptedRandom final : public Random {
public:
    // The base gets a fixed seed of 0 that plays no part, since Range below answers from the
    // script alone.
    explicit ScriptedRandom(std::deque<int> draws) : Random(0), draws_(std::move(draws)) {}
    int Range(int min, int max) override
    {
        // EXPECT only records the failure and carries on, so the return on the next line is still
        // needed: front() on an empty deque is undefined.
        EXPECT_FALSE(draws_.empty()) << "more draws were asked for than scripted";
        if (draws_.empty()) return min;
        const int drawn = draws_.front();
        draws_.pop_front();
        // Checks the script against the limits the caller asked for, so a case with an impossible
        // number fails here and not further on.
        EXPECT_TRUE(drawn >= min && drawn <= max);
        return drawn;
    }
    // Together with the check for an empty script in Range, this pins the exact number of draws:
    // too many fail there, too few leave this false.
    bool used() const { return draws_.empty(); }

private:
    std::deque<int> draws_;
};

TEST(BalloonDealTest, EveryDealPutsEachNumberOnExactlyOneBalloon)
{
    // One generator runs through all the games, so each deal starts where the last one stopped.
    Random random(1);
    for (int game = 0; game < 5000; ++game) {
        std::array<int, 10> positions = DealBalloonPositions(random);
        // Sorted, a correct deal is exactly 0 to 9; a position dealt twice pushes another out and
        // breaks the match.
        std::sort(positions.begin(), positions.end());
        std::array<int, 10> all{};
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(positions, all) << "game " << game << " showed a number twice or left one out";
    }
}

TEST(BalloonDealTest, EachArrangementComesFromItsOwnDrawsAndTakenPositionsAreDrawnAgain)
{
    struct Case {
        std::deque<int> draws;
        std::array<int, 10> dealt;
    };
    // In the third case balloon 1 takes 4, balloon 2 rejects 4 and 4 and takes 0, and balloon 3
    // rejects 4 and 0 and takes 9. The other seven succeed at once, which makes 14 draws.
    const std::vector<Case> cases = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        // Balloon 2 lands on balloon 1's position twice before it takes its own.
        {{4, 4, 4, 0, 4, 0, 9, 1, 2, 3, 5, 6, 7, 8}, {4, 0, 9, 1, 2, 3, 5, 6, 7, 8}},
        // The last balloon draws until it finds the one position left.
        {{3, 1, 4, 9, 5, 2, 6, 8, 7, 3, 1, 4, 0}, {3, 1, 4, 9, 5, 2, 6, 8, 7, 0}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.draws);
        EXPECT_EQ(DealBalloonPositions(random), c.dealt);
        EXPECT_TRUE(random.used()) << "every scripted draw is taken, no more";
    }
}

TEST(BalloonDealTest, OverManySeedsEveryBalloonCarriesEveryNumberEquallyOften)
{
    constexpr int kGames = 40000;
    std::array<std::array<int, 10>, 10> counts{};
    // Where 1 and 2 go together: 90 ordered pairs of balloons.
    std::map<std::pair<int, int>, int> oneAndTwo;
    // A new generator for each seed tests the first deal of 40000 seeds, not one long stream.
    for (std::uint64_t seed = 1; seed <= kGames; ++seed) {
        Random random(seed);
        const std::array<int, 10> positions = DealBalloonPositions(random);
        int one = -1;
        int two = -1;
        for (int balloon = 0; balloon < 10; ++balloon) {
            ++counts[static_cast<std::size_t>(balloon)][static_cast<std::size_t>(positions[static_cast<std::size_t>(balloon)])];
            if (positions[static_cast<std::size_t>(balloon)] == 0) one = balloon;
            if (positions[static_cast<std::size_t>(balloon)] == 1) two = balloon;
        }
        // A deal without a 1 or a 2 would leave -1 in the key and add a pair beyond the 90
        // expected.
        ++oneAndTwo[{one, two}];
    }
    // Expected 4000 per cell; a fair deal stays well within 10 %.
    for (int balloon = 0; balloon < 10; ++balloon) {
        for (int number = 0; number < 10; ++number) {
            const int seen = counts[static_cast<std::size_t>(balloon)][static_cast<std::size_t>(number)];
            // The margin is 400 either way, over six standard deviations (about 60) of a fair
            // count.
            EXPECT_NEAR(seen, kGames / 10, kGames / 100) << "balloon " << balloon + 1 << " carried " << number + 1;
        }
    }
    ASSERT_EQ(oneAndTwo.size(), 90u) << "1 and 2 can sit on any two different balloons";
    for (const auto& [pair, seen] : oneAndTwo) {
        // About 444 games per pair are expected, give or take 133; the smaller count needs the
        // wider margin of 30 %.
        EXPECT_NEAR(seen, kGames / 90.0, kGames / 90.0 * 0.3) << "1 on " << pair.first + 1 << ", 2 on " << pair.second + 1;
    }
}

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
        // With the range check above, as many different values as the range holds means that each
        // one came up.
        EXPECT_EQ(static_cast<int>(seen.size()), max - min + 1);
    }
    Random random(3);
    // Here the only value equals the previous one, so drawing again without a guard would never
    // end.
    EXPECT_EQ(DrawOtherThan(random, 2, 2, 2), 2) << "a set of one cannot avoid its only member";
}

}  // namespace
}  // namespace tt
