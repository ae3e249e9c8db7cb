// A panel fitted once to the part of the display that no notch or rounded corner hides.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vec.h"

namespace tt {

class SafeAreaPanel : public BehaviourOf<SafeAreaPanel> {
public:
    static const ClassInfo& Table();

    void OnCreate() override;

    // The anchors as fractions of the parent, origin bottom-left, as the display reports them.
    float anchorMinX = 0;
    float anchorMinY = 0;
    float anchorMaxX = 1;
    float anchorMaxY = 1;

private:
    void RefreshPanel();
};

}  // namespace tt
