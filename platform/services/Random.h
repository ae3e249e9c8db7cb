// The app's random source: seeded, uniform, both ends included.
#pragma once

#include <cstdint>
#include <random>

namespace tt {

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    virtual ~Random() = default;

    // A uniform integer from `min` to `max`, both included.
    virtual int Range(int min, int max)
    {
        if (max <= min) return min;
        const std::uint64_t span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min) + 1;
        return static_cast<int>(static_cast<std::uint64_t>(min) + Below(span));
    }

private:
    // A uniform number from 0 to `span` - 1, drawn by the multiply-and-reject method that g++'s
    // library uses for a 64-bit engine. The standard leaves the distribution's arithmetic to each
    // library, so it is written out here: the same seed draws the same numbers on every platform
    // (the browser build's library would draw others), and the same as the desktop always has.
    std::uint64_t Below(std::uint64_t span)
    {
        Wide product = Multiply(engine_(), span);
        if (product.low < span) {
            const std::uint64_t threshold = (0 - span) % span;
            while (product.low < threshold) product = Multiply(engine_(), span);
        }
        return product.high;
    }

    struct Wide {
        std::uint64_t high;
        std::uint64_t low;
    };
    // The full 128-bit product, from 32-bit halves.
    static Wide Multiply(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t kLow32 = 0xffffffffu;
        const std::uint64_t ll = (a & kLow32) * (b & kLow32);
        const std::uint64_t lh = (a & kLow32) * (b >> 32);
        const std::uint64_t hl = (a >> 32) * (b & kLow32);
        const std::uint64_t hh = (a >> 32) * (b >> 32);
        const std::uint64_t middle = (ll >> 32) + (lh & kLow32) + (hl & kLow32);
        return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & kLow32)};
    }

    std::mt19937_64 engine_;
};

}  // namespace tt
