// Where a label draws its laid-out lines in its rectangle: one line height below the other, the
// block of lines centred from top to bottom, each line placed along by the alignment. The canvas
// draws a label in colours by it, and a mark set beside a character places itself by it.
#pragma once

#include "platform/engine/TextStyle.h"

namespace tt {

struct TextBlock {
    // The label's rectangle, in design pixels.
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    float lineHeight = 0;
    int lines = 1;
    TextAlign align = TextAlign::Center;

    // The top of line `i` (from 0).
    float LineTop(int i) const { return top + (height - lineHeight * static_cast<float>(lines)) / 2 + lineHeight * static_cast<float>(i); }
    // The left end of a line `lineWidth` wide; lines are aligned within the widest one, which is
    // aligned in the rectangle, so a left or right edge is the rectangle's and a centre its centre.
    float LineLeft(float lineWidth) const
    {
        if (align == TextAlign::Left) return left;
        if (align == TextAlign::Right) return left + width - lineWidth;
        return left + (width - lineWidth) / 2;
    }
};

}  // namespace tt
