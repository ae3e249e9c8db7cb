// An interface rectangle's anchors and what it needs to follow its parent's size as it changes.
#pragma once

#include "platform/engine/Anchors.h"

namespace tt {

class RectFit {
public:
    Anchors anchors;

    // Whether the rectangle has taken its first parent size (the one it was laid out in).
    bool started() const { return started_; }
    // Takes `rect` as laid out in a parent of size `parent`.
    void Start(PlacedRect rect, Vec2 parent);
    // The rectangle, `rect` now, in a parent now of size `parent`: unchanged while the parent
    // keeps its size, so that what code moved stays moved.
    PlacedRect Follow(PlacedRect rect, Vec2 parent);

private:
    bool started_ = false;
    Vec2 parent_;
    // For a cover: the stretched area it covers, and its own aspect.
    PlacedRect area_;
    float aspect_ = 1;
};

}  // namespace tt
