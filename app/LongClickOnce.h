// Beside a long-click button: runs its actions once for each completed hold, not on every frame after.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

namespace tt {

class LongClickOnce : public BehaviourOf<LongClickOnce> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file.
    ActionList onHeld;
    // Set by code.
    bool armed = false;

    // Bound to the press, beside the long-click button's own: the hold that begins may run once.
    void Arm();
    // Bound to the long-click button's action, which runs every frame past the hold time.
    void Held();
};

}  // namespace tt
