// Glows and rings.
#include "platform/render/GlowMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tt {

namespace {

// Enough sides that the outline reads as round at the sizes these are drawn.
constexpr int kSides = 48;
constexpr float kTurn = 6.28318530718f;

MeshVertex Vertex(Vec2 at, Color color, float alpha)
{
    // Clamping comes before scaling so that a value outside 0 to 1 cannot wrap round in eight
    // bits; 0.5 becomes 128.
    const auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {at, channel(color.r), channel(color.g), channel(color.b), channel(color.a * alpha)};
}

Vec2 OnCircle(Vec2 centre, float radius, int side)
{
    // Side `kSides` is a full turn and lands back on side 0, so callers can pass `side + 1`
    // without wrapping it.
    const float angle = kTurn * static_cast<float>(side) / kSides;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// The band between two circles, its colour passing from `innerAlpha` to `outerAlpha`.
void AddBand(Mesh& mesh, Vec2 centre, float inner, float outer, Color color, float innerAlpha, float outerAlpha)
{
    for (int side = 0; side < kSides; ++side) {
        const MeshVertex a = Vertex(OnCircle(centre, inner, side), color, innerAlpha);
        const MeshVertex b = Vertex(OnCircle(centre, inner, side + 1), color, innerAlpha);
        const MeshVertex c = Vertex(OnCircle(centre, outer, side), color, outerAlpha);
        const MeshVertex d = Vertex(OnCircle(centre, outer, side + 1), color, outerAlpha);
        // Two triangles share the edge from b to c and split the four-cornered piece between them.
        mesh.insert(mesh.end(), {a, c, b, b, c, d});
    }
}

}  // namespace

Mesh GlowDisc(Vec2 centre, float solid, float radius, Color color)
{
    Mesh mesh;
    if (radius <= 0) return mesh;
    // Keeps the solid part within the disc: solid 50 with radius 30 gives 30, and the fading band
    // then has no width. At 0 the fade starts from the centre.
    const float middle = std::clamp(solid, 0.0f, radius);
    for (int side = 0; side < kSides; ++side) {
        mesh.push_back(Vertex(centre, color, 1));
        mesh.push_back(Vertex(OnCircle(centre, middle, side), color, 1));
        mesh.push_back(Vertex(OnCircle(centre, middle, side + 1), color, 1));
    }
    // Starts at the full alpha the fan ends with, so no step shows where they meet.
    AddBand(mesh, centre, middle, radius, color, 1, 0);
    return mesh;
}

Mesh SoftRing(Vec2 centre, float radius, float width, Color color)
{
    Mesh mesh;
    // A ring wider than twice its radius would get a negative inner circle: radius 10 and width 30
    // give -5, held at 0.
    const float inner = std::max(0.0f, radius - width / 2);
    if (width <= 0) return mesh;
    // Both bands are opaque at `radius`, where they meet, and clear at their far edges.
    AddBand(mesh, centre, inner, radius, color, 0, 1);
    AddBand(mesh, centre, radius, radius + width / 2, color, 1, 0);
    return mesh;
}

}  // namespace tt
