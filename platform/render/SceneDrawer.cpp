// Drawing the running screen.
#include "platform/render/SceneDrawer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/ShownSize.h"
#include "platform/engine/Trail.h"
#include "platform/render/Canvas.h"

#include <optional>

namespace tt {

const Color kBackdrop{0.89f, 0.96f, 1.0f, 1};

namespace {

// A stroke left alone this long is finished: it goes into its parent's kept layer, so that a
// screen full of strokes costs one picture a frame and not every stroke again.
constexpr double kSettled = 1.0;
// Finished strokes are kept in two layers: the older ones in whole groups of this many, the rest
// in the second. Undo then draws at most a group again, and the older layer once every group.
constexpr std::size_t kLayerGroup = 8;

// Where a parent has put its children: position, scale, turn and opacity, all inherited.
struct Placement {
    Vec2 position;
    Vec2 scale{1, 1};
    float rotation = 0;
    float opacity = 1;
};

// An interface element's rectangle on screen, in design pixels.
DrawRect ShownRect(const GameObject& object)
{
    const Vec2 size = ShownSize(object);
    const Vec3 centre = object.WorldPosition();
    return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

// A shown object that only draws a line.
bool IsBareLine(const GameObject& object)
{
    return object.polyline() && object.activeSelf() && !object.pendingDestroy && !object.hasRect &&
           object.children().empty() && !object.animator();
}

// The parent's first children that are finished strokes and nothing else; how many children that
// is. The newest shown child is left out: a finger may still be drawing it after a pause, and undo
// takes it back first, and either would make the layer be drawn again from empty.
std::size_t SettledStrokes(const GameObject& parent, double now, std::vector<LayerMesh>& meshes)
{
    const auto& children = parent.children();
    std::size_t newest = children.size();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (children[i]->activeSelf() && !children[i]->pendingDestroy) {
            newest = i;
            break;
        }
    }
    std::size_t taken = 0;
    for (; taken < newest; ++taken) {
        const GameObject& c = *children[taken];
        if (!c.activeSelf() || c.pendingDestroy) continue;
        const Trail* trail = c.trail();
        const bool strokeOnly = trail && !c.hasRect && !c.hasPicture() && !c.hasText() && c.children().empty() && !c.animator();
        if (!strokeOnly || !trail->StillSince(now, kSettled)) break;
        const Mesh& triangles = trail->Triangles();
        if (!triangles.empty()) meshes.push_back({&triangles, trail->Bounds(), trail->Opaque(), trail->serial(), trail->revision()});
    }
    return taken;
}

void DrawObject(const GameObject& object, const Placement& parent, Canvas& canvas, double now)
{
    if (!object.activeSelf() || object.pendingDestroy) return;
    const Pose pose = object.pose();
    Placement here;
    const Vec3 at = object.WorldPosition();
    here.position = {at.x, at.y};
    here.scale = {parent.scale.x * object.scale.x * pose.scale.x, parent.scale.y * object.scale.y * pose.scale.y};
    here.rotation = parent.rotation + object.rotation + pose.rotation;
    here.opacity = parent.opacity * pose.opacity;

    // A trail lies under its own object's picture: the ribbon comes out from behind what leaves it.
    if (object.trail() && here.opacity > 0) {
        const Mesh& triangles = object.trail()->Triangles();
        if (!triangles.empty()) canvas.DrawMesh(triangles, object.trail()->Opaque());
    }
    if (object.hasRect && here.opacity > 0) {
        const float w = object.size.x * here.scale.x;
        const float h = object.size.y * here.scale.y;
        const DrawRect rect{here.position.x - w / 2, here.position.y - h / 2, w, h};
        if (object.hasPicture() && !object.picture().empty()) {
            canvas.DrawPicture(object.picture(), rect, here.rotation, here.opacity, object.fill());
        }
        if (object.hasText() && !object.text().empty()) {
            TextStyle style = object.textStyle;
            style.size *= here.scale.y;
            canvas.DrawText(object.text(), style, rect, here.rotation, here.opacity);
        }
    }
    // A line's points are world points: the object's own placement does not move them.
    if (object.polyline() && here.opacity > 0) canvas.DrawPolyline(*object.polyline());
    // Strokes keep to their sheet of paper: whatever the children draw past its edge is cut off.
    const GameObject* sheet = object.clipTo;
    const std::optional<DrawRect> limit = sheet && sheet->hasRect ? std::optional<DrawRect>(ShownRect(*sheet)) : std::nullopt;
    if (limit) canvas.PushClip(*limit);
    // Finished strokes of a painting are kept in layers of their own.
    std::vector<LayerMesh> kept;
    const std::size_t first = SettledStrokes(object, now, kept);
    const auto split = kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / kLayerGroup * kLayerGroup);
    if (split != kept.begin()) canvas.DrawMeshLayer(object.anchor().get(), {kept.begin(), split});
    if (split != kept.end()) canvas.DrawMeshLayer(&object, {split, kept.end()});
    // Children that are lines and nothing else go to the canvas together, so that it can keep
    // the finished ones of a drawing as they are.
    std::vector<const Polyline*> lines;
    const auto drawLines = [&] {
        if (!lines.empty() && here.opacity > 0) canvas.DrawPolylines(lines);
        lines.clear();
    };
    for (std::size_t i = first; i < object.children().size(); ++i) {
        const GameObject& child = *object.children()[i];
        if (IsBareLine(child)) {
            lines.push_back(child.polyline());
            continue;
        }
        drawLines();
        DrawObject(child, here, canvas, now);
    }
    drawLines();
    if (limit) canvas.PopClip();
}

}  // namespace

void DrawScene(const Engine& engine, Canvas& canvas)
{
    canvas.Clear(kBackdrop);
    for (const GameObject* root : engine.Roots()) DrawObject(*root, Placement{}, canvas, engine.time());
}

}  // namespace tt
