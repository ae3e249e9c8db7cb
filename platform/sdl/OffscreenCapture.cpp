// Screenshots drawn by the software renderer.
#include "platform/sdl/OffscreenCapture.h"

#include "platform/engine/DisplayFit.h"
#include "platform/engine/Engine.h"
#include "platform/render/SceneDrawer.h"
#include "platform/sdl/PngMemoryWriter.h"
#include "platform/sdl/SdlCanvas.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tt {

namespace {

// The largest frame a screenshot is drawn in (256 MB): a display of --size beyond it, which the
// flags allow, would take the machine's memory for one picture.
constexpr long long kMostPixels = 8192LL * 8192;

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
    // The display size the frame was made for; none made yet while zero.
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    ~Target() { Free(); }
    void Free()
    {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    // A frame of the display's size, drawn as the window draws: in its own pixels, the design
    // space scaled to it and centred, with more of it around the reference on a wider or taller display.
    void Make(int w, int h)
    {
        Free();
        width = w;
        height = h;
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer) canvas = std::make_unique<SdlCanvas>(renderer, pictures, font);
        if (!canvas) return;
        canvas->SetShelf(shelf);
        const DisplayFit fit(static_cast<float>(w), static_cast<float>(h));
        canvas->DrawInPixels(fit.scale(), fit.offsetX(), fit.offsetY(), surface);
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
    // The frame (8 MB at 1920 x 1080) is made when the first screenshot is asked for, as most
    // runs take none, and again when the display has changed size.
    const Display& display = engine.services().display;
    if (static_cast<long long>(display.width) * display.height > kMostPixels) {
        *error = "a " + std::to_string(display.width) + "x" + std::to_string(display.height) +
                 " screenshot is too large: at most " + std::to_string(kMostPixels) + " pixels";
        return false;
    }
    if (display.width != target_->width || display.height != target_->height) target_->Make(display.width, display.height);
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
