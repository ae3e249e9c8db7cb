// How a text label looks: its size in design pixels, its colour and its alignment.
#pragma once

#include "platform/engine/Color.h"

namespace tt {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float size = 64;
    Color color{0.2f, 0.2f, 0.3f, 1};
    TextAlign align = TextAlign::Center;
};

}  // namespace tt
