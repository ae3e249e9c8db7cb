// A polyline component: a point sequence in world units drawn as a thick line, its colour passing
// from the start colour to the end colour.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vec.h"

#include <cstdint>
#include <vector>

namespace tt {

class Polyline {
public:
    Polyline();
    // A copy is a line of its own: it gets its own identity and starts at revision 0.
    Polyline(const Polyline& other);
    Polyline& operator=(const Polyline&) = delete;

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Growing adds points at the world origin; shrinking drops the last points. Negative counts as 0.
    void SetPositionCount(int count);
    // An index outside the line reads as the origin and is not written.
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, Vec3 point);
    const std::vector<Vec3>& points() const { return points_; }
    void SetPoints(std::vector<Vec3> points);
    // Keeps the points in no more memory than they take; nothing drawn changes.
    void ShrinkToFit() { points_.shrink_to_fit(); }

    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void SetColors(Color start, Color end);
    // Width in world units.
    float width() const { return width_; }
    void SetWidth(float width);
    bool roundJoins() const { return roundJoins_; }
    bool roundCaps() const { return roundCaps_; }
    void SetRound(bool joins, bool caps);

    // Tells drawers apart and says when a line's look changed: a drawer may keep what it made
    // of a line for as long as the pair stays the same.
    std::uint64_t id() const { return id_; }
    std::uint64_t revision() const { return revision_; }

private:
    void Changed() { ++revision_; }

    std::uint64_t id_;
    std::uint64_t revision_ = 0;
    std::vector<Vec3> points_;
    Color startColor_;
    Color endColor_;
    float width_ = 0.1f;
    bool roundJoins_ = true;
    bool roundCaps_ = true;
};

}  // namespace tt
