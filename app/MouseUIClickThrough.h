// A marker: pointer tests pass through the interface element that carries it.
#pragma once

#include "platform/engine/Behaviour.h"

namespace tt {

class MouseUIClickThrough : public BehaviourOf<MouseUIClickThrough> {
public:
    static const ClassInfo& Table();
};

}  // namespace tt
