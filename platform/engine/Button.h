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

class Button {
public:
    std::vector<ActionBinding> onClick;
    bool interactable = true;

    // Runs every bound action in order.
    void Click() const;
};

}  // namespace tt
