// The frame loop on the browser's animation frames.
#include "platform/web/WebLoop.h"

#include "platform/sdl/SdlWindow.h"

#include <emscripten.h>

#include <cstdlib>

namespace tt {

namespace {

struct Loop {
    SdlWindow* window;
    Engine* engine;
    std::function<void(double)> advanceClock;
    std::function<bool()> animating;
    bool firstFrame = true;
};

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

namespace tt {

void RunInBrowser(SdlWindow& window, Engine& engine, std::function<void(double)> advanceClock, std::function<bool()> animating)
{
    // Lives as long as the page: the loop runs until the tab goes.
    auto* loop = new Loop{&window, &engine, std::move(advanceClock), std::move(animating)};
    running = loop;
    window.StartSound();
    // 0 frames per second: at the display's rate, on requestAnimationFrame. The last argument
    // ends this call here without unwinding the caller's stack.
    emscripten_set_main_loop_arg(OneFrame, loop, 0, 1);
    std::abort();  // not reached
}

}  // namespace tt
