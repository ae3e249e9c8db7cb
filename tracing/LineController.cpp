// A drawn line's own start.
#include "tracing/LineController.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "tracing/LineDrawer.h"

namespace tt {

const ClassInfo& LineController::Table()
{
    static const ClassTable<LineController> table =
        ClassTable<LineController>("LineController").Field("newColor", &LineController::newColor);
    return table;
}

void LineController::OnStart()
{
    const GameObject* drawerObject = engine().Find("LineDrawer");
    const LineDrawer* drawer = drawerObject ? drawerObject->Find<LineDrawer>() : nullptr;
    if (!drawer) return;
    // The drawer has counted this line already: its count is the line's number, and Undo finds
    // the line again by that name.
    gameObject().SetName("Line" + std::to_string(drawer->lineCount));
    newColor = drawer->lineColor;
    if (Polyline* line = gameObject().polyline()) line->SetColors(newColor, newColor);
}

}  // namespace tt
