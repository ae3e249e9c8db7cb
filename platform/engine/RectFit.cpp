// Following a parent's size.
#include "platform/engine/RectFit.h"

namespace tt {

void RectFit::Start(PlacedRect rect, Vec2 parent)
{
    started_ = true;
    parent_ = parent;
    area_ = rect;
    // Width over height, so 200 by 100 gives 2; a zero height gives 1 instead of dividing by zero.
    aspect_ = rect.size.y > 0 ? rect.size.x / rect.size.y : 1;
}

PlacedRect RectFit::Follow(PlacedRect rect, Vec2 parent)
{
    if (!started_) Start(rect, parent);
    if (parent == parent_ || anchors.Centred()) {
        parent_ = parent;
        return rect;
    }
    const Vec2 from = parent_;
    parent_ = parent;
    if (!anchors.cover) return anchors.Refit(rect, from, parent);
    // Refits the remembered area, not `rect`, which already holds the enlarged cover from the last
    // change.
    area_ = anchors.Refit(area_, from, parent);
    return Anchors::Covering(area_, aspect_);
}

}  // namespace tt
