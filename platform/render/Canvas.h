// The drawing interface: what the scene drawer asks of the window and of the screenshot alike.
#pragma once

#include "platform/engine/Vec.h"
#include "platform/engine/Color.h"
#include "platform/engine/RibbonMesh.h"
#include "platform/engine/TextStyle.h"

#include <string>
#include <vector>

namespace tt {

// A rectangle in design pixels (1920 x 1080, origin top-left, y down).
struct DrawRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void Clear(Color color) = 0;
    // The picture stretched over `rect`, turned by `degrees` about its centre; `fill` shows that
    // fraction of it from the left.
    virtual void DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill) = 0;
    // The text laid out in lines that fit `rect`'s width, centred vertically in it.
    virtual void DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                          float opacity) = 0;
    // A line through `points`, its colour passing from `start` to `end`.
    virtual void DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end) = 0;
    // Coloured triangles, three vertices each; `opaque`: every vertex is fully opaque, so nothing
    // needs blending.
    virtual void DrawMesh(const Mesh& triangles, bool opaque) = 0;
};

}  // namespace tt
