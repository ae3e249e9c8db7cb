// The demonstration finger: it shows a stroke soon after the screen opens, then goes away.
#pragma once

#include "platform/engine/Behaviour.h"

namespace tt {

class FingerTracing : public BehaviourOf<FingerTracing> {
public:
    static const ClassInfo& Table();

    void OnStart() override;

    void TraceA();
    void DestroyObject();
};

}  // namespace tt
