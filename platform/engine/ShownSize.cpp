// How large an interface element is seen.
#include "platform/engine/ShownSize.h"

#include "platform/engine/GameObject.h"

#include <cmath>

namespace tt {

Vec2 ShownSize(const GameObject& object)
{
    Vec2 scale{1, 1};
    for (const GameObject* o = &object; o; o = o->parent()) {
        scale.x *= o->scale.x;
        scale.y *= o->scale.y;
    }
    return {std::abs(object.size.x * scale.x), std::abs(object.size.y * scale.y)};
}

}  // namespace tt
