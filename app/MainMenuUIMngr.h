// The menu screen's controller: the hub from which the child opens every activity.
#pragma once

#include "platform/engine/Behaviour.h"

namespace tt {

class MainMenuUIMngr : public BehaviourOf<MainMenuUIMngr> {
public:
    static const ClassInfo& Table();

    void OnCreate() override;
    void OnStart() override;

private:
    void StartMusic();
};

}  // namespace tt
