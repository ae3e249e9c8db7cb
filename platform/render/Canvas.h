// The drawing interface: what the scene drawer asks of the window and of the screenshot alike.
#pragma once

#include "platform/engine/Vec.h"
#include "platform/engine/Color.h"
#include "platform/engine/RibbonMesh.h"
#include "platform/engine/TextStyle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tt {

class Polyline;
class SettledChildren;

// A rectangle in design pixels (1920 x 1080, origin top-left, y down).
struct DrawRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// A mesh kept in a layer: `id` is its owner's own number, `revision` changes whenever it does.
struct LayerMesh {
    const Mesh* triangles = nullptr;
    MeshBounds bounds;
    bool opaque = true;
    std::uint64_t id = 0;
    std::uint64_t revision = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void Clear(Color color) = 0;
    // The picture stretched over `rect`, turned by `degrees` about its centre; `fill` shows that
    // fraction of it from the left; its colours are multiplied by `brightness` (1: as it is).
    virtual void DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill,
                             float brightness) = 0;
    // The text laid out in lines that fit `rect`'s width, centred vertically in it; each character
    // in the colour its style gives it, and the style's grown run at its own size (see TextStyle).
    virtual void DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                          float opacity) = 0;
    // A line through `points`, its colour passing from `start` to `end`.
    virtual void DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end) = 0;
    // A polyline component, its world points seen through the main camera. A canvas may keep the
    // line's triangles from frame to frame for as long as the line's revision stays the same.
    virtual void DrawPolyline(const Polyline& line) = 0;
    // Lines drawn one over the other, oldest first: the finger lines of a drawing. A canvas may
    // keep the older ones, while they stay as they are, in a layer of their own.
    virtual void DrawPolylines(const std::vector<const Polyline*>& lines)
    {
        for (const Polyline* line : lines) DrawPolyline(*line);
    }
    // Coloured triangles, three vertices each; `opaque`: every vertex is fully opaque, so nothing
    // needs blending.
    virtual void DrawMesh(const Mesh& triangles, bool opaque) = 0;
    // Meshes that rarely change, in order, kept drawn from frame to frame in a layer named by
    // `key`: the canvas draws into it only the meshes it does not hold yet (all of them again when
    // one it holds changed or went), then lays the layer over the frame.
    virtual void DrawMeshLayer(const void* key, const std::vector<LayerMesh>& meshes) = 0;
    // A parent's settled strokes (their trails and lines), oldest first, those hidden left out. A
    // canvas may keep them drawn from frame to frame: they change only by the generation of the
    // record, or by more settling after them. This one draws every stroke afresh.
    virtual void DrawSettled(const SettledChildren& strokes);
    // Limits what the calls after it may change to `rect` (design pixels); null lifts the limit.
    // Clear then fills only the limited part.
    virtual void SetClip(const DrawRect* rect) { (void)rect; }
    // Keeps what the calls after it draw within `rect` as well as within the limit already set,
    // until the matching PopClip; pairs nest.
    virtual void PushClip(const DrawRect& rect) { (void)rect; }
    virtual void PopClip() {}
};

}  // namespace tt
