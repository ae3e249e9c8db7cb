// The decoder behind a clip that is decoded as it is first played, not when it is loaded.
#pragma once

#include <cstdint>
#include <vector>

namespace tt {

class ClipStream {
public:
    virtual ~ClipStream() = default;

    // Appends decoded interleaved samples to `out` until it holds at least `frames` frames or
    // the clip is complete. `out` has room for the whole clip reserved, so this never
    // allocates: it runs inside the mix.
    virtual void DecodeTo(std::vector<std::int16_t>& out, std::int64_t frames) = 0;
};

}  // namespace tt
