// How the design space lies on a display of any shape: the one transform between display pixels
// and design pixels, for drawing, the pointer and the layout alike.
#pragma once

#include "platform/engine/Vec.h"

#include <algorithm>

namespace tt {

// The design space is a 1920 x 1080 reference, origin top-left, y down. A display of another
// shape shows more of it rather than bars: a wider one more on the left and right, a taller one
// more above and below, always the whole reference, centred, at one scale.
class DisplayFit {
public:
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    // A rectangle in design pixels.
    struct Area {
        float left = 0;
        float top = 0;
        float width = 0;
        float height = 0;
    };

    // `width` x `height` display pixels; a display without area is taken as the reference.
    DisplayFit(float width, float height)
        : width_(width > 0 && height > 0 ? width : kReferenceWidth),
          height_(width > 0 && height > 0 ? height : kReferenceHeight),
          scale_(std::min(width_ / kReferenceWidth, height_ / kReferenceHeight))
    {
    }

    // Display pixels per design pixel.
    float scale() const { return scale_; }
    // Where the design origin lies on the display, in display pixels.
    float offsetX() const { return (width_ - kReferenceWidth * scale_) / 2; }
    float offsetY() const { return (height_ - kReferenceHeight * scale_) / 2; }
    // The part of the design space that the display shows: the reference and the margins around it.
    Area Shown() const
    {
        const Vec2 size = ShownSize();
        return {(kReferenceWidth - size.x) / 2, (kReferenceHeight - size.y) / 2, size.x, size.y};
    }
    // Worked out from the display's shape, so that the side that fits is the reference's exactly.
    Vec2 ShownSize() const
    {
        const double w = width_;
        const double h = height_;
        if (w * kReferenceHeight <= h * kReferenceWidth) return {kReferenceWidth, static_cast<float>(h * kReferenceWidth / w)};
        return {static_cast<float>(w * kReferenceHeight / h), kReferenceHeight};
    }

    Vec2 ToDesign(Vec2 displayPixel) const
    {
        return {(displayPixel.x - offsetX()) / scale_, (displayPixel.y - offsetY()) / scale_};
    }
    Vec2 ToDisplay(Vec2 designPixel) const { return {offsetX() + designPixel.x * scale_, offsetY() + designPixel.y * scale_}; }
    // Whether a design point lies on the display.
    bool Shows(Vec2 designPixel) const
    {
        const Area a = Shown();
        return designPixel.x >= a.left && designPixel.y >= a.top && designPixel.x < a.left + a.width &&
               designPixel.y < a.top + a.height;
    }

private:
    float width_;
    float height_;
    float scale_;
};

}  // namespace tt
