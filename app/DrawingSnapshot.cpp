// The copy of a drawing on screen that the album keeps.
#include "app/DrawingSnapshot.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/ShownSize.h"
#include "platform/engine/Trail.h"

#include <cmath>

namespace tt {

// Copies a paper and the lines drawn over it into one Drawing whose coordinates start at the
// paper's top-left corner. The paper's centre and scaled size give that corner, and the clip sheet
// and the strokes are then shifted by it. Polylines are first converted from world units to
// pixels, while trails are only shifted. Neither object passed in is changed.
Drawing DrawingSnapshot(const GameObject& paper, const GameObject& strokes)
{
    Drawing drawing;
    drawing.paper = paper.picture();
    const Vec3 centre = paper.WorldPosition();
    const float width = paper.size.x * paper.scale.x;
    const float height = paper.size.y * paper.scale.y;
    drawing.width = static_cast<int>(std::lround(width));
    drawing.height = static_cast<int>(std::lround(height));
    const Vec2 corner{centre.x - width / 2, centre.y - height / 2};
    // The strokes keep to the same sheet as on screen.
    if (const GameObject* sheet = strokes.clipTo; sheet && sheet->hasRect) {
        const Vec2 size = ShownSize(*sheet);
        const Vec3 at = sheet->WorldPosition();
        // Half the size turns a centre into an edge: a 300-wide paper centred at x 400 has its
        // corner at 250, so a 200-wide sheet centred there starts at 300 and sheetX is 50.
        drawing.sheetX = static_cast<int>(std::lround(at.x - size.x / 2 - corner.x));
        drawing.sheetY = static_cast<int>(std::lround(at.y - size.y / 2 - corner.y));
        drawing.sheetWidth = static_cast<int>(std::lround(size.x));
        drawing.sheetHeight = static_cast<int>(std::lround(size.y));
    }
    const Camera camera;
    for (const auto& child : strokes.children()) {
        // A child marked for destruction can still be in the list, so it is skipped like a hidden
        // one.
        if (!child->activeSelf() || child->pendingDestroy) continue;
        // A polyline without points falls through to the trail test; a child adds at most one
        // stroke.
        if (const Polyline* line = child->polyline(); line && line->positionCount() > 0) {
            DrawingStroke stroke;
            stroke.points.reserve(line->points().size());
            for (const Vec3& p : line->points()) {
                const Vec2 at = camera.WorldToScreen(p);
                stroke.points.push_back({at.x - corner.x, at.y - corner.y});
            }
            stroke.width = line->width() * Camera::kPixelsPerUnit;
            stroke.colors = {line->startColor(), line->endColor()};
            stroke.smooth = true;
            drawing.strokes.push_back(std::move(stroke));
        } else if (const Trail* trail = child->trail(); trail && !trail->points().empty()) {
            DrawingStroke stroke;
            stroke.points.reserve(trail->points().size());
            for (const Vec2& p : trail->points()) stroke.points.push_back({p.x - corner.x, p.y - corner.y});
            stroke.width = trail->width;
            // A trail names its colours from the head; the stroke runs from the oldest point.
            stroke.colors.assign(trail->colors.rbegin(), trail->colors.rend());
            drawing.strokes.push_back(std::move(stroke));
        }
    }
    return drawing;
}

}  // namespace tt
