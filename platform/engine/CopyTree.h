// Copies of screen objects: an object with its children, components, field values and bindings.
#pragma once

#include "platform/engine/CopyMap.h"

#include <memory>

namespace tt {

class GameObject;

// A copy of `original` and its subtree, not yet placed anywhere and with no step run. Every
// reference from inside the subtree to an object of it points at that object's copy; every
// other reference stays where it was. `map` receives what was copied to what.
std::unique_ptr<GameObject> CopyTree(const GameObject& original, CopyMap& map);

}  // namespace tt
