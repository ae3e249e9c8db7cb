// How far a child's lines went along a numeral.
#include "tracing/TracedShare.h"

#include <algorithm>

namespace tt {

namespace {

// The squared distance from `p` to the segment from `a` to `b`.
float DistanceSquared(Vec2 p, Vec2 a, Vec2 b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    // The clamp keeps the nearest point on the segment: for a (0,0), b (4,0) and p (6,0), 24 / 16
    // = 1.5 becomes 1, and the result is 4. A segment of no length uses a, which avoids dividing
    // by zero.
    const float t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0f, 1.0f) : 0.0f;
    const float ex = a.x + t * dx - p.x;
    const float ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

bool Near(Vec2 p, const std::vector<Vec2>& line, float reachSquared)
{
    // A single point has no segment for the loop below, so it is measured as one of no length. An
    // empty line is near nothing.
    if (line.size() == 1) return DistanceSquared(p, line[0], line[0]) <= reachSquared;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (DistanceSquared(p, line[i - 1], line[i]) <= reachSquared) return true;
    }
    return false;
}

}  // namespace

// Returns a share from 0 to 1. An ink point counts once however many lines pass it: 3 of 4 reached
// gives 0.75.
float TracedShare(const std::vector<Vec2>& ink, const std::vector<std::vector<Vec2>>& lines, float reach)
{
    if (ink.empty()) return 0;
    const float reachSquared = reach * reach;
    std::size_t near = 0;
    for (const Vec2& point : ink) {
        const bool reached =
            std::any_of(lines.begin(), lines.end(), [&](const std::vector<Vec2>& line) { return Near(point, line, reachSquared); });
        if (reached) ++near;
    }
    return static_cast<float>(near) / static_cast<float>(ink.size());
}

}  // namespace tt
