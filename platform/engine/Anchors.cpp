// Anchor arithmetic.
#include "platform/engine/Anchors.h"

#include <array>
#include <utility>

namespace tt {

namespace {

// Works out where a rectangle goes when its parent changes size. Names resolve through one table
// to a pair of anchors. Refit then moves the rectangle's edges, one axis at a time, and Covering
// separately enlarges an area to a given aspect. Nothing here keeps state, and Refit ignores the
// cover flag, so covering takes a second call.
const std::array<std::pair<std::string_view, Anchors>, 11> kNamed = {{
    {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, false}},
    {"top-left", {{0, 0}, {0, 0}, false}},
    {"top", {{0.5f, 0}, {0.5f, 0}, false}},
    {"top-right", {{1, 0}, {1, 0}, false}},
    {"left", {{0, 0.5f}, {0, 0.5f}, false}},
    {"right", {{1, 0.5f}, {1, 0.5f}, false}},
    {"bottom-left", {{0, 1}, {0, 1}, false}},
    {"bottom", {{0.5f, 1}, {0.5f, 1}, false}},
    {"bottom-right", {{1, 1}, {1, 1}, false}},
    {"stretch", {{0, 0}, {1, 1}, false}},
    {"cover", {{0, 0}, {1, 1}, true}},
}};

// One axis: the edges' distances to their anchors stay as they were.
void RefitAxis(float& centre, float& size, float anchorMin, float anchorMax, float from, float to)
{
    const float grown = to - from;
    // Positions count from the parent's centre, so an anchor moves by its fraction less a half,
    // times the growth: 600 px more width moves an anchor at 0 by 300 px to the left.
    const float low = centre - size / 2 + (anchorMin - 0.5f) * grown;
    const float high = centre + size / 2 + (anchorMax - 0.5f) * grown;
    centre = (low + high) / 2;
    size = high - low;
}

}  // namespace

std::optional<Anchors> Anchors::Named(std::string_view name)
{
    for (const auto& [named, anchors] : kNamed) {
        if (named == name) return anchors;
    }
    return std::nullopt;
}

std::string Anchors::Names()
{
    std::string names;
    for (const auto& [named, anchors] : kNamed) names += (names.empty() ? "" : ", ") + std::string(named);
    return names;
}

PlacedRect Anchors::Refit(PlacedRect rect, Vec2 from, Vec2 to) const
{
    RefitAxis(rect.centre.x, rect.size.x, min.x, max.x, from.x, to.x);
    RefitAxis(rect.centre.y, rect.size.y, min.y, max.y, from.y, to.y);
    return rect;
}

PlacedRect Anchors::Covering(PlacedRect area, float aspect)
{
    // The negated test also turns away a NaN aspect; a flat area would divide by zero below.
    if (!(aspect > 0) || area.size.y <= 0) return area;
    if (area.size.x / area.size.y > aspect) {
        area.size.y = area.size.x / aspect;
    } else {
        area.size.x = area.size.y * aspect;
    }
    return area;
}

}  // namespace tt
