// The balloon game's random draws.
#include "quizzes/BalloonDraws.h"

#include "platform/services/Random.h"

#include <algorithm>

namespace tt {

std::array<int, 10> DealBalloonPositions(Random& random)
{
    std::array<int, 10> positions{};
    for (std::size_t balloon = 0; balloon < positions.size(); ++balloon) {
        const auto taken = positions.begin() + static_cast<std::ptrdiff_t>(balloon);
        int drawn = random.Range(0, 9);
        while (std::find(positions.begin(), taken, drawn) != taken) drawn = random.Range(0, 9);
        positions[balloon] = drawn;
    }
    return positions;
}

int DrawOtherThan(Random& random, int min, int max, int previous)
{
    // A set of one has nothing else to offer.
    if (max <= min) return min;
    int drawn = random.Range(min, max);
    while (drawn == previous) drawn = random.Range(min, max);
    return drawn;
}

}  // namespace tt
