// Triangles for thick lines.
#include "platform/render/LineMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tt {

namespace {

// Round parts are cut into straight pieces that stray from the true arc by at most this much.
constexpr float kArcTolerance = 0.25f;
// Points closer than this to the one before are the same point.
constexpr float kSamePoint = 1e-4f;
// Each piece of band reaches this far (a pixel's fraction) into the join or cap beside it, so the
// rasteriser leaves no hairline gap between pieces whose edges meet only nearly.
constexpr float kSeamOverlap = 0.5f;

struct Builder {
    LineMesh mesh;
    float half = 0;
    float arcStep = 0;

    int Add(Vec2 p, Color c)
    {
        mesh.vertices.push_back({p, c});
        return static_cast<int>(mesh.vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c)
    {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A fan around `centre` from angle `from` turning by `sweep` radians.
    void Fan(Vec2 centre, float from, float sweep, Color c)
    {
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / arcStep)));
        const int middle = Add(centre, c);
        int previous = Add({centre.x + half * std::cos(from), centre.y + half * std::sin(from)}, c);
        for (int k = 1; k <= steps; ++k) {
            const float angle = from + sweep * static_cast<float>(k) / static_cast<float>(steps);
            const int next = Add({centre.x + half * std::cos(angle), centre.y + half * std::sin(angle)}, c);
            Triangle(middle, previous, next);
            previous = next;
        }
    }
};

Color Mix(Color a, Color b, float f)
{
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

float Angle(Vec2 v) { return std::atan2(v.y, v.x); }

}  // namespace

LineMesh TessellateLine(const std::vector<Vec2>& points, const LineLook& look)
{
    Builder b;
    b.half = look.width / 2;
    if (!(b.half > 0) || points.empty()) return {};
    const float ratio = std::clamp(1 - kArcTolerance / b.half, -1.0f, 1.0f);
    b.arcStep = std::clamp(2 * std::acos(ratio), 0.05f, std::numbers::pi_v<float> / 4);

    // Distinct points, and how far along the line each lies.
    std::vector<Vec2> p;
    std::vector<float> along;
    for (const Vec2& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
        if (!p.empty()) {
            const float d = std::hypot(point.x - p.back().x, point.y - p.back().y);
            if (d <= kSamePoint) continue;
            along.push_back(along.back() + d);
        } else {
            along.push_back(0);
        }
        p.push_back(point);
    }
    if (p.empty()) return {};
    if (p.size() == 1) {
        if (look.roundCaps) {
            b.Fan(p[0], 0, 2 * std::numbers::pi_v<float>, look.start);
        } else {
            const Vec2 c = p[0];
            const int v0 = b.Add({c.x - b.half, c.y - b.half}, look.start);
            const int v1 = b.Add({c.x + b.half, c.y - b.half}, look.start);
            const int v2 = b.Add({c.x - b.half, c.y + b.half}, look.start);
            const int v3 = b.Add({c.x + b.half, c.y + b.half}, look.start);
            b.Triangle(v0, v1, v2);
            b.Triangle(v2, v1, v3);
        }
        return std::move(b.mesh);
    }

    const float total = along.back();
    const auto colourAt = [&](std::size_t i) { return Mix(look.start, look.end, along[i] / total); };
    const auto normalOf = [&](std::size_t i) {
        const float dx = p[i + 1].x - p[i].x;
        const float dy = p[i + 1].y - p[i].y;
        const float length = std::hypot(dx, dy);
        return Vec2{-dy / length * b.half, dx / length * b.half};
    };

    b.mesh.vertices.reserve(p.size() * 6);
    b.mesh.indices.reserve(p.size() * 12);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const Vec2 n = normalOf(i);
        const Color ca = colourAt(i);
        const Color cb = colourAt(i + 1);
        // Along the segment, a seam's width: where a join or a cap follows, the band overlaps it.
        const Vec2 overlap{n.y / b.half * kSeamOverlap, -n.x / b.half * kSeamOverlap};
        const float back = i > 0 || look.roundCaps ? 1.0f : 0.0f;
        const float ahead = i + 2 < p.size() || look.roundCaps ? 1.0f : 0.0f;
        const Vec2 a{p[i].x - overlap.x * back, p[i].y - overlap.y * back};
        const Vec2 e{p[i + 1].x + overlap.x * ahead, p[i + 1].y + overlap.y * ahead};
        const int a0 = b.Add({a.x + n.x, a.y + n.y}, ca);
        const int a1 = b.Add({a.x - n.x, a.y - n.y}, ca);
        const int b0 = b.Add({e.x + n.x, e.y + n.y}, cb);
        const int b1 = b.Add({e.x - n.x, e.y - n.y}, cb);
        b.Triangle(a0, a1, b0);
        b.Triangle(b0, a1, b1);

        if (i == 0) continue;
        // The join fills the wedge that opens on the outer side of the turn.
        const Vec2 n0 = normalOf(i - 1);
        const Vec2 d1{p[i + 1].x - p[i].x, p[i + 1].y - p[i].y};
        const float side = n0.x * d1.x + n0.y * d1.y > 0 ? -1.0f : 1.0f;
        const Vec2 from{n0.x * side, n0.y * side};
        const Vec2 to{n.x * side, n.y * side};
        if (std::fabs(from.x * to.y - from.y * to.x) < 1e-6f * b.half * b.half && from.x * to.x + from.y * to.y > 0) {
            continue;  // straight on: nothing to fill
        }
        if (look.roundJoins) {
            float sweep = Angle(to) - Angle(from);
            if (sweep > std::numbers::pi_v<float>) sweep -= 2 * std::numbers::pi_v<float>;
            if (sweep < -std::numbers::pi_v<float>) sweep += 2 * std::numbers::pi_v<float>;
            b.Fan(p[i], Angle(from), sweep, ca);
        } else {
            const int c = b.Add(p[i], ca);
            const int f = b.Add({p[i].x + from.x, p[i].y + from.y}, ca);
            const int t = b.Add({p[i].x + to.x, p[i].y + to.y}, ca);
            b.Triangle(c, f, t);
        }
    }
    if (look.roundCaps) {
        // Each cap is the half disc beyond its end: from the left edge round the back to the right.
        const float pi = std::numbers::pi_v<float>;
        b.Fan(p.front(), Angle(normalOf(0)), pi, look.start);
        b.Fan(p.back(), Angle(normalOf(p.size() - 2)), -pi, colourAt(p.size() - 1));
    }
    return std::move(b.mesh);
}

}  // namespace tt
