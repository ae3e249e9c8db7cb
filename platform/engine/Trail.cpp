// The trail component: its points, their lifetime and its cached triangles.
#include "platform/engine/Trail.h"

#include <algorithm>
#include <cmath>

namespace tt {

namespace {

// Grows a ribbon's list of points as an object moves, and builds its triangles only when they are
// asked for. Follow drops points that have faded, then takes a new one if the object has moved far
// enough; either step goes through Changed, which puts the kept triangles out of date. Triangles
// builds them again then, and also when the width or colours were set directly since the last
// build.
std::uint64_t NextSerial()
{
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

Trail::Trail() : serial_(NextSerial()) {}

std::unique_ptr<Trail> Trail::CopySettings() const
{
    auto copy = std::make_unique<Trail>();
    copy->width = width;
    copy->colors = colors;
    copy->lifetime = lifetime;
    copy->minDistance = minDistance;
    return copy;
}

void Trail::Follow(Vec2 at, double now)
{
    changed_ = false;
    // Points taken while nothing faded fade from now on.
    if (lifetime > 0 && born_.size() != points_.size()) born_.resize(points_.size(), now);
    if (lifetime > 0) {
        // Points past their lifetime go from the tail.
        std::size_t expired = 0;
        while (expired < born_.size() && now - born_[expired] >= lifetime) ++expired;
        if (expired > 0) {
            points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
            born_.erase(born_.begin(), born_.begin() + static_cast<std::ptrdiff_t>(expired));
            Changed(now);
        }
    }
    if (hasLast_) {
        const float dx = at.x - last_.x;
        const float dy = at.y - last_.y;
        // The floor of 1e-3 matters when minDistance is 0: without it an object standing still
        // would add a point every frame.
        if (std::sqrt(dx * dx + dy * dy) < std::max(minDistance, 1e-3f)) return;
    }
    points_.push_back(at);
    if (lifetime > 0) born_.push_back(now);
    last_ = at;
    hasLast_ = true;
    Changed(now);
}

void Trail::Changed(double now)
{
    changed_ = true;
    changedAt_ = now;
    meshValid_ = false;
    ++revision_;
}

void Trail::SetColors(Color start, Color end) { colors = {start, end}; }

bool Trail::Opaque() const
{
    return std::all_of(colors.begin(), colors.end(), [](const Color& c) { return c.a >= 1; });
}

Mesh Trail::MakeTriangles() const
{
    // The ribbon's colours run from its first point, the oldest, so the tail colour goes first.
    const std::vector<Color> oldestFirst(colors.rbegin(), colors.rend());
    return BuildRibbon(points_, width, oldestFirst);
}

void Trail::ForgetTriangles()
{
    Mesh().swap(mesh_);
    std::vector<Color>().swap(meshColors_);
    meshValid_ = false;
    if (lifetime <= 0) std::vector<double>().swap(born_);
    points_.shrink_to_fit();
}

const Mesh& Trail::Triangles() const
{
    if (meshValid_ && meshWidth_ == width && meshColors_ == colors) return mesh_;
    mesh_ = MakeTriangles();
    meshBounds_ = BoundsOf(mesh_);
    // Still valid here means that only the width or colours differ, which Changed never counted.
    // After a Follow the revision has already grown, so it is not raised twice.
    if (meshValid_) ++revision_;
    meshValid_ = true;
    meshWidth_ = width;
    meshColors_ = colors;
    return mesh_;
}

}  // namespace tt
