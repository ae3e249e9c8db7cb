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
        return std::uniform_int_distribution<int>(min, max)(engine_);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace tt
