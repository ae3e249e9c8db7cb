// Soft round shapes as coloured triangles: a glow behind an object, a ring where a tap landed.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/RibbonMesh.h"
#include "platform/engine/Vec.h"

namespace tt {

// A disc of `color` out to `solid`, fading from there to clear at `radius` (design pixels).
Mesh GlowDisc(Vec2 centre, float solid, float radius, Color color);

// A ring of `color` at `radius`, `width` pixels across, fading to clear at both of its edges.
Mesh SoftRing(Vec2 centre, float radius, float width, Color color);

}  // namespace tt
