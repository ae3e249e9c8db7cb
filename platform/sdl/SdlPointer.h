// Mouse and touch events turned into the app's one primary pointer.
#pragma once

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

    SdlPointer(FingerPlace fingerPlace, MousePlace mousePlace)
        : fingerPlace_(std::move(fingerPlace)), mousePlace_(std::move(mousePlace))
    {
    }

    // Takes one event; true when the pointer went down or up, so that the press reaches the app
    // in a frame of its own.
    bool Handle(const SDL_Event& e);
    const PointerInput& input() const { return input_; }

private:
    bool Release();

    FingerPlace fingerPlace_;
    MousePlace mousePlace_;
    PointerInput input_;
    std::set<SDL_FingerID> fingers_;
    SDL_FingerID primaryFinger_ = 0;
    bool fingerIsPrimary_ = false;
};

}  // namespace tt
