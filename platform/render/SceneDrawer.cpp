// Drawing the running screen.
#include "platform/render/SceneDrawer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/SettledChildren.h"
#include "platform/engine/ShownSize.h"
#include "platform/engine/Trail.h"
#include "platform/render/Canvas.h"
#include "platform/render/GlowMesh.h"

#include <algorithm>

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

// A pressed button sinks in a little and darkens.
constexpr float kPressedShrink = 0.08f;
constexpr float kPressedDarken = 0.1f;
// An object whose line is spoken grows by a third, rises and glows, so that a child can see
// which number the voice is saying.
constexpr float kSpokenGrowth = 0.32f;
constexpr float kSpokenLift = 16;
// The glow is full from the middle to just inside the object's edge and fades out this many
// pixels past it, whatever the object's size: a halo round it, in this warm yellow.
constexpr float kGlowSolid = 0.85f;
constexpr float kGlowMargin = 44;
const Color kGlowColor{1.0f, 0.8f, 0.2f, 0.85f};
// A tap kept off the screen by a cover: a soft sky-blue ring that opens and fades, calm on the
// screens' light colours.
constexpr float kTapRingFrom = 26;
constexpr float kTapRingTo = 74;
constexpr float kTapRingWidth = 16;
const Color kTapRingColor{0.36f, 0.62f, 0.95f, 0.8f};

// Where a parent has put its children: position, scale, turn and opacity, all inherited; and how
// the passing looks of the objects above move and darken what they hold (a point p of the screen
// shows at p * lookScale + lookShift).
struct Placement {
    Vec2 position;
    Vec2 scale{1, 1};
    float rotation = 0;
    float opacity = 1;
    float lookScale = 1;
    Vec2 lookShift;
    float brightness = 1;
};

Color Darkened(Color color, float brightness)
{
    return {color.r * brightness, color.g * brightness, color.b * brightness, color.a};
}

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
std::size_t SettledStrokes(const std::vector<const GameObject*>& children, double now, std::vector<LayerMesh>& meshes)
{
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
    const Vec3 world = object.WorldPosition();
    // Where the looks of the objects above have moved it.
    const Vec2 at{world.x * parent.lookScale + parent.lookShift.x, world.y * parent.lookScale + parent.lookShift.y};
    const float pressed = object.pressedLook.amount();
    const float spoken = object.spokenLook.amount();
    // Its own look scales it and everything on it about its centre, and lifts them.
    const float own = (1 - kPressedShrink * pressed) * (1 + kSpokenGrowth * spoken);
    const Vec2 lift{0, -kSpokenLift * spoken};
    here.position = {at.x + lift.x, at.y + lift.y};
    here.scale = {parent.scale.x * object.scale.x * pose.scale.x * own, parent.scale.y * object.scale.y * pose.scale.y * own};
    here.rotation = parent.rotation + object.rotation + pose.rotation;
    here.opacity = parent.opacity * pose.opacity;
    here.lookScale = parent.lookScale * own;
    here.lookShift = {parent.lookShift.x * own + at.x * (1 - own) + lift.x, parent.lookShift.y * own + at.y * (1 - own) + lift.y};
    here.brightness = parent.brightness * (1 - kPressedDarken * pressed);

    // The glow lies behind the object being spoken.
    if (spoken > 0 && object.hasRect && here.opacity > 0) {
        const float half = std::max(object.size.x * here.scale.x, object.size.y * here.scale.y) / 2;
        Color glow = kGlowColor;
        glow.a *= spoken * here.opacity;
        canvas.DrawMesh(GlowDisc(here.position, half * kGlowSolid, half + kGlowMargin * spoken, glow), false);
    }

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
            canvas.DrawPicture(object.picture(), rect, here.rotation, here.opacity, object.fill(), here.brightness);
        }
        if (object.hasText() && !object.text().empty()) {
            TextStyle style = object.textStyle;
            style.size *= here.scale.y;
            style.color = Darkened(style.color, here.brightness);
            canvas.DrawText(object.text(), style, rect, here.rotation, here.opacity);
        }
    }
    // A line's points are world points: the object's own placement does not move them.
    if (object.polyline() && here.opacity > 0) canvas.DrawPolyline(*object.polyline());
    // Strokes keep to their sheet of paper: whatever the children draw past its edge is cut off.
    const GameObject* sheet = object.clipTo;
    const std::optional<DrawRect> limit = sheet && sheet->hasRect ? std::optional<DrawRect>(ShownRect(*sheet)) : std::nullopt;
    if (limit) canvas.PushClip(*limit);
    // Strokes left alone a while are kept in layers of their own; the settled ones (see
    // Engine::Settle) apart from them, in the place of the oldest.
    std::vector<const GameObject*> children;
    object.VisitAwakeChildren([&](const GameObject& child) { children.push_back(&child); });
    std::vector<LayerMesh> kept;
    const std::size_t first = SettledStrokes(children, now, kept);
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
    const SettledChildren* settled = object.settledChildren();
    const GameObject* oldestSettled = settled && !settled->settled().empty() ? settled->settled().front() : nullptr;
    const auto drawSettled = [&] {
        if (!oldestSettled) return;
        drawLines();
        if (here.opacity > 0) canvas.DrawSettled(*settled);
        oldestSettled = nullptr;
    };
    for (std::size_t i = first; i < children.size(); ++i) {
        const GameObject& child = *children[i];
        if (oldestSettled && child.order() > oldestSettled->order()) drawSettled();
        if (IsBareLine(child)) {
            lines.push_back(child.polyline());
            continue;
        }
        drawLines();
        DrawObject(child, here, canvas, now);
    }
    drawLines();
    drawSettled();
    if (limit) canvas.PopClip();
}

}  // namespace

void DrawScene(const Engine& engine, Canvas& canvas)
{
    canvas.Clear(kBackdrop);
    for (const GameObject* root : engine.Roots()) DrawObject(*root, Placement{}, canvas, engine.time());
    // Over everything: the rings of the taps that a cover kept off the screen.
    for (const Engine::TapRing& ring : engine.tapRings()) {
        const auto t = static_cast<float>(std::clamp((engine.time() - ring.since) / Engine::kTapRingTime, 0.0, 1.0));
        // Opens quickly, then slows as it fades.
        const float eased = 1 - (1 - t) * (1 - t);
        Color color = kTapRingColor;
        color.a *= 1 - t;
        canvas.DrawMesh(SoftRing(ring.position, kTapRingFrom + (kTapRingTo - kTapRingFrom) * eased, kTapRingWidth, color), false);
    }
}

}  // namespace tt
