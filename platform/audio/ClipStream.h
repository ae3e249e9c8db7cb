// The decoder behind a clip that is decoded as it is first played, not when it is loaded.
#pragma once

#include "platform/audio/PageAllocator.h"

#include <cstdint>
#include <vector>

namespace tt {

// A clip's decoded samples, interleaved.
using ClipSamples = std::vector<std::int16_t, PageAllocator<std::int16_t>>;

class ClipStream {
public:
    virtual ~ClipStream() = default;

    // Appends decoded interleaved samples to `out` until it holds at least `frames` frames or
    // the clip is complete. `out` has room for the whole clip reserved, so this never
    // allocates: it runs inside the mix.
    virtual void DecodeTo(ClipSamples& out, std::int64_t frames) = 0;
    // Back to the start, as just loaded: decoding again gives the same samples.
    virtual void Rewind() = 0;
};

}  // namespace tt
