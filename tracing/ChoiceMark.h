// The mark that shows which choice is current: a ring that sits behind the chosen button.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

namespace tt {

class ChoiceMark : public BehaviourOf<ChoiceMark> {
public:
    static const ClassInfo& Table();

    // Authored: the choice that is current when the screen opens. Set by code afterwards.
    ObjectRef chosen;

    void OnStart() override;

    // Moves the mark to `choice`, centred on it; nothing happens without one.
    void Mark(GameObject* choice);
};

}  // namespace tt
