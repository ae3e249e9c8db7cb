// The practice's weighted draw.
#include "quizzes/PracticeDraw.h"

#include "platform/services/Random.h"

#include <vector>

namespace tt {

int PracticeWeight(const NumberProgress& number)
{
    const int firstTry = number[ProgressKind::FirstTry];
    const int missed = number[ProgressKind::Asked] - firstTry;
    // A tie does not reach 12: a number found first time 3 times and missed 3 times weighs 4, as
    // does one not asked yet, with 0 and 0.
    if (missed > firstTry) return 12;
    if (firstTry >= 3 && missed <= 0) return 1;
    if (firstTry >= 2 && firstTry >= 2 * missed) return 2;
    return 4;
}

int DrawPractised(Random& random, const ProgressStore& progress, int first, int last,
                  const std::function<bool(int)>& allowed)
{
    std::vector<int> weights;
    int total = 0;
    for (int position = first; position <= last; ++position) {
        const int weight = allowed(position) ? PracticeWeight(progress.Number(position + 1)) : 0;
        weights.push_back(weight);
        total += weight;
    }
    if (total == 0) return first;
    int pick = random.Range(0, total - 1);
    // Takes the weights off the pick one by one. With weights 12, 0 and 4, a pick of 12 becomes 0
    // after the first; that is not below the refused position's 0, so the third is returned.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (pick < weights[i]) return first + static_cast<int>(i);
        pick -= weights[i];
    }
    return last;
}

}  // namespace tt
