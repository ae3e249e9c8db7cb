// The desktop window on SDL2.
#include "platform/sdl/SdlWindow.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/DisplayFit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Pointer.h"
#include "platform/render/DrawList.h"
#include "platform/render/SceneDrawer.h"
#include "platform/sdl/DisplayChoice.h"
#include "platform/sdl/PlainNotice.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlPointer.h"
#include "platform/sdl/SdlSoundOutput.h"
#include "platform/sdl/SoundFiles.h"
#include "platform/sdl/VideoOpening.h"
#include "platform/services/Environment.h"
#include "platform/services/Log.h"

#ifdef TT_HAVE_PULSE
#include "platform/pulse/PulseOutput.h"
#endif

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace tt {

namespace {

// The longest single sleep towards a due action far ahead.
constexpr double kLongestWait = 3600;
// Time that passed in one go (a sleep, a stall, a suspended laptop) is run as steps of at most
// this, so that animations do not jump and every due action still comes in its turn; none of
// it is dropped, as every delay is a promise to a waiting child.
constexpr double kLongestStep = 0.1;
constexpr double kFramePeriod = 1.0 / 60;
// While only animations move: the floating and pulsing clips are slow, and are drawn on twos,
// at the rate of hand-drawn animation; a balloon then moves a pixel or two a frame.
constexpr double kAnimationFramePeriod = 1.0 / 12;
#ifdef __GLIBC__
constexpr int kOwnMemoryFrom = 128 * 1024;
#endif

// Without a GPU, OpenGL is a software rasteriser that redraws the whole frame and loads about
// 95 MB of libraries: drawing straight into the window's surface, and sending the X server only
// the parts that changed, costs a small fraction of that. TT_RENDERER=gl or =software overrides.
bool DrawWithoutGpu()
{
    if (const char* choice = SDL_getenv("TT_RENDERER")) return std::string(choice) != "gl";
    std::error_code ec;
    return !std::filesystem::is_directory("/dev/dri", ec) || std::filesystem::is_empty("/dev/dri", ec);
}

#ifdef TT_HAVE_PULSE
// Where the sound server was looked for, for a message that names what is missing.
std::string SoundServerPlace()
{
    if (const char* server = SDL_getenv("PULSE_SERVER"); server && *server) return std::string(server) + " (PULSE_SERVER)";
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return "none named (neither PULSE_SERVER nor XDG_RUNTIME_DIR is set)";
    return std::string(runtime) + "/pulse/native (XDG_RUNTIME_DIR)";
}
#endif

// The sound server straight, where there is one and SDL_AUDIODRIVER does not choose SDL's own
// drivers: it queues sound well ahead and mixes again over it on a change, which costs a
// fraction of the wake-ups of SDL's short buffer for the same quick answer to a tap.
std::unique_ptr<SoundOutput> OpenSound(Mixer& mixer, Log& log)
{
    // The user's sound files that would hold the start (or the end) are passed over.
    PassOverUnreadableSoundFiles();
    std::string error;
    std::string server;
#ifdef TT_HAVE_PULSE
    if (!SDL_getenv("SDL_AUDIODRIVER")) {
        if (auto pulse = PulseOutput::Open(mixer, &error)) return pulse;
        server = "no sound server at " + SoundServerPlace() + ": " + error + "; ";
    }
#endif
    // SDL's own drivers go through ALSA, which would wait for ever on a user's file that is a FIFO.
    const char* asked = SDL_getenv("SDL_AUDIODRIVER");
    if (const std::string alsa = UnreadableAlsaFile(); !alsa.empty() && (!asked || std::string(asked) == "alsa")) {
        log.Write("no sound, running silent: " + server + "no sound device tried: " + alsa + " is not a small regular file");
        return nullptr;
    }
    if (auto sdl = SdlSoundOutput::Open(mixer, &error)) return sdl;
    log.Write("no sound, running silent: " + server + "no sound device: " + error);
    return nullptr;
}

}  // namespace

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    std::filesystem::path pictures;
    std::filesystem::path font;
    const PictureShelf* shelf = nullptr;
    // Drawing into the window's own surface, in software; otherwise through an accelerated renderer.
    bool onSurface = false;
    // The app's display is the window's, and follows it; set again on every change of size.
    bool followDisplay = true;
    std::function<void(const SDL_Surface&, const SDL_Rect*, int)> present;
    bool displayStale = true;
    // The last frame drawn, and the one being made; the next frame is drawn whole when set.
    DrawList shown;
    DrawList next;
    bool drawWhole = true;
    std::string drawnScene;
    std::unique_ptr<SoundOutput> audio;
    Mixer* mixer = nullptr;
    std::unique_ptr<SdlPointer> pointer;
    std::vector<float> silentBuffer;
    // The part of a sample that the last silent mix left over.
    double silentSamples = 0;
    // When the last frame ran, and when one was last drawn (performance counter ticks).
    Uint64 lastTick = 0;
    Uint64 lastDrawn = 0;
    // Set while the window sleeps with nothing moving: until when, on the app's clock, nothing was due.
    double quietUntil = -std::numeric_limits<double>::infinity();

    ~Impl()
    {
        audio.reset();
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

    // The renderer and canvas for the window as it is now; a resized window has a new surface.
    bool MakeRenderer(std::string* error)
    {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (onSurface) {
            if (SDL_Surface* surface = SDL_GetWindowSurface(window)) renderer = SDL_CreateSoftwareRenderer(surface);
        } else {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
            if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) {
            *error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        canvas = std::make_unique<SdlCanvas>(renderer, pictures, font);
        canvas->SetShelf(shelf);
        ApplyFit();
        drawWhole = true;
        return true;
    }

    // The window's own pixels, the design space scaled to them with more of it shown around the
    // reference where the window is wider or taller; pictures are scaled once to the size they are shown.
    void ApplyFit()
    {
        const DisplayFit fit = Fit();
        canvas->DrawInPixels(fit.scale(), fit.offsetX(), fit.offsetY(), onSurface ? SDL_GetWindowSurface(window) : nullptr);
        if (onSurface) {
            shown.ComparePicturesInPixels({fit.scale(), fit.offsetX(), fit.offsetY()});
            next.ComparePicturesInPixels({fit.scale(), fit.offsetX(), fit.offsetY()});
            const auto shapes = [c = canvas.get()](const std::string& name) { return c->ShapeOf(name); };
            shown.UseShapes(shapes);
            next.UseShapes(shapes);
        }
        drawWhole = true;
    }

    // The display as the app sees it: the window's drawable, all of it safe.
    Display CurrentDisplay() const
    {
        int w = 0;
        int h = 0;
        DrawableSize(&w, &h);
        return {w, h, {0, 0, w, h}};
    }

    // Draws what changed since the last frame, and shows it.
    void Draw(const Engine& engine)
    {
        const bool newScreen = engine.sceneName() != drawnScene;
        if (newScreen) {
            // The last screen's pictures go; the new screen's are made as it first shows them.
            drawnScene = engine.sceneName();
            canvas->ForgetPictures();
            // What the last screen's pictures held goes back to the system at once.
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            drawWhole = true;
        }
        next.Reset();
        DrawScene(engine, next);
        // The new screen's pictures are decoded side by side before its first frame is drawn.
        if (newScreen && onSurface) canvas->Preload(next.PictureNames());
        const DisplayFit::Area area = Fit().Shown();
        const DrawRect screen{area.left, area.top, area.width, area.height};
        std::vector<DrawRect> changed;
        if (!drawWhole) {
            changed = DrawList::Changes(shown, next, screen);
            if (changed.empty()) return;
        }
        if (drawWhole || !onSurface) {
            // A double-buffered renderer has no part of the last frame to keep.
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            next.ReplayOnto(*canvas, nullptr);
            SDL_RenderFlush(renderer);
            if (onSurface) {
                ShowSurface(nullptr, 0);
            } else {
                SDL_RenderPresent(renderer);
            }
        } else {
            std::vector<SDL_Rect> pixels;
            for (const DrawRect& part : changed) {
                canvas->SetClip(&part);
                next.ReplayOnto(*canvas, &part);
                // The display is sent exactly the pixels the clip let change.
                const SDL_Rect& sent = canvas->clipInPixels();
                if (sent.w > 0 && sent.h > 0) pixels.push_back(sent);
            }
            canvas->SetClip(nullptr);
            SDL_RenderFlush(renderer);
            if (!pixels.empty()) ShowSurface(pixels.data(), static_cast<int>(pixels.size()));
        }
        drawWhole = false;
        std::swap(shown, next);
    }

    // Shows the window's surface: the parts given, or all of it when `count` is 0.
    void ShowSurface(const SDL_Rect* rects, int count)
    {
        if (!present) {
            if (count > 0) {
                SDL_UpdateWindowSurfaceRects(window, rects, count);
            } else {
                SDL_UpdateWindowSurface(window);
            }
            return;
        }
        if (const SDL_Surface* surface = SDL_GetWindowSurface(window)) present(*surface, rects, count);
    }

    // The window's drawable size in pixels: on a high-density display more than its size in points.
    void DrawableSize(int* w, int* h) const
    {
        *w = 0;
        *h = 0;
        if (onSurface) {
            if (const SDL_Surface* surface = SDL_GetWindowSurface(window)) {
                *w = surface->w;
                *h = surface->h;
            }
        } else if (renderer) {
            SDL_GetRendererOutputSize(renderer, w, h);
        }
        if (*w <= 0 || *h <= 0) SDL_GetWindowSize(window, w, h);
    }

    // How the design space lies on the window's pixels.
    DisplayFit Fit() const
    {
        int w = 0;
        int h = 0;
        DrawableSize(&w, &h);
        return DisplayFit(static_cast<float>(w), static_cast<float>(h));
    }

    // A window point (in the window's own units, as events give them) in design pixels: through
    // the drawable's pixels and the same fit that the drawing uses.
    Vec2 FromWindow(float x, float y) const
    {
        int w = 0;
        int h = 0;
        int pw = 0;
        int ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        DrawableSize(&pw, &ph);
        const float sx = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1;
        const float sy = h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1;
        return Fit().ToDesign({x * sx, y * sy});
    }
};

std::unique_ptr<SdlWindow> SdlWindow::Open(const Config& config, Mixer& mixer, Log& log, std::string* error)
{
#ifdef __EMSCRIPTEN__
    // The page is the display.
    const DisplayChoice display;
#else
    // The display named is the one tried: with none, the message says which variables are unset.
    const DisplayChoice display = ChooseDisplay(ProcessEnvironment());
    if (!display.problem.empty()) {
        *error = display.problem;
        return nullptr;
    }
    if (!display.driver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, display.driver.c_str());
#endif
    bool opened = false;
    {
        const VideoOpening quickly;
        opened = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    const std::string where = display.named.empty() ? "" : " on the display " + display.named;
    if (!opened) {
        *error = "cannot open a window" + where + ": " + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; a window nobody sees is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "dummy" || driver == "offscreen" || driver == "evdev") && !(asked && driver == asked)) {
        SDL_Quit();
        *error = "cannot open a window" + (where.empty() ? std::string(": no display") : where) + " (only the video driver \"" +
                 driver + "\", which shows nothing, would start)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->mixer = &mixer;
    impl->followDisplay = config.followDisplay;
    impl->present = config.present;
    impl->pictures = config.pictures;
    impl->font = config.font;
    impl->shelf = config.shelf;
    impl->onSurface = DrawWithoutGpu();
    // Pictures are large blocks that come and go with screens: a fixed threshold keeps every one
    // of them in memory of its own, given back to the system when the picture goes, where the C
    // library's own rising threshold would move them into its heap, which seldom shrinks.
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kOwnMemoryFrom);
#endif
    // Keeps OpenGL out of the process when drawing on the window's surface.
    if (impl->onSurface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    // A host that hands the display sizes the window in device pixels itself: high density
    // would scale those once more.
    const Uint32 density = config.followDisplay ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | density | (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Full screen is the whole screen from the start: with no window manager (a kiosk) nothing
    // else would make the window bigger than it was made.
    SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), 1280, 720};
    if (config.fullscreen && SDL_GetDisplayBounds(0, &place) != 0) place = {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), 1280, 720};
    impl->window = SDL_CreateWindow("Tumbletally", place.x, place.y, place.w, place.h, flags | (config.fullscreen ? SDL_WINDOW_BORDERLESS : 0));
    if (!impl->window) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!impl->MakeRenderer(error)) return nullptr;
    // Mouse and fingers become one primary pointer, in design pixels.
    Impl* w = impl.get();
    impl->pointer = std::make_unique<SdlPointer>(
        [w](float x, float y) {
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(w->window, &width, &height);
            return w->FromWindow(x * static_cast<float>(width), y * static_cast<float>(height));
        },
        [w](int x, int y) { return w->FromWindow(static_cast<float>(x), static_cast<float>(y)); },
        [w](Vec2 design) { return w->Fit().Shows(design); });

    // Sound is a bonus: without a device the app runs silent rather than stopping. The device
    // stays paused until Run: the first screen adds its players before sound flows.
    if (config.sound) impl->audio = OpenSound(mixer, log);
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlWindow::~SdlWindow() = default;

Display SdlWindow::CurrentDisplay() const { return impl_->CurrentDisplay(); }

void SdlWindow::SetPixelSize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    // The size-changed event that follows brings the new surface and fit.
    if (w != width || h != height) SDL_SetWindowSize(impl_->window, width, height);
    dirty_ = true;
}

