// The quizzes' draw of the number to ask when the practice follows the child: a Leitner box per
// number, read from the progress store, weighs how often it comes.
#pragma once

#include "platform/services/ProgressStore.h"

#include <functional>

namespace tt {

class Random;

// How many times as often a number comes as one the child surely knows: a number missed more
// often than it was found first time 12, one not yet sure 4, one found first time at least twice
// as often as missed (and at least twice) 2, one found first time three times or more and never
// missed 1.
int PracticeWeight(const NumberProgress& number);

// A position from `first` to `last` (both included) for which `allowed` holds, each as likely as
// the weight of its number (the position plus one). The quizzes' own rules stay in `allowed` and
// the range. With no position allowed, `first`.
int DrawPractised(Random& random, const ProgressStore& progress, int first, int last,
                  const std::function<bool(int)>& allowed);

}  // namespace tt
