// Drawings made into pictures with the software renderer.
#include "platform/sdl/SdlDrawingPainter.h"

#include "platform/engine/RibbonMesh.h"
#include "platform/render/LineMesh.h"
#include "platform/sdl/PixelSnap.h"
#include "platform/sdl/PngDecoder.h"
#include "platform/sdl/PngMemoryWriter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tt {

namespace {

// Past this a drawing is not a drawing of this app's screens.
constexpr int kLargestSide = 4096;

// Lets every early return below free its surface; a null surface never gets here, as unique_ptr
// skips it.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
// A software renderer draws into a surface it does not own, so it has to go before that surface
// does.
struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
using Renderer = std::unique_ptr<SDL_Renderer, RendererFree>;

// Clamped before the cast, as a value outside 0..1 would not fit a byte: 1.2 gives 255, -0.1 gives
// 0, and 0.5 rounds from 127.5 up to 128.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

SDL_Vertex Vertex(Vec2 at, Color c) { return {{at.x, at.y}, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}, {0, 0}}; }

// The picture as an ARGB surface of exactly that size.
Surface Stretched(SDL_Surface* source, int width, int height)
{
    // Always a new surface, even when the format already matches, so the source keeps its pixels
    // and blend mode.
    Surface argb(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return nullptr;
    if (argb->w == width && argb->h == height) return argb;
    Surface sized(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!sized) return nullptr;
    SDL_Rect whole{0, 0, width, height};
    // The smooth stretch needs two pixels a side to work from; a smaller picture is one block of colour.
    SDL_SetSurfaceBlendMode(argb.get(), SDL_BLENDMODE_NONE);
    // Only the blit heeds the blend mode: with blending off, a 1 x 8 picture keeps its own alpha
    // instead of being mixed with the empty surface.
    const bool smooth = argb->w >= 2 && argb->h >= 2;
    const int failed = smooth ? SDL_SoftStretchLinear(argb.get(), nullptr, sized.get(), &whole)
                              : SDL_BlitScaled(argb.get(), nullptr, sized.get(), &whole);
    return failed == 0 ? std::move(sized) : nullptr;
}

void DrawStroke(SDL_Renderer* renderer, const DrawingStroke& stroke)
{
    if (stroke.points.empty() || stroke.colors.empty()) return;
    // Opaque strokes are written as they are, as the screen draws them: blended, the software
    // renderer leaves seams where the triangles meet.
    const bool opaque = std::all_of(stroke.colors.begin(), stroke.colors.end(), [](const Color& c) { return c.a >= 1; });
    SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    if (stroke.smooth) {
        const LineMesh mesh = TessellateLine(stroke.points, {stroke.width, stroke.colors.front(), stroke.colors.back(), true, true, true});
        vertices.reserve(mesh.vertices.size());
        for (const LineVertex& v : mesh.vertices) vertices.push_back(Vertex(v.position, v.color));
        SnapToPixels(renderer, vertices);
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), mesh.indices.data(),
                           static_cast<int>(mesh.indices.size()));
        return;
    }
    const Mesh ribbon = BuildRibbon(stroke.points, stroke.width, stroke.colors);
    vertices.reserve(ribbon.size());
    for (const MeshVertex& v : ribbon) vertices.push_back({{v.position.x, v.position.y}, {v.r, v.g, v.b, v.a}, {0, 0}});
    SnapToPixels(renderer, vertices);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

}  // namespace

