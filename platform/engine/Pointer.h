// The primary pointer (mouse or first touch) as the frame sees it.
#pragma once

#include "platform/engine/Vec.h"

namespace tt {

// What the backend reports for one frame.
struct PointerInput {
    bool down = false;
    // In design pixels, origin top-left.
    Vec2 position;
    int touchCount = 0;
};

// What controllers read: the state and its changes during this frame.
struct Pointer {
    bool isDown = false;
    bool wentDown = false;
    bool wentUp = false;
    Vec2 position;
    int touchCount = 0;
};

}  // namespace tt
