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

void OneFrame(void* arg)
{
    auto* loop = static_cast<Loop*>(arg);
    if (!loop->window->Step(*loop->engine, loop->advanceClock, loop->animating)) {
        emscripten_cancel_main_loop();
        return;
    }
    if (loop->firstFrame) {
        loop->firstFrame = false;
        // The page takes its loading picture away once the first frame is on the canvas.
        EM_ASM({ if (Module.ttFirstFrame) Module.ttFirstFrame(); });
    }
}

}  // namespace

void RunInBrowser(SdlWindow& window, Engine& engine, std::function<void(double)> advanceClock, std::function<bool()> animating)
{
    // Lives as long as the page: the loop runs until the tab goes.
    auto* loop = new Loop{&window, &engine, std::move(advanceClock), std::move(animating)};
    window.StartSound();
    // 0 frames per second: at the display's rate, on requestAnimationFrame. The last argument
    // ends this call here without unwinding the caller's stack.
    emscripten_set_main_loop_arg(OneFrame, loop, 0, 1);
    std::abort();  // not reached
}

}  // namespace tt
