// Cutting a ribbon into triangles: a quad per segment, a fan on the outside of each bend, and a
// half disc at each end.
#include "platform/engine/RibbonMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tt {

namespace {

// Points closer than this are one point.
constexpr float kSamePoint = 1e-3f;
// Bends sharper than this (radians) get a fan; gentler ones are closed by the quads' overlap.
constexpr float kSmallestBend = 1e-3f;
// A round edge may stray this far (design pixels) from a true circle.
constexpr float kRoundness = 0.35f;

std::uint8_t Channel(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

MeshVertex Vertex(Vec2 at, Color c) { return {at, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Vec2 Plus(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 Minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

Vec2 Turned(Vec2 v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Triangles that meet along an edge share both its ends exactly: the software rasteriser leaves
// pinholes where one triangle's edge ends in the middle of another's.
class Builder {
public:
    Builder(float radius, Mesh& mesh) : mesh_(mesh)
    {
        // The largest turn per fan triangle that keeps the edge within kRoundness of the circle.
        const float ratio = std::clamp(1 - kRoundness / std::max(radius, kRoundness), -1.0f, 1.0f);
        step_ = std::max(2 * std::acos(ratio), 0.05f);
    }

    // A fan around `centre` from the spoke `from` to the spoke `to`, turning by `turn` (either sign).
    void Fan(Vec2 centre, Vec2 from, Vec2 to, float turn, Color colour)
    {
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / step_)));
        const MeshVertex middle = Vertex(centre, colour);
        Vec2 previous = Plus(centre, from);
        for (int i = 1; i <= pieces; ++i) {
            const Vec2 next = i == pieces ? Plus(centre, to)
                                          : Plus(centre, Turned(from, turn * static_cast<float>(i) / static_cast<float>(pieces)));
            mesh_.push_back(middle);
            mesh_.push_back({previous, middle.r, middle.g, middle.b, middle.a});
            mesh_.push_back({next, middle.r, middle.g, middle.b, middle.a});
            previous = next;
        }
    }

    // The band from a to b, `side` pixels either way, in four triangles that meet at the centre
    // line, so the fans at both ends share their spokes.
    void Band(Vec2 a, Vec2 b, Vec2 side, Color ca, Color cb)
    {
        const MeshVertex a0 = Vertex(a, ca);
        const MeshVertex a1 = Vertex(Plus(a, side), ca);
        const MeshVertex a2 = Vertex(Minus(a, side), ca);
        const MeshVertex b0 = Vertex(b, cb);
        const MeshVertex b1 = Vertex(Plus(b, side), cb);
        const MeshVertex b2 = Vertex(Minus(b, side), cb);
        mesh_.insert(mesh_.end(), {a0, a1, b1, a0, b1, b0, a0, b0, b2, a0, b2, a2});
    }

private:
    float step_ = 0.5f;
    Mesh& mesh_;
};

}  // namespace

MeshBounds BoundsOf(const Mesh& mesh)
{
    MeshBounds box;
    for (const MeshVertex& v : mesh) {
        if (box.right < box.left) box = {v.position.x, v.position.y, v.position.x, v.position.y};
        box.left = std::min(box.left, v.position.x);
        box.top = std::min(box.top, v.position.y);
        box.right = std::max(box.right, v.position.x);
        box.bottom = std::max(box.bottom, v.position.y);
    }
    return box;
}

Color GradientAt(const std::vector<Color>& colors, float f)
{
    if (colors.empty()) return {};
    if (colors.size() == 1) return colors.front();
    const float at = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(colors.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(at), colors.size() - 2);
    const float u = at - static_cast<float>(i);
    const Color& a = colors[i];
    const Color& b = colors[i + 1];
    return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}

Mesh BuildRibbon(const std::vector<Vec2>& input, float width, const std::vector<Color>& colors)
{
    Mesh mesh;
    if (input.empty() || !(width > 0)) return mesh;
    std::vector<Vec2> points;
    points.reserve(input.size());
    for (const Vec2& p : input) {
        if (points.empty() || std::hypot(p.x - points.back().x, p.y - points.back().y) > kSamePoint) points.push_back(p);
    }

    const float radius = width / 2;
    Builder builder(radius, mesh);
    constexpr float kPi = std::numbers::pi_v<float>;
    if (points.size() == 1) {
        builder.Fan(points.front(), {radius, 0}, {radius, 0}, 2 * kPi, GradientAt(colors, 0));
        return mesh;
    }

    // How far along the ribbon each point lies, as a fraction of its length: where its colour comes from.
    std::vector<float> along(points.size(), 0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        along[i] = along[i - 1] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    const float length = along.back();
    std::vector<Color> colour(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) colour[i] = GradientAt(colors, along[i] / length);

    const std::size_t segments = points.size() - 1;
    mesh.reserve(segments * 15 + 64);
    // Each segment's heading, and its left-hand side as long as the ribbon's half width.
    std::vector<float> heading(segments);
    std::vector<Vec2> side(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const float dx = points[i + 1].x - points[i].x;
        const float dy = points[i + 1].y - points[i].y;
        heading[i] = std::atan2(dy, dx);
        const float span = std::hypot(dx, dy);
        side[i] = {-dy / span * radius, dx / span * radius};
    }
    const auto flip = [](Vec2 v) { return Vec2{-v.x, -v.y}; };
    // The round start, turning from the left side back round to the right.
    builder.Fan(points.front(), side.front(), flip(side.front()), kPi, colour.front());
    for (std::size_t i = 0; i < segments; ++i) {
        builder.Band(points[i], points[i + 1], side[i], colour[i], colour[i + 1]);
        if (i + 1 == segments) break;
        // Fill the wedge the two bands leave open on the outside of the bend.
        float turn = heading[i + 1] - heading[i];
        if (turn > kPi) turn -= 2 * kPi;
        if (turn < -kPi) turn += 2 * kPi;
        if (std::fabs(turn) < kSmallestBend) continue;
        if (turn > 0) {
            builder.Fan(points[i + 1], flip(side[i]), flip(side[i + 1]), turn, colour[i + 1]);
        } else {
            builder.Fan(points[i + 1], side[i], side[i + 1], turn, colour[i + 1]);
        }
    }
    // The round end, turning from the right side forward round to the left.
    builder.Fan(points.back(), flip(side.back()), side.back(), kPi, colour.back());
    return mesh;
}

}  // namespace tt
