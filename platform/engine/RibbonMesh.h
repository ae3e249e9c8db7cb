// Triangles of a ribbon of fixed width through a list of points, with round joins and ends.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vec.h"

#include <cstdint>
#include <vector>

namespace tt {

// One corner of a drawn triangle: a design pixel and an 8-bit colour.
struct MeshVertex {
    Vec2 position;
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

// A list of triangles, three vertices each.
using Mesh = std::vector<MeshVertex>;

// The box a mesh covers, in design pixels; empty (right < left) for no triangles.
struct MeshBounds {
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;
};

MeshBounds BoundsOf(const Mesh& mesh);

// The ribbon through `points` (design pixels), `width` pixels wide. `colors` run evenly along its
// length from the first point to the last (one colour: all of it). Bends and both ends are
// rounded, so the ribbon looks like a stroke of a round brush; a single point draws a dot.
Mesh BuildRibbon(const std::vector<Vec2>& points, float width, const std::vector<Color>& colors);

// The colour a fraction `f` (0 to 1) along evenly spaced colour stops.
Color GradientAt(const std::vector<Color>& colors, float f);

}  // namespace tt
