// The desktop window: it draws the running screen, turns mouse and touch into the pointer, and feeds
// the mixer to the sound card. Nothing of SDL leaves this folder.
#pragma once

#include "platform/services/Display.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Rect;
struct SDL_Surface;

namespace tt {

class Engine;
class Log;
class Mixer;
class PictureShelf;

class SdlWindow {
public:
    struct Config {
        bool fullscreen = false;
        std::filesystem::path pictures;
        std::filesystem::path font;
        // Pictures made while the app runs, drawn by name like the content's own.
        const PictureShelf* shelf = nullptr;
        // The app's display is the window's drawable and follows its every change of size; off
        // where the host hands the app its display itself (the page), in device pixels: the
        // window is then sized in those pixels, one window unit to a pixel (SetPixelSize).
        bool followDisplay = true;
        // Where the host shows the window's surface itself (the page, which would otherwise be
        // sent every pixel of every frame): the surface and the parts of it that changed, all of
        // it when `count` is 0. Null: SDL shows it.
        std::function<void(const SDL_Surface& surface, const SDL_Rect* rects, int count)> present = nullptr;
        // Off for a window that only shows why the app cannot start.
        bool sound = true;
    };

    // Null with `error` set when no window can be opened. No sound card is not an error: the
    // window then runs silent and says so in the log.
    static std::unique_ptr<SdlWindow> Open(const Config& config, Mixer& mixer, Log& log, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The window's drawable as a display, all of it safe.
    Display CurrentDisplay() const;

    // Where the host hands the display: the window's pixels, drawn one to one, and the pointer
    // mapped through the same fit as the drawing. The new size takes effect with the next frame.
    void SetPixelSize(int width, int height);
    // Shows `text` (lines separated by "\n", the first one larger) plainly in place of the app
    // until the window is closed, or Escape or the back key is pressed: for an app that cannot start.
    void ShowNotice(const std::string& text);

    // Something on screen changed: the next frame is drawn.
    void Invalidate() { dirty_ = true; }

    // Runs frames until the window is closed; sound flows only while it runs. `advanceClock` moves the app's clock with each frame;
    // `animating` says whether the screen is moving and must be drawn every frame.
    void Run(Engine& engine, const std::function<void(double)>& advanceClock, const std::function<bool()>& animating);

    // For a host that owns the frame loop (the browser calls once per animation frame): StartSound
    // once, then Step per frame, which handles the events that came, runs the time that passed and
    // draws what changed, without waiting. Step returns false once the window is closed.
    void StartSound();
    bool Step(Engine& engine, const std::function<void(double)>& advanceClock, const std::function<bool()>& animating);

private:
    struct Impl;
    // Handles `first` (when not null) and the events queued behind it, then runs and draws one frame.
    bool Turn(Engine& engine, const std::function<void(double)>& advanceClock, const std::function<bool()>& animating,
              const ::SDL_Event* first);
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool dirty_ = true;
};

}  // namespace tt
