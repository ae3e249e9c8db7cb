// A panel fitted to the part of the display that no notch or rounded corner hides, and fitted
// again whenever that part changes (a turned device, a resized page).
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vec.h"
#include "platform/services/Display.h"

namespace tt {

// The panel is authored to fill its parent ("anchor": "stretch"), and the parent to be the whole
// display (a root stretched the same way), so that its margins are the display's whatever its shape.
class SafeAreaPanel : public BehaviourOf<SafeAreaPanel> {
public:
    static const ClassInfo& Table();

    void OnCreate() override;
    void OnFrame() override;

    // The anchors as fractions of the parent, origin bottom-left, as the display reports them.
    float anchorMinX = 0;
    float anchorMinY = 0;
    float anchorMaxX = 1;
    float anchorMaxY = 1;

private:
    void RefreshPanel();

    // The panel's margins inside its parent and its place as the screen made it, which every
    // fitting starts from; its parent is the whole display, whatever the display's shape.
    Vec2 margins;
    Vec3 authoredPosition;
    // The display the panel was last fitted to.
    Display fittedTo;
};

}  // namespace tt
