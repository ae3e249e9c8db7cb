// The quizzes' drawing rules: how long one question's draws take, redraws included.
#include "platform/services/Random.h"
#include "quizzes/Quiz2Mngr.h"
#include "quizzes/SequenceMngr.h"

#include <benchmark/benchmark.h>

namespace tt {
namespace {

// Four options for the picture quiz: the asked position and three distinct distractors.
void PictureQuizOptions(benchmark::State& state)
{
    Random random(1);
    int asked = 0;
    for (auto _ : state) {
        asked = (asked + 3) % Quiz2Mngr::kItems;
        benchmark::DoNotOptimize(Quiz2Mngr::DrawDistractors(random, asked, random.Range(1, Quiz2Mngr::kOptions)));
    }
}
BENCHMARK(PictureQuizOptions);

// One run of the sequence quiz: the missing position away from the last one, and four balloons
// whose three distractors avoid the run and each other.
void SequenceRun(benchmark::State& state)
{
    Random random(1);
    int slot = 0;
    int missing = 0;
    for (auto _ : state) {
        slot = slot % SequenceMngr::kSlots + 1;
        missing = SequenceMngr::DrawMissingPosition(random, slot, missing);
        const auto run = SequenceMngr::RunPositions(slot, missing);
        benchmark::DoNotOptimize(SequenceMngr::DrawBalloons(random, run, missing, random.Range(1, SequenceMngr::kBalloons)));
    }
}
BENCHMARK(SequenceRun);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
