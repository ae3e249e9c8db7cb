// How design pixels lie on a target drawn in its own pixels, and where a picture lands there.
#pragma once

#include "platform/render/Canvas.h"

#include <cmath>

namespace tt {

// Design pixels times `scale`, moved by the offsets (where the design origin lies, see DisplayFit).
struct PixelPlacement {
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;
};

// A picture's rectangle in whole pixels of the target: its edges rounded to the nearest pixel,
// so that it is copied without any scaling.
struct PixelBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

inline PixelBox InWholePixels(const DrawRect& r, const PixelPlacement& at)
{
    const float left = at.offsetX + r.x * at.scale;
    const float top = at.offsetY + r.y * at.scale;
    const int x = static_cast<int>(std::lround(left));
    const int y = static_cast<int>(std::lround(top));
    return {x, y, static_cast<int>(std::lround(left + r.w * at.scale)) - x, static_cast<int>(std::lround(top + r.h * at.scale)) - y};
}

// Pictures are turned by whole degrees: the floating clips sway by a few, and each is turned once.
inline int WholeDegrees(float degrees) { return static_cast<int>(std::lround(degrees)) % 360; }

}  // namespace tt