void SdlWindow::StartSound()
{
    Impl& w = *impl_;
    if (w.audio) w.audio->Start();
    w.lastTick = SDL_GetPerformanceCounter();
    w.lastDrawn = w.lastTick;
}

void SdlWindow::Run(Engine& engine, const std::function<void(double)>& advanceClock, const std::function<bool()>& animating)
{
    Impl& w = *impl_;
    StartSound();
    // The device is closed before the app's objects (and their players) go.
    struct CloseAudio {
        Impl& w;
        ~CloseAudio()
        {
            w.audio.reset();
        }
    } closeAudio{w};
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    for (;;) {
        SDL_Event e;
        bool haveEvent = false;
        const double sinceFrame = static_cast<double>(SDL_GetPerformanceCounter() - w.lastTick) / ticksPerSecond;
        if (!dirty_ && !w.pointer->input().down && !animating()) {
            // Nothing moves and no finger is down: sleep until an event comes, or until the next
            // due action or asked-for frame, never sooner than the display's next frame. With
            // nothing ahead the window sleeps until it is touched.
            const double wake = engine.NextWake();
            if (std::isinf(wake)) {
                w.quietUntil = wake;
                haveEvent = SDL_WaitEvent(&e) != 0;
            } else {
                const double wait = std::clamp(std::max(wake - engine.time(), kFramePeriod - sinceFrame), 0.0, kLongestWait);
                w.quietUntil = engine.time() + wait;
                // Rounded up, so that the frame after the wake-up finds the action due.
                haveEvent = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000))) != 0;
            }
        } else if (!dirty_ && !w.pointer->input().down) {
            // Only animations move: the floating and pulsing clips are slow and read smoothly at
            // their own rate, a fifth of the display's; a touch or a change is drawn at once.
            const double sinceDrawn = static_cast<double>(SDL_GetPerformanceCounter() - w.lastDrawn) / ticksPerSecond;
            const double wait = std::max(0.0, kAnimationFramePeriod - sinceDrawn);
            haveEvent = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000))) != 0;
        } else {
            // Drawing at the display's rate; the window's own surface has no vertical sync to wait for.
            const double sinceDrawn = static_cast<double>(SDL_GetPerformanceCounter() - w.lastDrawn) / ticksPerSecond;
            const double wait = std::max(0.0, kFramePeriod - sinceDrawn);
            haveEvent = SDL_WaitEventTimeout(&e, static_cast<int>(std::floor(wait * 1000))) != 0;
        }
        if (!Turn(engine, advanceClock, animating, haveEvent ? &e : nullptr)) return;
    }
}

