// The desktop window on SDL2.
#include "platform/sdl/SdlWindow.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Pointer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlPointer.h"
#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace tt {

namespace {

constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1080;
// The longest sleep while nothing moves: the app still runs its due actions on time.
constexpr double kLongestIdleWait = 0.25;
// A frame longer than this (a stall, a suspended laptop) counts as this long.
constexpr double kLongestFrame = 0.1;

void FeedMixer(void* userdata, Uint8* stream, int bytes)
{
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kMixChannels));
}

}  // namespace

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    SDL_AudioDeviceID audio = 0;
    Mixer* mixer = nullptr;
    std::unique_ptr<SdlPointer> pointer;
    std::vector<float> silentBuffer;

    ~Impl()
    {
        if (audio) SDL_CloseAudioDevice(audio);
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

    Vec2 FromWindow(float x, float y) const
    {
        float lx = 0;
        float ly = 0;
        SDL_RenderWindowToLogical(renderer, static_cast<int>(x), static_cast<int>(y), &lx, &ly);
        return {lx, ly};
    }
};

std::unique_ptr<SdlWindow> SdlWindow::Open(const Config& config, Mixer& mixer, Log& log, std::string* error)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; a window nobody sees is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "dummy" || driver == "offscreen" || driver == "evdev") && !(asked && driver == asked)) {
        SDL_Quit();
        *error = "no display to open a window on (video driver \"" + driver + "\")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->mixer = &mixer;
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl->window = SDL_CreateWindow("Tumbletally", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, flags);
    if (!impl->window) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Design pixels everywhere, letterboxed to the window; mouse events arrive in design pixels too.
    SDL_RenderSetLogicalSize(impl->renderer, kDesignWidth, kDesignHeight);
    impl->canvas = std::make_unique<SdlCanvas>(impl->renderer, config.pictures, config.font);
    // Mouse and fingers become one primary pointer, in design pixels.
    Impl* w = impl.get();
    impl->pointer = std::make_unique<SdlPointer>([w](float x, float y) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(w->window, &width, &height);
        return w->FromWindow(x * static_cast<float>(width), y * static_cast<float>(height));
    });

    // Sound is a bonus: without a device the app runs silent rather than stopping.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_F32SYS;
        want.channels = kMixChannels;
        want.samples = 1024;
        want.callback = FeedMixer;
        want.userdata = &mixer;
        impl->audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    // The device stays paused until Run: the first screen adds its players before sound flows.
    if (!impl->audio) {
        log.Write(std::string("no sound device, running silent: ") + SDL_GetError());
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlWindow::~SdlWindow() = default;

void SdlWindow::Run(Engine& engine, const std::function<void(double)>& advanceClock, const std::function<bool()>& animating)
{
    Impl& w = *impl_;
    if (w.audio) SDL_PauseAudioDevice(w.audio, 0);
    // The device is closed before the app's objects (and their players) go.
    struct CloseAudio {
        Impl& w;
        ~CloseAudio()
        {
            if (w.audio) SDL_CloseAudioDevice(w.audio);
            w.audio = 0;
        }
    } closeAudio{w};
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    for (;;) {
        // While nothing moves, sleep until an event comes or the next due action, whichever is first.
        SDL_Event e;
        bool haveEvent = false;
        double waited = 0;
        if (!dirty_ && !animating()) {
            const double due = engine.scheduler().NextDue();
            double wait = kLongestIdleWait;
            if (due >= 0) wait = std::clamp(due - engine.time(), 0.0, kLongestIdleWait);
            waited = wait;
            haveEvent = SDL_WaitEventTimeout(&e, static_cast<int>(wait * 1000)) != 0;
        } else {
            haveEvent = SDL_PollEvent(&e) != 0;
        }
        for (; haveEvent; haveEvent = SDL_PollEvent(&e) != 0) {
            if (e.type == SDL_QUIT) return;
            if (e.type == SDL_WINDOWEVENT) dirty_ = true;
            if (w.pointer->Handle(e)) {
                // A press must reach the app in its own frame, so a quick tap is never lost.
                break;
            }
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        // The sleep asked for counts in full: only a stall beyond it is cut short, so the app's
        // time keeps up with the wall while the screen stands still.
        const double dt = std::min(static_cast<double>(now - last) / ticksPerSecond, kLongestFrame + waited);
        last = now;
        if (w.audio) SDL_LockAudioDevice(w.audio);
        advanceClock(dt);
        engine.Frame(dt, w.pointer->input());
        if (w.audio) SDL_UnlockAudioDevice(w.audio);
        if (!w.audio) {
            // No sound card: players still move on with time, so sounds end when they should.
            const int frames = static_cast<int>(dt * kMixRate);
            w.silentBuffer.resize(static_cast<std::size_t>(frames) * kMixChannels);
            if (frames > 0) w.mixer->Mix(w.silentBuffer.data(), frames);
        }

        // A held pointer may be drawing: the line under the finger shows in the same frame.
        if (dirty_ || animating() || w.pointer->input().down) {
            dirty_ = false;
            DrawScene(engine, *w.canvas);
            SDL_RenderPresent(w.renderer);
        }
    }
}

}  // namespace tt
