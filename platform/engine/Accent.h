// A passing emphasis on a screen object (pressed under a finger, marked while its line is spoken):
// how strongly it shows, easing towards whether it is wanted.
#pragma once

#include <algorithm>

namespace tt {

class Accent {
public:
    // Wanted at once: the look is there in the same frame.
    void Show() { wanted_ = true; amount_ = 1; }
    // Wanted, growing in over the rise time as frames pass.
    void Raise() { wanted_ = true; }
    // No longer wanted: fades out over the fall time.
    void Lower() { wanted_ = false; }
    bool wanted() const { return wanted_; }
    // 0 (not shown) to 1 (fully shown).
    float amount() const { return amount_; }
    // Whether the amount is still on its way.
    bool changing() const { return amount_ != (wanted_ ? 1.0f : 0.0f); }

    // Moves the amount on by a frame of `dt` seconds: up over `rise`, down over `fall` seconds.
    void Advance(double dt, double rise, double fall)
    {
        const double span = wanted_ ? rise : fall;
        const float step = span > 0 ? static_cast<float>(dt / span) : 1.0f;
        amount_ = wanted_ ? std::min(1.0f, amount_ + step) : std::max(0.0f, amount_ - step);
    }

private:
    bool wanted_ = false;
    float amount_ = 0;
};

}  // namespace tt
