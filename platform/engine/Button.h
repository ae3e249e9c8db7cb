// A button: the list of bound actions that a tap on it runs, in order.
#pragma once

#include "platform/engine/ClassInfo.h"

#include <string>
#include <vector>

namespace tt {

class Behaviour;

// One bound action: a behaviour of some object, one of its actions, and the argument it takes.
struct ActionBinding {
    Behaviour* target = nullptr;
    const ActionEntry* action = nullptr;
    ActionArg arg;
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
