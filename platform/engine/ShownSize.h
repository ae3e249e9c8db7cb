// How large an interface element is seen: its size with its own and its parents' scales applied.
#pragma once

#include "platform/engine/Vec.h"

namespace tt {

class GameObject;

// Width and height in design pixels, never negative; the rectangle is centred on the object's
// world position.
Vec2 ShownSize(const GameObject& object);

}  // namespace tt
