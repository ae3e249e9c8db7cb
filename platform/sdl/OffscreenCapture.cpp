// Screenshots drawn by the software renderer.
#include "platform/sdl/OffscreenCapture.h"

#include "platform/render/SceneDrawer.h"
#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

namespace tt {

namespace {
constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1080;
}  // namespace

struct OffscreenCapture::Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    ~Target()
    {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenCapture::OffscreenCapture(std::filesystem::path pictures, std::filesystem::path font)
    : target_(std::make_unique<Target>())
{
    // The software renderer draws the same pixels whatever video driver is set; naming the dummy
    // one keeps SDL from looking for a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    target_->surface = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target_->surface) target_->renderer = SDL_CreateSoftwareRenderer(target_->surface);
    if (target_->renderer) target_->canvas = std::make_unique<SdlCanvas>(target_->renderer, std::move(pictures), std::move(font));
}

OffscreenCapture::~OffscreenCapture() = default;

bool OffscreenCapture::Draw(const Engine& engine, std::string* error)
{
    if (!target_->canvas) {
        *error = std::string("no software renderer: ") + SDL_GetError();
        return false;
    }
    DrawScene(engine, *target_->canvas);
    SDL_RenderPresent(target_->renderer);
    return true;
}

bool OffscreenCapture::Save(const Engine& engine, const std::string& path, std::string* error)
{
    if (!Draw(engine, error)) return false;
    if (IMG_SavePNG(target_->surface, path.c_str()) != 0) {
        *error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace tt
