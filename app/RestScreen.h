// The resting screen after the day's play-time: calm, says goodbye once, and opens the menu again
// only through the grown-ups' gate.
#pragma once

#include "platform/engine/Behaviour.h"

namespace tt {

class RestScreen : public BehaviourOf<RestScreen> {
public:
    static const ClassInfo& Table();
    static constexpr double kGoodbyeAfter = 0.6;

    void OnStart() override;
    void SayGoodbye();
    // Bound to the gate's task: play is open again for the rest of today.
    void PlayAgain();
};

}  // namespace tt
