// What a copy of an object tree maps from the original to the copy, so that references are remapped by identity.
#pragma once

#include "platform/engine/Button.h"
#include "platform/engine/ObjectRef.h"

#include <map>

namespace tt {

class Behaviour;
class GameObject;

struct CopyMap {
    std::map<const GameObject*, GameObject*> objects;
    std::map<const Behaviour*, Behaviour*> behaviours;

    // A reference to an object of the original tree points at that object's copy; any other
    // reference stays where it was (a removed object stays removed).
    ObjectRef Remap(const ObjectRef& ref) const;
    ActionBinding Remap(const ActionBinding& binding) const;
};

}  // namespace tt
