// For tests of a screen's layout: the box an object covers in world units, and whether two meet.
#pragma once

#include "platform/engine/GameObject.h"

namespace tt {

struct ScreenBox {
    float left, top, right, bottom;
    bool Overlaps(const ScreenBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// The object's size and scale around its world position; `lift` stretches the box upwards, for
// an object that sways that far above its place.
inline ScreenBox BoxOf(const GameObject& object, float lift = 0)
{
    const Vec3 at = object.WorldPosition();
    const float w = object.size.x * object.scale.x;
    const float h = object.size.y * object.scale.y;
    return {at.x - w / 2, at.y - h / 2 - lift, at.x + w / 2, at.y + h / 2};
}

}  // namespace tt
