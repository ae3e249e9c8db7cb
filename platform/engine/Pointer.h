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

// Where the first touch is in its life during this frame; None while no touch is on the screen.
enum class TouchPhase { None, Began, Moved, Stationary, Ended };

// What controllers read: the state and its changes during this frame.
struct Pointer {
    bool isDown = false;
    bool wentDown = false;
    bool wentUp = false;
    Vec2 position;
    int touchCount = 0;
    TouchPhase firstTouchPhase = TouchPhase::None;
};

// The first touch's phase in this frame, from the pointer as the last frame left it and this
// frame's input: the primary pointer is the first touch while some touch is on the screen.
inline TouchPhase FirstTouchPhase(const Pointer& before, const PointerInput& now)
{
    if (now.down && !before.isDown) return now.touchCount > 0 ? TouchPhase::Began : TouchPhase::None;
    if (now.down) {
        if (now.touchCount <= 0) return TouchPhase::None;
        return now.position == before.position ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    // A touch that lifts is seen once more, in the frame it ends.
    return before.isDown && before.touchCount > 0 ? TouchPhase::Ended : TouchPhase::None;
}

}  // namespace tt