void SdlWindow::ShowNotice(const std::string& text)
{
    Impl& w = *impl_;
    PlainNotice notice(w.font, text);
    for (bool draw = true;;) {
        if (draw) {
            int width = 0;
            int height = 0;
            w.DrawableSize(&width, &height);
            notice.Draw(w.renderer, width, height);
            SDL_RenderFlush(w.renderer);
            if (w.onSurface) {
                SDL_UpdateWindowSurface(w.window);
            } else {
                SDL_RenderPresent(w.renderer);
            }
            draw = false;
        }
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 250)) continue;
        if (e.type == SDL_QUIT) return;
        if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) return;
        if (e.type == SDL_WINDOWEVENT) {
            // A new size brings a new surface to draw on.
            std::string error;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && w.onSurface && !w.MakeRenderer(&error)) return;
            draw = true;
        }
    }
}

bool SdlWindow::Step(Engine& engine, const std::function<void(double)>& advanceClock, const std::function<bool()>& animating)
{
    SDL_Event e;
    const bool haveEvent = SDL_PollEvent(&e) != 0;
    return Turn(engine, advanceClock, animating, haveEvent ? &e : nullptr);
}

bool SdlWindow::Turn(Engine& engine, const std::function<void(double)>& advanceClock, const std::function<bool()>& animating,
                     const SDL_Event* first)
{
    Impl& w = *impl_;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    SDL_Event e{};
    bool haveEvent = first != nullptr;
    if (first) e = *first;
    // The back key (Escape, a phone's back button) goes to the app with the frame.
    bool back = false;
    for (; haveEvent; haveEvent = SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0 &&
            (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
            back = true;
            break;
        }
        if (e.type == SDL_WINDOWEVENT) {
            dirty_ = true;
            w.drawWhole = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // A new size brings a new surface to draw on, and a new fit of the design space.
                std::string error;
                if (w.onSurface && !w.MakeRenderer(&error)) return false;
                if (!w.onSurface) w.ApplyFit();
                w.displayStale = true;
            }
        }
        if (w.pointer->Handle(e)) {
            // A press must reach the app in its own frame, so a quick tap is never lost.
            break;
        }
    }

    if (w.followDisplay && w.displayStale) {
        // The screen is laid out again for the new shape in the frame below.
        w.displayStale = false;
        const Display now = w.CurrentDisplay();
        if (now.width > 0 && now.height > 0 && !(engine.services().display == now)) engine.services().display = now;
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = static_cast<double>(now - w.lastTick) / ticksPerSecond;
    w.lastTick = now;
    // The time the window slept through with nothing due holds nothing to run step by step: it
    // passes in one frame, so that a touch after a long rest is answered at once.
    double quiet = std::clamp(w.quietUntil - engine.time(), 0.0, elapsed);
    w.quietUntil = -std::numeric_limits<double>::infinity();
    do {
        const double dt = quiet > 0 ? quiet : std::min(elapsed, kLongestStep);
        quiet = 0;
        elapsed -= dt;
        if (w.audio) w.audio->Lock();
        // Where no screen takes the back key (the menu), it leaves full screen.
        const bool leaveFullScreen = std::exchange(back, false) && !engine.Back();
        advanceClock(dt);
        engine.Frame(dt, w.pointer->input());
        if (w.audio) w.audio->Unlock();
        if (leaveFullScreen && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowFullscreen(w.window, 0);
            dirty_ = true;
        }
        if (!w.audio) {
            // No sound card: players still move on with time, so sounds end when they should.
            w.silentSamples += dt * kMixRate;
            const int frames = static_cast<int>(w.silentSamples);
            w.silentSamples -= frames;
            w.silentBuffer.resize(static_cast<std::size_t>(frames) * kMixChannels);
            if (frames > 0) w.mixer->Mix(w.silentBuffer.data(), frames);
        }
    } while (elapsed > 0);

    // A held pointer may be drawing: the line under the finger shows in the same frame.
    if (dirty_ || animating() || w.pointer->input().down) {
        dirty_ = false;
        w.Draw(engine);
        w.lastDrawn = SDL_GetPerformanceCounter();
    }
    return true;
}

}  // namespace tt