bool SdlDrawingPainter::Paint(const Drawing& drawing, std::vector<unsigned char>* png, std::string* error)
{
    if (drawing.width <= 0 || drawing.height <= 0 || drawing.width > kLargestSide || drawing.height > kLargestSide) {
        *error = "a drawing of " + std::to_string(drawing.width) + " x " + std::to_string(drawing.height) + " pixels";
        return false;
    }
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, drawing.width, drawing.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target) {
        *error = SDL_GetError();
        return false;
    }
    // White where the paper cannot be read: the lines are still worth keeping.
    SDL_FillRect(target.get(), nullptr, 0xffffffffu);
    std::string paperError;
    if (Surface paper{drawing.paper.empty() ? nullptr : LoadPng(pictures_ / (drawing.paper + ".png"), &paperError)}) {
        if (Surface sized = Stretched(paper.get(), drawing.width, drawing.height)) {
            SDL_SetSurfaceBlendMode(sized.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(sized.get(), nullptr, target.get(), nullptr);
        }
    }
    Renderer renderer(SDL_CreateSoftwareRenderer(target.get()));
    if (!renderer) {
        *error = SDL_GetError();
        return false;
    }
    // The strokes keep to the sheet, as they did on screen: the paper around it is put back over
    // them. (A clip on the renderer would do the same, but leaves SDL's per-thread error buffer
    // behind on the album's worker thread.)
    const bool onSheet = drawing.sheetWidth > 0 && drawing.sheetHeight > 0;
    Surface paperOnly(onSheet ? SDL_DuplicateSurface(target.get()) : nullptr);
    for (const DrawingStroke& stroke : drawing.strokes) DrawStroke(renderer.get(), stroke);
    // The renderer queues its drawing until it is presented.
    SDL_RenderPresent(renderer.get());
    renderer.reset();
    if (paperOnly) {
        SDL_SetSurfaceBlendMode(paperOnly.get(), SDL_BLENDMODE_NONE);
        const int w = drawing.width;
        const int h = drawing.height;
        const int left = std::clamp(drawing.sheetX, 0, w);
        const int top = std::clamp(drawing.sheetY, 0, h);
        const int right = std::clamp(drawing.sheetX + drawing.sheetWidth, left, w);
        const int bottom = std::clamp(drawing.sheetY + drawing.sheetHeight, top, h);
        for (SDL_Rect around : {SDL_Rect{0, 0, w, top}, SDL_Rect{0, bottom, w, h - bottom}, SDL_Rect{0, top, left, bottom - top},
                                SDL_Rect{right, top, w - right, bottom - top}}) {
            if (around.w <= 0 || around.h <= 0) continue;
            SDL_Rect at = around;
            SDL_BlitSurface(paperOnly.get(), &around, target.get(), &at);
        }
    }
    return EncodePng(target.get(), png, error);
}

// Fits the picture into the given box with its proportions kept, and never enlarges it. `out` is
// written only once everything that can fail here has succeeded.
bool SdlDrawingPainter::Shrink(const std::filesystem::path& file, int maxWidth, int maxHeight, ShelfPicture* out,
                               std::string* error)
{
    Surface full(LoadPng(file, error));
    if (!full) return false;
    // The tighter side decides: 1920 x 1080 into 480 x 480 gives min(1, 0.25, 0.44) = 0.25, so 480
    // x 270.
    const double fit = std::min({1.0, double(maxWidth) / full->w, double(maxHeight) / full->h});
    // A very thin picture keeps at least one pixel: 4000 x 3 at a fit of 0.1 has a height of 0.3,
    // which rounds to 0 and is raised to 1.
    const int width = std::max(1, static_cast<int>(std::lround(full->w * fit)));
    const int height = std::max(1, static_cast<int>(std::lround(full->h * fit)));
    Surface small = Stretched(full.get(), width, height);
    if (!small) {
        *error = SDL_GetError();
        return false;
    }
    out->width = width;
    out->height = height;
    out->argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Copied row by row, as a surface's rows may be padded (`pitch`) while the rows in `out`
    // follow each other without gaps.
    for (int y = 0; y < height; ++y) {
        std::memcpy(out->argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    static_cast<const Uint8*>(small->pixels) + static_cast<std::ptrdiff_t>(y) * small->pitch,
                    static_cast<std::size_t>(width) * 4);
    }
    return true;
}

}  // namespace tt
