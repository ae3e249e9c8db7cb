// What every canvas can do with the calls it is given.
#include "platform/render/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/SettledChildren.h"
#include "platform/engine/Trail.h"

namespace tt {

void Canvas::DrawSettled(const SettledChildren& strokes)
{
    for (const GameObject* stroke : strokes.settled()) {
        if (!stroke->activeSelf()) continue;
        if (const Trail* trail = stroke->trail()) DrawMesh(trail->MakeTriangles(), trail->Opaque());
        if (const Polyline* line = stroke->polyline()) DrawPolyline(*line);
    }
}

}  // namespace tt
