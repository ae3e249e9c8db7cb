// Turns a polyline into triangles: a band as wide as the line, with round joins and caps.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vec.h"

#include <vector>

namespace tt {

struct LineVertex {
    Vec2 position;
    Color color;
};

// Triangles as three indices each into `vertices`.
struct LineMesh {
    std::vector<LineVertex> vertices;
    std::vector<int> indices;
};

struct LineLook {
    float width = 1;
    Color start;
    Color end;
    bool roundJoins = true;
    bool roundCaps = true;
    // Long segments (a quick finger leaves points far apart) are drawn as a curve through the
    // points rather than as straight pieces with corners.
    bool smooth = true;
};

// `points` and `look.width` in the same units (design pixels when drawn). The colour passes from
// start to end along the line's length. Points repeated in place count once; a line whose points
// all lie in one place is a dot (a disc with round caps, a square without).
LineMesh TessellateLine(const std::vector<Vec2>& points, const LineLook& look);

}  // namespace tt
