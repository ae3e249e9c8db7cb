// One uniform draw that never repeats the value drawn last (praise, retry prompts, asked numbers).
#pragma once

#include "platform/services/Random.h"

namespace tt {

// A number from `min` to `max`, both included, drawn again while it equals `previous`.
inline int DrawOtherThan(Random& random, int min, int max, int previous)
{
    int drawn = random.Range(min, max);
    while (drawn == previous && min < max) drawn = random.Range(min, max);
    return drawn;
}

}  // namespace tt
