// The primary pointer from SDL's mouse and finger events.
#include "platform/sdl/SdlPointer.h"

namespace tt {


bool SdlPointer::Release()
{
    if (!input_.down) return false;
    input_.down = false;
    input_.touchCount = 0;
    return true;
}

bool SdlPointer::Handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A real touch screen also sends mouse events made from the touch: one press counts once.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerIsPrimary_) return false;
        input_.position = mousePlace_(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONUP) return Release();
        if (!onDisplay_(input_.position)) return false;
        input_.down = true;
        input_.touchCount = 1;
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || fingerIsPrimary_) return false;
        input_.position = mousePlace_(e.motion.x, e.motion.y);
        // A held mouse that leaves the screen has ended its press: coming back with the button
        // still down draws nothing across the gap until a new press.
        if (!onDisplay_(input_.position)) return Release();
        return false;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE && !fingerIsPrimary_) return Release();
        return false;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
        const Vec2 at = fingerPlace_(e.tfinger.x, e.tfinger.y);
        bool changed = false;
        if (e.type == SDL_FINGERDOWN) {
            fingers_.insert(e.tfinger.fingerId);
            // Only the first finger draws and presses; the others are counted and nothing more.
            if (!fingerIsPrimary_ && !input_.down) {
                fingerIsPrimary_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                input_.down = true;
                input_.position = at;
                changed = true;
            }
        } else if (e.type == SDL_FINGERUP) {
            fingers_.erase(e.tfinger.fingerId);
            if (fingerIsPrimary_ && e.tfinger.fingerId == primaryFinger_) {
                fingerIsPrimary_ = false;
                input_.down = false;
                input_.position = at;
                changed = true;
            }
        } else if (fingerIsPrimary_ && e.tfinger.fingerId == primaryFinger_) {
            input_.position = at;
        }
        input_.touchCount = static_cast<int>(fingers_.size());
        return changed;
    }
    default: return false;
    }
}

}  // namespace tt
