// Drawing the running screen.
#include "platform/render/SceneDrawer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Trail.h"
#include "platform/render/Canvas.h"

namespace tt {

const Color kBackdrop{0.89f, 0.96f, 1.0f, 1};

namespace {

// Where a parent has put its children: position, scale, turn and opacity, all inherited.
struct Placement {
    Vec2 position;
    Vec2 scale{1, 1};
    float rotation = 0;
    float opacity = 1;
};

void DrawObject(const GameObject& object, const Placement& parent, Canvas& canvas)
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
    for (const auto& child : object.children()) DrawObject(*child, here, canvas);
}

}  // namespace

void DrawScene(const Engine& engine, Canvas& canvas)
{
    canvas.Clear(kBackdrop);
    for (const GameObject* root : engine.Roots()) DrawObject(*root, Placement{}, canvas);
}

}  // namespace tt
