// Mouse and touch events turned into the app's one primary pointer.
#pragma once

#include "platform/engine/DisplayFit.h"
#include "platform/engine/Pointer.h"

#include <SDL.h>

#include <functional>
#include <set>

namespace tt {

class SdlPointer {
public:
    // Where a finger is in design pixels, from its place as fractions (0..1) of the window.
    using FingerPlace = std::function<Vec2(float x, float y)>;

    // Where the mouse is in design pixels, from its place in window pixels.
    using MousePlace = std::function<Vec2(int x, int y)>;

    // Whether a design point lies on the display (see DisplayFit::Shows).
    using OnDisplay = std::function<bool(Vec2 design)>;

    SdlPointer(FingerPlace fingerPlace, MousePlace mousePlace, OnDisplay onDisplay = ReferenceOnly())
        : fingerPlace_(std::move(fingerPlace)), mousePlace_(std::move(mousePlace)), onDisplay_(std::move(onDisplay))
    {
    }
    // A display of the reference's own shape.
    static OnDisplay ReferenceOnly()
    {
        return [](Vec2 p) { return DisplayFit(DisplayFit::kReferenceWidth, DisplayFit::kReferenceHeight).Shows(p); };
    }

    // Takes one event; true when the pointer went down or up, so that the press reaches the app
    // in a frame of its own.
    bool Handle(const SDL_Event& e);
    const PointerInput& input() const { return input_; }

private:
    bool Release();

    FingerPlace fingerPlace_;
    MousePlace mousePlace_;
    OnDisplay onDisplay_;
    PointerInput input_;
    std::set<SDL_FingerID> fingers_;
    SDL_FingerID primaryFinger_ = 0;
    bool fingerIsPrimary_ = false;
};

}  // namespace tt
