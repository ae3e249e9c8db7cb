// Mouse and touch events as the one primary pointer: second fingers, touch-made mouse events and a
// mouse that leaves the screen while held.
#include "platform/sdl/SdlPointer.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Fingers at fractions of a window that shows the design space exactly.
SdlPointer MakePointer()
{
    // Finger fractions are scaled, so (0.5, 0.5) becomes (960, 540); mouse places pass through
    // unchanged.
    return SdlPointer([](float x, float y) { return Vec2{x * 1920, y * 1080}; },
                      [](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; });
}

// Motion and button events are different members of SDL's event union, so only the one that fits
// `type` is filled. The default `which` of 0 stands for a real mouse, not one made from touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    // Any id but SDL_MOUSE_TOUCHID will do: Handle ignores fingers that SDL makes from the mouse.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Leave()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    return e;
}

TEST(SdlPointer, ASecondFingerNeitherPressesNorMovesThePointer)
{
    SdlPointer pointer = MakePointer();
    EXPECT_TRUE(pointer.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)));
    // False, as the pointer did not go down again, yet the finger is counted, which the touchCount
    // of 2 below shows.
    EXPECT_FALSE(pointer.Handle(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f)));
    pointer.Handle(Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f));
    EXPECT_EQ(pointer.input().position, (Vec2{960, 540})) << "the second finger moved the line";
    EXPECT_EQ(pointer.input().touchCount, 2);
    // The first finger still leads: 0.25 * 1920 = 480.
    pointer.Handle(Finger(SDL_FINGERMOTION, 1, 0.25f, 0.5f));
    EXPECT_EQ(pointer.input().position, (Vec2{480, 540}));

    // The first finger lifts while the second stays: the press ends and the second starts none.
    EXPECT_TRUE(pointer.Handle(Finger(SDL_FINGERUP, 1, 0.25f, 0.5f)));
    EXPECT_FALSE(pointer.input().down);
    // The second finger is not promoted when the first lifts, so its moves change neither the
    // press nor the place.
    pointer.Handle(Finger(SDL_FINGERMOTION, 2, 0.9f, 0.9f));
    EXPECT_FALSE(pointer.input().down);
    EXPECT_EQ(pointer.input().position, (Vec2{480, 540}));
}

TEST(SdlPointer, MouseEventsMadeFromATouchCountOnce)
{
    SdlPointer pointer = MakePointer();
    pointer.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // The touch-made press is turned away before its place is read, so the pointer stays at the
    // finger and not at (100, 100).
    EXPECT_FALSE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(pointer.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(pointer.input().down);
    EXPECT_EQ(pointer.input().position, (Vec2{960, 540}));
}

TEST(SdlPointer, AHeldMouseThatLeavesTheScreenEndsItsPressAndComesBackWithoutOne)
{
    struct Case {
        const char* how;
        SDL_Event away;
    };
    // Three ways out: the first goes through the window event, the others through the bounds
    // check, as 1950 is past 1920 and -3 is below 0.
    const Case cases[] = {
        {"the window says the mouse left", Leave()},
        {"the mouse moved past the right edge", Mouse(SDL_MOUSEMOTION, 1950, 500)},
        {"the mouse moved above the top", Mouse(SDL_MOUSEMOTION, 500, -3)},
    };
    for (const Case& c : cases) {
        // A new pointer for each case, so that no press or place carries over.
        SdlPointer pointer = MakePointer();
        EXPECT_TRUE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 500)));
        // Still inside the design space, so this move keeps the press; only the next event may end
        // it.
        pointer.Handle(Mouse(SDL_MOUSEMOTION, 900, 500));
        EXPECT_TRUE(pointer.input().down);
        EXPECT_TRUE(pointer.Handle(c.away)) << c.how;
        EXPECT_FALSE(pointer.input().down) << c.how;
        // Back in with the button still held: no press until the next one.
        pointer.Handle(Mouse(SDL_MOUSEMOTION, 300, 300));
        EXPECT_FALSE(pointer.input().down) << c.how;
        // The press has already ended, so letting go of the button reports no second release.
        EXPECT_FALSE(pointer.Handle(Mouse(SDL_MOUSEBUTTONUP, 300, 300))) << c.how;
        // Leaving does not block the pointer: the next real press inside the screen counts as
        // usual.
        EXPECT_TRUE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 300, 300))) << c.how;
        EXPECT_TRUE(pointer.input().down);
    }
}

// A window of another shape than the reference maps its pixels through the fit that draws it: a
// press where a corner button is drawn, in the margin beyond the reference, reaches that button's
// design point, and one outside the window is no press.
TEST(SdlPointer, PressesMapThroughTheFitThatDrawsAtEveryShape)
{
    struct Case {
        const char* shape;
        float width, height;
        // The home button's centre in design pixels: 140 from the shown top-left corner.
        Vec2 home;
    };
    const Case cases[] = {
        {"4:3", 1024, 768, {140, -40}},
        {"16:10", 1440, 900, {140, 80}},
        {"19.5:9", 2340, 1080, {-70, 140}},
        {"21:9", 2520, 1080, {-160, 140}},
    };
    for (const Case& c : cases) {
        const DisplayFit fit(c.width, c.height);
        SdlPointer pointer([&](float x, float y) { return fit.ToDesign({x * c.width, y * c.height}); },
                           [&](int x, int y) { return fit.ToDesign({static_cast<float>(x), static_cast<float>(y)}); },
                           [&](Vec2 design) { return fit.Shows(design); });
        const Vec2 drawn = fit.ToDisplay(c.home);
        EXPECT_TRUE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(drawn.x), static_cast<int>(drawn.y)))) << c.shape;
        EXPECT_NEAR(pointer.input().position.x, c.home.x, 2) << c.shape << ": the press missed the home button";
        EXPECT_NEAR(pointer.input().position.y, c.home.y, 2) << c.shape;
        EXPECT_TRUE(pointer.Handle(Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(drawn.x), static_cast<int>(drawn.y))));
        // A finger in the window's far corner is on the display, whatever the shape.
        EXPECT_TRUE(pointer.Handle(Finger(SDL_FINGERDOWN, 1, 0.999f, 0.999f))) << c.shape;
        const DisplayFit::Area shown = fit.Shown();
        EXPECT_NEAR(pointer.input().position.x, shown.left + shown.width, 3) << c.shape;
        EXPECT_TRUE(pointer.Handle(Finger(SDL_FINGERUP, 1, 0.999f, 0.999f)));
        EXPECT_FALSE(pointer.Handle(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.width) + 5, 10))) << c.shape << ": a press beyond the window";
    }
}

}  // namespace
}  // namespace tt
