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

// Segments longer than this are drawn as a curve, in pieces about `kCurvePiece` long.
constexpr float kCurveFrom = 14;
constexpr float kCurvePiece = 8;

Vec2 Lerp(Vec2 a, Vec2 b, float f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }

// The centripetal Catmull-Rom curve from p1 to p2 (with their neighbours p0 and p3), at `f` of
// the way: it passes through every point and, unlike the plain one, makes no loops or overshoots
// where the points are unevenly spaced.
Vec2 CurvePoint(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float f)
{
    const auto knot = [](Vec2 a, Vec2 b) { return std::sqrt(std::hypot(b.x - a.x, b.y - a.y)); };
    const float t1 = knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    const float t = t1 + (t2 - t1) * f;
    const Vec2 a1 = Lerp(p0, p1, t / t1);
    const Vec2 a2 = Lerp(p1, p2, (t - t1) / (t2 - t1));
    const Vec2 a3 = Lerp(p2, p3, (t - t2) / (t3 - t2));
    const Vec2 b1 = Lerp(a1, a2, t / t2);
    const Vec2 b2 = Lerp(a2, a3, (t - t1) / (t3 - t1));
    return Lerp(b1, b2, (t - t1) / (t2 - t1));
}

// The points with the long segments between them replaced by pieces of the curve through them.
std::vector<Vec2> Smoothed(const std::vector<Vec2>& p)
{
    if (p.size() < 3) return p;
    std::vector<Vec2> out;
    out.reserve(p.size() * 2);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        out.push_back(p[i]);
        const float length = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
        if (length <= kCurveFrom) continue;
        // At the ends the missing neighbour is the mirror of the next point.
        const Vec2 p0 = i > 0 ? p[i - 1] : Vec2{2 * p[i].x - p[i + 1].x, 2 * p[i].y - p[i + 1].y};
        const Vec2 p3 = i + 2 < p.size() ? p[i + 2] : Vec2{2 * p[i + 1].x - p[i].x, 2 * p[i + 1].y - p[i].y};
        const int pieces = static_cast<int>(std::ceil(length / kCurvePiece));
        for (int k = 1; k < pieces; ++k) {
            out.push_back(CurvePoint(p0, p[i], p[i + 1], p3, static_cast<float>(k) / static_cast<float>(pieces)));
        }
    }
    out.push_back(p.back());
    return out;
}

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

// The points that are numbers, each once where it repeats in place.
std::vector<Vec2> Distinct(const std::vector<Vec2>& points)
{
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
        if (!out.empty() && std::hypot(point.x - out.back().x, point.y - out.back().y) <= kSamePoint) continue;
        out.push_back(point);
    }
    return out;
}

}  // namespace

LineMesh TessellateLine(const std::vector<Vec2>& points, const LineLook& look)
{
    Builder b;
    b.half = look.width / 2;
    if (!(b.half > 0) || points.empty()) return {};
    const float ratio = std::clamp(1 - kArcTolerance / b.half, -1.0f, 1.0f);
    b.arcStep = std::clamp(2 * std::acos(ratio), 0.05f, std::numbers::pi_v<float> / 4);

    // The points to draw through, and how far along the line each lies.
    const std::vector<Vec2> p = look.smooth ? Distinct(Smoothed(Distinct(points))) : Distinct(points);
    if (p.empty()) return {};
    std::vector<float> along{0};
    for (std::size_t i = 1; i < p.size(); ++i) along.push_back(along.back() + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y));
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
