// The window as the benchmarks draw it without a GPU, on a surface of its own.
#pragma once

#include "bench/BenchLaunch.h"
#include "platform/engine/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SceneDrawer.h"
#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tt {

// The window as it draws without a GPU: a 1280 x 720 surface in the X server's pixel format,
// pictures sized once to its pixels and copied, and only the parts that changed drawn again,
// as SdlWindow does on its own surface.
struct SurfaceWindow {
    static constexpr float kScale = 2.0f / 3;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<SdlCanvas> canvas;
    DrawList shown;
    DrawList next;
    bool whole = true;
    // Design pixels drawn again in the last frame, and in how many rectangles.
    float drawnArea = 0;
    std::size_t drawnRects = 0;

    SurfaceWindow(const std::filesystem::path& pictures, bool preload) : preload_(preload)
    {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        canvas = std::make_unique<SdlCanvas>(renderer, pictures, kBenchFont);
        canvas->DrawInPixels(kScale, 0, 0, surface);
        shown.ComparePicturesInPixels({kScale, 0, 0});
        next.ComparePicturesInPixels({kScale, 0, 0});
        const auto shapes = [c = canvas.get()](const std::string& name) { return c->ShapeOf(name); };
        shown.UseShapes(shapes);
        next.UseShapes(shapes);
    }
    ~SurfaceWindow()
    {
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw(const Engine& engine)
    {
        next.Reset();
        DrawScene(engine, next);
        const DrawRect screen{0, 0, 1920, 1080};
        drawnArea = 0;
        drawnRects = 0;
        if (whole) {
            if (preload_) canvas->Preload(next.PictureNames());
            next.ReplayOnto(*canvas, nullptr);
            drawnArea = screen.w * screen.h;
        } else {
            for (const DrawRect& part : DrawList::Changes(shown, next, screen)) {
                canvas->SetClip(&part);
                next.ReplayOnto(*canvas, &part);
                drawnArea += part.w * part.h;
                ++drawnRects;
            }
            canvas->SetClip(nullptr);
        }
        SDL_RenderFlush(renderer);
        whole = false;
        std::swap(shown, next);
    }

private:
    bool preload_;
};

}  // namespace tt
