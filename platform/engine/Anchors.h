// Where an interface rectangle sits in its parent's when the parent changes size.
#pragma once

#include "platform/engine/Vec.h"

#include <optional>
#include <string>
#include <string_view>

namespace tt {

// A rectangle in its parent's: its centre relative to the parent's centre, and its size, in
// design pixels (y down).
struct PlacedRect {
    Vec2 centre;
    Vec2 size;
    friend bool operator==(const PlacedRect&, const PlacedRect&) = default;
};

// Anchors as fractions of the parent's rectangle, origin top-left: each edge of the rectangle
// keeps its distance to its anchor as the parent grows or shrinks. Both anchors at the middle
// (the default) keep the rectangle where it is relative to the parent's centre; anchors in a
// corner keep it in that corner; anchors at opposite edges stretch it with the parent.
struct Anchors {
    Vec2 min{0.5f, 0.5f};
    Vec2 max{0.5f, 0.5f};
    // Stretched, then grown to keep the rectangle's own shape (a picture's aspect) while covering
    // the stretched area; what overflows lies beyond the parent's edges.
    bool cover = false;
    friend bool operator==(const Anchors&, const Anchors&) = default;

    // Whether the anchors leave the rectangle where it is whatever the parent's size.
    bool Centred() const { return min == Vec2{0.5f, 0.5f} && max == Vec2{0.5f, 0.5f} && !cover; }

    // The anchors by name: "centre", "top-left", "top", "top-right", "left", "right",
    // "bottom-left", "bottom", "bottom-right", "stretch", "cover"; none for another name.
    static std::optional<Anchors> Named(std::string_view name);
    // Every name Named takes, for messages.
    static std::string Names();

    // `rect`, laid out in a parent of size `from`, moved into one of size `to`. The cover is
    // not applied here (see Covering).
    PlacedRect Refit(PlacedRect rect, Vec2 from, Vec2 to) const;
    // The rectangle of `aspect` (width over height) centred on `area` that just covers it.
    static PlacedRect Covering(PlacedRect area, float aspect);
};

}  // namespace tt
