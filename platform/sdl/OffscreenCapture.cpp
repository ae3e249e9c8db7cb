// Screenshots drawn by the software renderer.
#include "platform/sdl/OffscreenCapture.h"

#include "platform/render/SceneDrawer.h"
#include "platform/sdl/PngMemoryWriter.h"
#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace tt {

namespace {
constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1080;

// Writes all of `bytes` to `path`; a failed write (a full disk, a file size limit) is an error,
// and a regular file left half written is removed rather than kept as a broken picture.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    const int writeErrno = errno;
    ok = std::fclose(file) == 0 && ok;
    if (ok) return true;
    *error = "cannot write " + path + ": " + std::strerror(writeErrno ? writeErrno : errno);
    struct stat info{};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
    return false;
}

}  // namespace

struct OffscreenCapture::Target {
    std::filesystem::path pictures;
    std::filesystem::path font;
    const PictureShelf* shelf = nullptr;
    bool made = false;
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

OffscreenCapture::OffscreenCapture(std::filesystem::path pictures, std::filesystem::path font, const PictureShelf* shelf)
    : target_(std::make_unique<Target>())
{
    // The software renderer draws the same pixels whatever video driver is set; naming the dummy
    // one keeps SDL from looking for a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    target_->pictures = std::move(pictures);
    target_->font = std::move(font);
    target_->shelf = shelf;
}

OffscreenCapture::~OffscreenCapture() = default;

bool OffscreenCapture::Draw(const Engine& engine, std::string* error)
{
    if (!target_->made) {
        // The frame (8 MB) is made when the first screenshot is asked for: most runs take none.
        target_->made = true;
        target_->surface = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target_->surface) target_->renderer = SDL_CreateSoftwareRenderer(target_->surface);
        if (target_->renderer) target_->canvas = std::make_unique<SdlCanvas>(target_->renderer, target_->pictures, target_->font);
        if (target_->canvas) target_->canvas->SetShelf(target_->shelf);
    }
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
    std::vector<unsigned char> bytes;
    if (!EncodePng(target_->surface, &bytes, error)) return false;
    return WriteFile(path, bytes, error);
}

}  // namespace tt
