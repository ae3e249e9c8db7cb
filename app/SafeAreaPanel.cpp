// The safe-area panel.
#include "app/SafeAreaPanel.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace tt {

// Fits its object's rectangle to the display's safe area by turning the pixel edges into fractions
// and applying them to the parent's size. OnCreate keeps the size and position from before the
// first fit, and each fit starts from those two values, so repeated fits do not add up. OnFrame
// compares the current display with the last one fitted and refits only when they differ.
const ClassInfo& SafeAreaPanel::Table()
{
    static const ClassTable<SafeAreaPanel> table = ClassTable<SafeAreaPanel>("SafeAreaPanel")
                                                       .Field("anchorMinX", &SafeAreaPanel::anchorMinX)
                                                       .Field("anchorMinY", &SafeAreaPanel::anchorMinY)
                                                       .Field("anchorMaxX", &SafeAreaPanel::anchorMaxX)
                                                       .Field("anchorMaxY", &SafeAreaPanel::anchorMaxY);
    return table;
}

void SafeAreaPanel::OnCreate()
{
    const GameObject& panel = gameObject();
    // Taken once, as the screen was laid out for the display: the parent may be resized later.
    if (panel.parent() && panel.parent()->hasRect) {
        margins = {panel.parent()->size.x - panel.size.x, panel.parent()->size.y - panel.size.y};
    }
    authoredPosition = panel.localPosition;
    RefreshPanel();
}

void SafeAreaPanel::OnFrame()
{
    if (!(engine().services().display == fittedTo)) RefreshPanel();
}

void SafeAreaPanel::RefreshPanel()
{
    const Display& display = engine().services().display;
    fittedTo = display;
    if (display.width <= 0 || display.height <= 0) return;
    const PixelRect& safe = display.safeArea;
    anchorMinX = static_cast<float>(safe.x) / static_cast<float>(display.width);
    anchorMinY = static_cast<float>(safe.y) / static_cast<float>(display.height);
    anchorMaxX = static_cast<float>(safe.x + safe.width) / static_cast<float>(display.width);
    anchorMaxY = static_cast<float>(safe.y + safe.height) / static_cast<float>(display.height);

    // The parent is the whole display; the panel keeps its margins inside the new anchors.
    GameObject& panel = gameObject();
    const GameObject* parent = panel.parent();
    if (!parent || !parent->hasRect || !panel.hasRect) return;
    const Vec2 full = parent->size;
    panel.size = {(anchorMaxX - anchorMinX) * full.x - margins.x, (anchorMaxY - anchorMinY) * full.y - margins.y};
    // Fractions count up from the bottom; design pixels count down from the top.
    const float centreX = (anchorMinX + anchorMaxX) / 2 - 0.5f;
    const float centreY = 0.5f - (anchorMinY + anchorMaxY) / 2;
    panel.localPosition = authoredPosition;
    panel.localPosition.x += centreX * full.x;
    panel.localPosition.y += centreY * full.y;
}

}  // namespace tt
