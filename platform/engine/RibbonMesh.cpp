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

Vec2 Offset(Vec2 at, float angle, float radius)
{
    return {at.x + std::cos(angle) * radius, at.y + std::sin(angle) * radius};
}

class Builder {
public:
    Builder(float radius, Mesh& mesh) : radius_(radius), mesh_(mesh)
    {
        // The largest turn per fan triangle that keeps the edge within kRoundness of the circle.
        const float ratio = std::clamp(1 - kRoundness / std::max(radius, kRoundness), -1.0f, 1.0f);
        step_ = std::max(2 * std::acos(ratio), 0.05f);
    }

    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color colour)
    {
        const MeshVertex va = Vertex(a, colour);
        mesh_.push_back(va);
        mesh_.push_back({b, va.r, va.g, va.b, va.a});
        mesh_.push_back({c, va.r, va.g, va.b, va.a});
    }

    // A fan around `centre` from angle `from` turning by `turn` (either sign).
    void Fan(Vec2 centre, float from, float turn, Color colour)
    {
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / step_)));
        Vec2 previous = Offset(centre, from, radius_);
        for (int i = 1; i <= pieces; ++i) {
            const Vec2 next = Offset(centre, from + turn * static_cast<float>(i) / static_cast<float>(pieces), radius_);
            Triangle(centre, previous, next, colour);
            previous = next;
        }
    }

    void Quad(Vec2 a, Vec2 b, Vec2 normal, Color ca, Color cb)
    {
        const Vec2 n{normal.x * radius_, normal.y * radius_};
        const MeshVertex a1 = Vertex({a.x + n.x, a.y + n.y}, ca);
        const MeshVertex a2 = Vertex({a.x - n.x, a.y - n.y}, ca);
        const MeshVertex b1 = Vertex({b.x + n.x, b.y + n.y}, cb);
        const MeshVertex b2 = Vertex({b.x - n.x, b.y - n.y}, cb);
        mesh_.insert(mesh_.end(), {a1, a2, b1, b1, a2, b2});
    }

private:
    float radius_;
    float step_ = 0.5f;
    Mesh& mesh_;
};

}  // namespace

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
        builder.Fan(points.front(), 0, 2 * kPi, GradientAt(colors, 0));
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
    mesh.reserve(segments * 9 + 64);
    std::vector<float> heading(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        heading[i] = std::atan2(points[i + 1].y - points[i].y, points[i + 1].x - points[i].x);
    }
    // The round start, facing back along the first segment.
    builder.Fan(points.front(), heading.front() + kPi / 2, kPi, colour.front());
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 normal{-std::sin(heading[i]), std::cos(heading[i])};
        builder.Quad(points[i], points[i + 1], normal, colour[i], colour[i + 1]);
        if (i + 1 == segments) break;
        // Fill the wedge the two quads leave open on the outside of the bend.
        float turn = heading[i + 1] - heading[i];
        if (turn > kPi) turn -= 2 * kPi;
        if (turn < -kPi) turn += 2 * kPi;
        if (std::fabs(turn) < kSmallestBend) continue;
        const float side = turn > 0 ? -kPi / 2 : kPi / 2;
        builder.Fan(points[i + 1], heading[i] + side, turn, colour[i + 1]);
    }
    // The round end, facing on along the last segment.
    builder.Fan(points.back(), heading.back() - kPi / 2, kPi, colour.back());
    return mesh;
}

}  // namespace tt
