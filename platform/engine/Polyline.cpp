// The polyline component.
#include "platform/engine/Polyline.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tt {

namespace {

// Counts up from 1 for the whole program; the atomic keeps ids distinct even when lines are made
// on several threads.
std::uint64_t NextId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

Polyline::Polyline() : id_(NextId()) {}

// With a shared id, both lines could reach the same id and revision while looking different, and a
// drawer would reuse the wrong result.
Polyline::Polyline(const Polyline& other)
    : id_(NextId()),
      points_(other.points_),
      startColor_(other.startColor_),
      endColor_(other.endColor_),
      width_(other.width_),
      roundJoins_(other.roundJoins_),
      roundCaps_(other.roundCaps_)
{
}

void Polyline::SetPositionCount(int count)
{
    // Clamped before the cast: -1 as a std::size_t would be an enormous size.
    points_.resize(static_cast<std::size_t>(std::max(count, 0)));
    Changed();
}

Vec3 Polyline::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<std::size_t>(index)];
}

void Polyline::SetPosition(int index, Vec3 point)
{
    if (index < 0 || index >= positionCount()) return;
    points_[static_cast<std::size_t>(index)] = point;
    Changed();
}

void Polyline::SetPoints(std::vector<Vec3> points)
{
    points_ = std::move(points);
    Changed();
}

void Polyline::SetColors(Color start, Color end)
{
    startColor_ = start;
    endColor_ = end;
    Changed();
}

void Polyline::SetWidth(float width)
{
    // Finiteness is tested first because std::max(NaN, 0.0f) returns NaN; -2, NaN and infinity all
    // become 0.
    width_ = std::isfinite(width) ? std::max(width, 0.0f) : 0.0f;
    Changed();
}

void Polyline::SetRound(bool joins, bool caps)
{
    roundJoins_ = joins;
    roundCaps_ = caps;
    Changed();
}

}  // namespace tt
