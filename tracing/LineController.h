// Sits on every drawn line: when the line starts it takes its name and the drawer's colour.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace tt {

class LineController : public BehaviourOf<LineController> {
public:
    static const ClassInfo& Table();

    // Set by code.
    Color newColor;

    void OnStart() override;
};

}  // namespace tt
