// A button that acts only after being held: its actions run every frame once the hold time is reached.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

namespace tt {

class LongClickButton : public BehaviourOf<LongClickButton> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file.
    float requiredHoldTime = 0;
    ActionList onLongClick;
    ObjectRef pressHoldPanel;
    ObjectRef fillImage;

    // Set by code.
    bool pointerDown = false;

    void OnFrame() override;
    void PointerDown();
    void PointerUp();

private:
    void Reset();
    void RemovePressHoldPanel();
    float pointerDownTimer = 0;
};

}  // namespace tt
