// The frame loop on the browser's animation frames.
#include "platform/web/WebLoop.h"

#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/services/Display.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/services/Log.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>

namespace tt {

namespace {

// The audio context rests this long after the last sound ended: the page then costs the
// phone's battery nothing for sound until the next one starts.
constexpr double kQuietBeforeRestMs = 1500;

struct Loop {
    SdlWindow* window;
    Engine* engine;
    std::function<void(double)> advanceClock;
    std::function<bool()> animating;
    bool firstFrame = true;
    // When the mixer last had a player playing (the page's clock, milliseconds).
    double lastSoundMs = 0;
    bool resting = false;
};

// Suspends or resumes the audio context that SDL plays through. Suspended, it asks for no
// sound at all; resumed on the frame that starts a sound, before that sound is mixed.
EM_JS(void, SetAudioResting, (int rest), {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    Module.ttAudioResting = !!rest;
    if (!ctx) return;
    if (rest && ctx.state === 'running') ctx.suspend();
    if (!rest && ctx.state === 'suspended') ctx.resume();
});

void RestSoundWhileQuiet(Loop& loop)
{
    const double now = emscripten_get_now();
    if (loop.engine->services().mixer.Sounding()) {
        loop.lastSoundMs = now;
        if (loop.resting) {
            loop.resting = false;
            SetAudioResting(0);
        }
    } else if (!loop.resting && now - loop.lastSoundMs > kQuietBeforeRestMs) {
        loop.resting = true;
        SetAudioResting(1);
    }
}

// The page's loop, once it runs.
Loop* running = nullptr;

void OneFrame(void* arg)
{
    auto* loop = static_cast<Loop*>(arg);
    if (!loop->window->Step(*loop->engine, loop->advanceClock, loop->animating)) {
        emscripten_cancel_main_loop();
        running = nullptr;
        return;
    }
    RestSoundWhileQuiet(*loop);
    if (loop->firstFrame) {
        loop->firstFrame = false;
        // The page takes its loading picture away once the first frame is on the canvas.
        EM_ASM({ if (Module.ttFirstFrame) Module.ttFirstFrame(); });
    }
}

}  // namespace

}  // namespace tt

// A touch or click is answered at once, in a frame of its own, as the desktop's loop wakes on an
// event: waiting for the next animation frame would hold its sound back by most of a frame. The
// page calls this after SDL's own handlers have queued the event.
extern "C" EMSCRIPTEN_KEEPALIVE void tt_input_now()
{
    if (tt::running) tt::OneFrame(tt::running);
}

// The page's size, its pixel density or the part of it that no notch hides changed (a turn, a
// resize, a move to another screen): the app takes the new display, in device pixels, origin
// bottom-left, as it took the first one at launch, and the canvas gets as many pixels. A display
// that cannot be is refused, as the launch flags would refuse it; 0 too before the loop runs.
extern "C" EMSCRIPTEN_KEEPALIVE int tt_set_display(int width, int height, int x, int y, int safeWidth, int safeHeight)
{
    if (!tt::running) return 0;
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || safeWidth <= 0 || safeHeight <= 0 || x + safeWidth > width ||
        y + safeHeight > height) {
        return 0;
    }
    tt::running->window->SetPixelSize(width, height);
    tt::Display& display = tt::running->engine->services().display;
    const tt::Display next{width, height, {x, y, safeWidth, safeHeight}};
    if (display == next) return 1;
    display = next;
    tt::running->engine->services().log.Write("the display is now " + std::to_string(width) + "x" + std::to_string(height) +
                                              ", safe area " + std::to_string(x) + "," + std::to_string(y) + "," +
                                              std::to_string(safeWidth) + "," + std::to_string(safeHeight));
    return 1;
}

namespace tt {

void RunInBrowser(SdlWindow& window, Engine& engine, std::function<void(double)> advanceClock, std::function<bool()> animating)
{
    // Lives as long as the page: the loop runs until the tab goes.
    auto* loop = new Loop{&window, &engine, std::move(advanceClock), std::move(animating)};
    running = loop;
    // The page owns the canvas's size: SDL's own listener would size it in CSS pixels again on
    // each resize, a blurred picture in a corner on a dense screen. The page sends the display
    // (tt_set_display) instead, and the canvas starts at the launch display's pixels.
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    const Display& launched = engine.services().display;
    window.SetPixelSize(launched.width, launched.height);
    window.StartSound();
    // 0 frames per second: at the display's rate, on requestAnimationFrame. The last argument
    // ends this call here without unwinding the caller's stack.
    emscripten_set_main_loop_arg(OneFrame, loop, 0, 1);
    std::abort();  // not reached
}

}  // namespace tt
