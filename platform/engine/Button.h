// A button: the list of bound actions that a tap on it runs, in order.
#pragma once

#include "platform/engine/ClassInfo.h"
#include "platform/engine/ObjectRef.h"

#include <string>
#include <vector>

namespace tt {

class Behaviour;

// One bound action: a behaviour of some object, one of its actions, and the argument it takes.
// It does nothing once that object is removed.
struct ActionBinding {
    ObjectRef object;
    // A behaviour of `object`; read it through live().
    Behaviour* target = nullptr;
    const ActionEntry* action = nullptr;
    ActionArg arg;

    // The bound behaviour while its object is there, else null.
    Behaviour* live() const { return object.get() ? target : nullptr; }
};

// Runs every bound action in order.
void RunBindings(const std::vector<ActionBinding>& bindings);

class Button {
public:
    std::vector<ActionBinding> onClick;
    bool interactable = true;

    void Click() const { RunBindings(onClick); }
};

}  // namespace tt
